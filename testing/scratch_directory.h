// A fresh directory under the system's temporary directory, removed with its contents.
#pragma once

#include <map>
#include <set>
#include <string>

namespace quiven::testing {

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes bytes to a file below the directory, making its parent directories.
    void write(const std::string& relative, const std::string& bytes) const;
    // The whole file, or an empty string when it cannot be read.
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string path_;
};

// The names directly in directory.
std::set<std::string> entries_of(const std::string& directory);

// Every entry below the directory by its relative name, each file with its bytes and the time
// it was last written, anything else with nothing: what a run that must write nothing compares
// before and after.
std::map<std::string, std::string> tree_snapshot(const ScratchDirectory& directory);

// Runs the tests' body inside a directory and goes back afterwards.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous_;
};

}  // namespace quiven::testing
