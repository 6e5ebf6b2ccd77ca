#include "platform/temporary_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::ScratchDirectory;
using testing::WorkingDirectory;

TEST(TemporaryFile, RemovedWhenRegisteredAndKeptWhenForgotten) {
    ScratchDirectory scratch;
    for (const bool forget : {false, true}) {
        scratch.write("BULLETIN.TMP", "partial");
        register_temporary_file(scratch.file("BULLETIN.TMP").c_str());
        if (forget) forget_temporary_file();
        remove_temporary_file_now();
        EXPECT_EQ(scratch.exists("BULLETIN.TMP"), forget);
        remove_temporary_file_now();  // a second call has nothing left to do
    }
}

TEST(TemporaryFile, ANameTooLongToKeepIsNotCutDownToAnotherFilesName) {
    ScratchDirectory scratch;
    WorkingDirectory inside(scratch.path());
    // A relative name of the capacity less one, so that cutting a longer name to fit would
    // give this file's name. Only relative names this long can be used at all.
    std::vector<std::string> directories;
    std::string name;
    while (name.size() + 200 < 4095) {
        name += std::string(199, 'd');
        directories.push_back(name);
        ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
        name += "/";
    }
    name += std::string(4095 - name.size(), 'f');
    ASSERT_EQ(name.size(), 4095u);
    std::FILE* file = std::fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    register_temporary_file((name + "x").c_str());
    remove_temporary_file_now();
    EXPECT_EQ(access(name.c_str(), F_OK), 0);

    // Too deep for the scratch directory's own clean-up.
    unlink(name.c_str());
    for (auto d = directories.rbegin(); d != directories.rend(); ++d) rmdir(d->c_str());
}

}  // namespace
}  // namespace quiven
