#include "platform/same_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::ScratchDirectory;
using testing::WorkingDirectory;

TEST(WindowsSameFile, KnowsOneFileByAnyOfItsNames) {
    ScratchDirectory scratch;
    scratch.write("BRNODES.DAT", "nodes");
    scratch.write("DATA/PLANET.BRE", "planets");
    scratch.write("OTHER.DAT", "nodes");  // the same bytes, another file
    WorkingDirectory inside(scratch.path());
    ASSERT_TRUE(CreateHardLinkW(L"LINKED.DAT", L"BRNODES.DAT", nullptr));
    const struct {
        const char* name;
        const char* other;
        bool same;
    } cases[] = {
        {"BRNODES.DAT", "brnodes.dat", true},
        {"BRNODES.DAT", "DATA\\..\\BRNODES.DAT", true},
        {"BRNODES.DAT", ".\\brnodes.dat", true},
        {"BRNODES.DAT", "LINKED.DAT", true},
        {"DATA\\PLANET.BRE", "data/planet.bre", true},
        {"BRNODES.DAT", "OTHER.DAT", false},
        {"BRNODES.DAT", "DATA\\PLANET.BRE", false},
        // Files not there yet: the second name would find what the first creates.
        {"NEW.ANS", "new.ans", true},
        {"NEW.ANS", "DATA\\..\\NEW.ANS", true},
        {"DATA\\NEW.ANS", "data/new.ans", true},
        {"NEW.ANS", "NEW.TXT", false},
        {"NEW.ANS", "DATA\\NEW.ANS", false},
        {"MISSING\\NEW.ANS", "missing\\new.ans", false},  // no directory, so no file either could make
        // Windows drops trailing dots and spaces and folds letters as NTFS does, accented ones
        // too (code page 437's \x82 is "\u00e9", \x90 is "\u00c9").
        {"X.ANS", "X.ANS.", true},
        {"X.ANS", "x.ans ", true},
        {"X.ANS", "X.ANS. . ", true},
        {"DATA\\X.ANS", "DATA/x.ans...", true},
        {"\x82T\x82.ANS", "\x90T\x90.ANS", true},
        {"\x82T\x82.ANS", "ETE.ANS", false},
        {"X.ANS", "X.ANS.TXT", false},
        {"X.ANS", ".X.ANS", false},
        // A drive's current directory is the current one here (the scratch directory is on C:).
        {"C:NEW.ANS", "NEW.ANS", true},
        {"C:BRNODES.DAT", "brnodes.dat", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_same_file(c.name, c.other), c.same) << c.name << " and " << c.other;
        EXPECT_EQ(names_same_file(c.other, c.name), c.same) << c.other << " and " << c.name;
    }
}

// A directory's short 8.3 name leads to it as its long name does, for a file not there yet.
TEST(WindowsSameFile, KnowsADirectoryByItsShortName) {
    ScratchDirectory scratch;
    scratch.write("LONG DIRECTORY NAME/KEEP", "");
    WorkingDirectory inside(scratch.path());
    wchar_t short_name[MAX_PATH];
    const DWORD length = GetShortPathNameW(L"LONG DIRECTORY NAME", short_name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || std::wcscmp(short_name, L"LONG DIRECTORY NAME") == 0) {
        GTEST_SKIP() << "this file system gives the directory no short name";
    }
    char short_path[MAX_PATH + 16];
    std::snprintf(short_path, sizeof short_path, "%ls\\NEW.ANS", short_name);
    EXPECT_TRUE(names_same_file(short_path, "long directory name\\new.ans.")) << short_path;
    EXPECT_FALSE(names_same_file(short_path, "long directory name\\new.txt")) << short_path;
}

}  // namespace
}  // namespace quiven
