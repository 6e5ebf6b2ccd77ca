/*
 * Runs walk_path on real directories and links and compares its answer with the kernel's.
 * Successful walks are judged by the directory descriptor, the last name and whether it exists;
 * failed ones by the error number and by leaving no descriptor open. After a success the test owns
 * the descriptor and closes it.
 */
#include "platform/posix/path_walk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <string>

#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::ScratchDirectory;

// The walk ends in the directory the kernel's own lookup would reach, whatever links, "." and
// ".." lead there, with the last name as it is found there.
TEST(PathWalkTest, EndsInTheDirectoryThatHoldsTheLastName) {
    ScratchDirectory scratch;
    scratch.write("a/b/file", "x");
    std::filesystem::create_directories(scratch.file("a/c"));
    ASSERT_EQ(symlink("a/b", scratch.file("to_b").c_str()), 0);
    ASSERT_EQ(symlink(scratch.file("a/b").c_str(), scratch.file("absolute_b").c_str()), 0);
    // A relative target counts from the directory holding the link: from a/c, "../b/file" is
    // a/b/file.
    ASSERT_EQ(symlink("../b/file", scratch.file("a/c/to_file").c_str()), 0);
    // The link exists but its target does not, so the walk ends in a/c with a name that could be
    // created there.
    ASSERT_EQ(symlink("c/new", scratch.file("a/dangling").c_str()), 0);
    // In "to_b/../c/to_file" the link gives a/b, ".." goes up to a, then c is entered, and to_file
    // leads from there to a/b/file. In "a/b/" the last name is b itself, held by a.
    const struct {
        const char* path;  // below the scratch directory
        const char* directory;
        const char* name;
        bool exists;
    } cases[] = {
        {"a/b/file", "a/b", "file", true},          {"to_b/file", "a/b", "file", true},
        {"absolute_b//file", "a/b", "file", true},  {"a/./c/../b/file", "a/b", "file", true},
        {"to_b/../c/to_file", "a/b", "file", true},  // ".." after a link goes up from its target
        {"a/dangling", "a/c", "new", false},        {"a/b/", "a", "b", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WalkedPath walked;
        ASSERT_EQ(walk_path(scratch.file(c.path).c_str(), LinkTrust::running_user_or_root, walked), 0);
        struct stat held;
        struct stat expected;
        ASSERT_EQ(fstat(walked.directory, &held), 0);
        // Closed before the next ASSERT, which could leave the test with the descriptor open.
        close(walked.directory);
        ASSERT_EQ(stat(scratch.file(c.directory).c_str(), &expected), 0);
        // Inode numbers are enough to compare, as everything lies in one scratch tree.
        EXPECT_EQ(held.st_ino, expected.st_ino);
        EXPECT_STREQ(walked.name, c.name);
        EXPECT_EQ(walked.exists, c.exists);
    }
}

// A chain of links as long as the kernel follows (40) is followed to its end; one more is ELOOP.
TEST(PathWalkTest, FollowsAsManyLinksAsTheKernel) {
    ScratchDirectory scratch;
    scratch.write("file", "x");
    constexpr int kKernelLinks = 40;
    // link1 leads to the file and each later one to the link before it, so starting at linkN
    // crosses N links. The 41st is made for the failing walk.
    for (int link = 1; link <= kKernelLinks + 1; ++link) {
        const std::string target = link == 1 ? "file" : "link" + std::to_string(link - 1);
        ASSERT_EQ(symlink(target.c_str(), scratch.file("link" + std::to_string(link)).c_str()), 0);
    }
    for (const int chain : {10, kKernelLinks}) {
        SCOPED_TRACE(chain);
        WalkedPath walked;
        ASSERT_EQ(
            walk_path(scratch.file("link" + std::to_string(chain)).c_str(), LinkTrust::running_user_or_root, walked),
            0);
        close(walked.directory);
        EXPECT_STREQ(walked.name, "file");
        EXPECT_TRUE(walked.exists);
    }
    WalkedPath walked;
    // With any link allowed, the error can come only from the count and not from a refused owner.
    EXPECT_EQ(walk_path(scratch.file("link" + std::to_string(kKernelLinks + 1)).c_str(), LinkTrust::any, walked),
              ELOOP);
}

TEST(PathWalkTest, SaysWhyAPathLeadsNowhere) {
    ScratchDirectory scratch;
    scratch.write("a/file", "x");
    ASSERT_EQ(symlink("loop", scratch.file("loop").c_str()), 0);
    // "a/file/more" fails on entering a file as a directory, "a/file/" on the slash after a file.
    // "a/new/" is EISDIR because the slash asks for a directory where nothing exists.
    const struct {
        const char* path;
        int error;
    } cases[] = {
        {"missing/file", ENOENT}, {"a/file/more", ENOTDIR}, {"a/file/", ENOTDIR},
        {"a/new/", EISDIR},       {"loop", ELOOP},          {"loop/file", ELOOP},
    };
    // open returns the lowest free number, so getting the same one after the failed walks shows
    // that none of them kept a descriptor.
    const int descriptors_before = open("/dev/null", O_RDONLY);
    close(descriptors_before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        WalkedPath walked;
        EXPECT_EQ(walk_path(scratch.file(c.path).c_str(), LinkTrust::any, walked), c.error);
    }
    const int descriptors_after = open("/dev/null", O_RDONLY);
    close(descriptors_after);
    EXPECT_EQ(descriptors_after, descriptors_before) << "a failed walk leaves no descriptor open";
}

}  // namespace
}  // namespace quiven
