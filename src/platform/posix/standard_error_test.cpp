#include "platform/standard_error.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "testing/scratch_directory.h"

namespace quiven {
namespace {

// What one line written to standard error gives, standard error a file meanwhile.
std::string standard_error_line_of(const char* prefix, const std::string& part) {
    const testing::ScratchDirectory directory;
    const std::string path = directory.file("stderr");
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int saved = dup(STDERR_FILENO);
    dup2(file, STDERR_FILENO);
    date_standard_error_lines(prefix);
    write_standard_error_line("quiven: ", part.c_str());
    date_standard_error_lines("");
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(file);
    return directory.read("stderr");
}

// The line as a log shows it, and a line too long for its 1024 bytes cut at a whole character
// with its line end: "é" is two bytes, and one ASCII byte before them puts a cut at 1023 in
// the middle of one.
TEST(StandardErrorLine, IsShownTextCutAtAWholeCharacterAndEnded) {
    EXPECT_EQ(standard_error_line_of("2026-12-22 23:30:05 ", "Can't open \x1b[2JR\xC3\xA9sum\xC3\xA9.ans"),
              "2026-12-22 23:30:05 quiven: Can't open ?[2JR\xC3\xA9sum\xC3\xA9.ans\n");
    std::string long_name = "x";
    for (int i = 0; i < 600; ++i) long_name += "\xC3\xA9";
    const std::string line = standard_error_line_of("", long_name);
    std::string expected = "quiven: x";
    while (expected.size() + 2 <= 1022) expected += "\xC3\xA9";
    EXPECT_EQ(line, expected + "\n");
}

}  // namespace
}  // namespace quiven
