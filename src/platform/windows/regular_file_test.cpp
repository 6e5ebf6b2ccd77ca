#include "platform/windows/regular_file.h"

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "platform/output_file.h"
#include "testing/scratch_directory.h"

#include <set>
#include <string>

namespace quiven {
namespace {

using testing::entries_of;
using testing::ScratchDirectory;
using testing::WorkingDirectory;

OutputFile g_output;  // a megabyte of buffer: not on the stack

// Inputs and bulletin targets alike: only a regular file, never a directory or a device, and
// each refusal with Windows' reason where a system call failed (none where the program refuses).
TEST(WindowsRegularFiles, AreTheOnlyInputsAndBulletinTargets) {
    ScratchDirectory scratch;
    scratch.write("BRNODES.DAT", "nodes");
    scratch.write("DATA/PLANET.BRE", "planets");
    scratch.write("LOCKED.ANS", "yesterday");
    scratch.write("X.ANS", "yesterday");
    WorkingDirectory inside(scratch.path());
    ASSERT_TRUE(SetFileAttributesW(L"LOCKED.ANS", FILE_ATTRIBUTE_READONLY));
    constexpr DWORD kDirectory = 336;  // "An operation is not supported on a directory."
    constexpr DWORD kAnyError = ~DWORD{0};
    const struct {
        const char* name;
        bool input;             // opens as an input
        DWORD input_error;      // and why not
        bool target;            // takes a bulletin
        DWORD target_error;     // and why not
        const char* file_name;  // where the bulletin then is
    } cases[] = {
        {"BRNODES.DAT", true, 0, true, 0, "BRNODES.DAT"},
        {"brnodes.dat", true, 0, true, 0, "BRNODES.DAT"},
        {"NEW.ANS", false, ERROR_FILE_NOT_FOUND, true, 0, "NEW.ANS"},
        {"DATA", false, kDirectory, false, kDirectory, nullptr},
        {"NUL", false, 0, false, 0, nullptr},
        {"CON", false, kAnyError, false, kAnyError, nullptr},  // fails to open without a console
        {"COM1", false, 0, false, 0, nullptr},
        {"AUX.ANS", false, 0, false, 0, nullptr},  // a device, whatever its extension
        {"MISSING\\NEW.ANS", false, ERROR_PATH_NOT_FOUND, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"LOCKED.ANS", true, 0, false, ERROR_ACCESS_DENIED, nullptr},  // read-only: the board's choice
        // The current directory of drive C:, where the scratch directory is: the file and its
        // temporary file are made there, not in a stream of a file named ".C".
        {"C:DRIVE.ANS", false, ERROR_FILE_NOT_FOUND, true, 0, "DRIVE.ANS"},
        {"X.ANS:S", false, ERROR_FILE_NOT_FOUND, false, 0, nullptr},  // an alternate data stream of X.ANS
        {"NEW.ANS:S:$DATA", false, ERROR_FILE_NOT_FOUND, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        InputFile input{};
        input.error_number = -1;
        const bool opened = open_input_file(input, c.name, false);
        EXPECT_EQ(opened, c.input) << c.name;
        // Set on every open, never left as it was.
        if (opened || c.input_error != kAnyError) {
            EXPECT_EQ(static_cast<DWORD>(input.error_number), opened ? 0 : c.input_error) << c.name;
        }
        if (opened) close_input_file(input);
        const bool created = output_create(g_output, c.name);
        EXPECT_EQ(created, c.target) << c.name;
        if (!created && c.target_error != kAnyError) {
            EXPECT_EQ(static_cast<DWORD>(g_output.error_number), c.target_error) << c.name;
        }
        if (created) {
            output_write(g_output, "today", 5);
            EXPECT_TRUE(output_close(g_output, true)) << c.name;
            EXPECT_EQ(scratch.read(c.file_name), "today") << c.name;
        }
    }
    EXPECT_EQ(scratch.read("LOCKED.ANS"), "yesterday");
    EXPECT_EQ(scratch.read("X.ANS"), "yesterday");
    EXPECT_EQ(entries_of(scratch.path()),
              (std::set<std::string>{"BRNODES.DAT", "DATA", "DRIVE.ANS", "LOCKED.ANS", "NEW.ANS", "X.ANS"}));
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
