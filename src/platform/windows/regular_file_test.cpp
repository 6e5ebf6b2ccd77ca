#include "platform/windows/regular_file.h"

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "platform/output_file.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::ScratchDirectory;
using testing::WorkingDirectory;

OutputFile g_output;  // a megabyte of buffer: not on the stack

// Inputs and bulletin targets alike: only a regular file, never a directory or a device.
TEST(WindowsRegularFiles, AreTheOnlyInputsAndBulletinTargets) {
    ScratchDirectory scratch;
    scratch.write("BRNODES.DAT", "nodes");
    scratch.write("DATA/PLANET.BRE", "planets");
    scratch.write("LOCKED.ANS", "yesterday");
    WorkingDirectory inside(scratch.path());
    ASSERT_TRUE(SetFileAttributesW(L"LOCKED.ANS", FILE_ATTRIBUTE_READONLY));
    const struct {
        const char* name;
        bool input;   // opens as an input
        bool target;  // takes a bulletin
    } cases[] = {
        {"BRNODES.DAT", true, true}, {"brnodes.dat", true, true},
        {"NEW.ANS", false, true},    {"DATA", false, false},
        {"NUL", false, false},       {"CON", false, false},
        {"COM1", false, false},      {"MISSING\\NEW.ANS", false, false},
        {"LOCKED.ANS", true, false},  // read-only: the board's choice
    };
    for (const auto& c : cases) {
        InputFile input{};
        const bool opened = open_input_file(input, c.name, false);
        EXPECT_EQ(opened, c.input) << c.name;
        if (opened) close_input_file(input);
        const bool created = output_create(g_output, c.name);
        EXPECT_EQ(created, c.target) << c.name;
        if (created) {
            output_write(g_output, "today", 5);
            EXPECT_TRUE(output_close(g_output, true)) << c.name;
            EXPECT_EQ(scratch.read(c.name), "today") << c.name;
        }
    }
    EXPECT_EQ(scratch.read("LOCKED.ANS"), "yesterday");
    SetFileAttributesW(L"LOCKED.ANS", FILE_ATTRIBUTE_NORMAL);
}

// A symbolic link in a bulletin's place is refused, not replaced by the new file.
TEST(WindowsRegularFiles, ALinkInPlaceOfABulletinIsRefused) {
    ScratchDirectory scratch;
    scratch.write("REAL.ANS", "yesterday");
    WorkingDirectory inside(scratch.path());
    // Wine's CreateSymbolicLinkW is a stub that reports success: the link must be there.
    if (!CreateSymbolicLinkW(L"QUIVEN.ANS", L"REAL.ANS", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
        GetFileAttributesW(L"QUIVEN.ANS") == INVALID_FILE_ATTRIBUTES) {
        GTEST_SKIP() << "this system makes no symbolic links here";
    }
    const HANDLE link = open_for_attributes(L"QUIVEN.ANS", true);
    ASSERT_NE(link, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(is_regular_file(link));
    CloseHandle(link);
    EXPECT_FALSE(output_create(g_output, "QUIVEN.ANS"));
    EXPECT_EQ(scratch.read("REAL.ANS"), "yesterday");
}

}  // namespace
}  // namespace quiven
