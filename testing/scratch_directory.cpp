/*
 * Gives tests a directory of their own and ways to fill, inspect and enter it. The constructor
 * creates the directory and the destructor removes it, while the file methods take names relative
 * to it. The working directory belongs to the whole process, so a WorkingDirectory affects all
 * threads and must end before the scratch directory it entered. Constructors and writes throw on
 * failure; destructors swallow errors, as they must not throw.
 */
#include "testing/scratch_directory.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#ifdef _WIN32
#include <random>
#else
#include <unistd.h>
#endif

namespace quiven::testing {

ScratchDirectory::ScratchDirectory() {
#ifdef _WIN32
    // No mkdtemp: a random name, taken only when create_directory made it new.
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("quiven-test-" + std::to_string(seed()));
        // create_directory returns false for a directory that already exists, which leads to
        // another number, up to 100 tries.
        if (std::filesystem::create_directory(candidate)) path_ = candidate.string();
    }
    if (path_.empty()) throw std::runtime_error("no scratch directory");
#else
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quiven-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // Restores the owner's rights on the top directory first, because a test may have taken them
    // away and removal needs them.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path target = file(relative);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open ends here too, since writing to an unopened stream sets its failure state.
    if (!out) throw std::runtime_error("cannot write " + target.string());
}

std::string ScratchDirectory::read(const std::string& relative) const {
    std::ifstream in(file(relative), std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

bool ScratchDirectory::exists(const std::string& relative) const {
    std::error_code ignored;
    // Looks at the entry itself and not at a link's target, so a dangling symbolic link exists.
    return std::filesystem::exists(std::filesystem::symlink_status(file(relative), ignored));
}

std::set<std::string> entries_of(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The old directory is saved before the change; if the change throws, the process is still where
// it was.
WorkingDirectory::WorkingDirectory(const std::string& path) : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(path);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

std::map<std::string, std::string> tree_snapshot(const ScratchDirectory& directory) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory.path())) {
        const std::string relative = std::filesystem::relative(entry.path(), directory.path()).string();
        // With the write time in the value, rewriting a file with identical bytes still shows as a
        // difference when its time moves.
        entries[relative] =
            entry.is_regular_file()
                ? directory.read(relative) + "@" +
                      std::to_string(std::filesystem::last_write_time(entry.path()).time_since_epoch().count())
                : "";
    }
    return entries;
}

}  // namespace quiven::testing
