// What a scheduler's log keeps of a run: the dump with lit and unlit marks told apart, and
// one line with the time, what was written or why the run stopped.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::ProgramResult;
using quiven::testing::ScratchDirectory;
using quiven::testing::split_lines;

// Matches the shape only, as in "2026-01-31 02:05:09 quiven: ", not whether the date exists. The
// tests use regex_match, which takes the whole line, so nothing may stand before the time or after
// the expected message.
const std::string kTimeStamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d quiven: )";

// The test framework builds a new fixture for each test, so a test may overwrite or remove files
// in its league without the others seeing it.
class CronLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
    }
    ProgramResult run() { return testing::run_program(testing::quiven_binary(), league.path()); }
    ScratchDirectory league;
};

// Call it after the run: std::filesystem::file_size throws when the file is not there yet.
std::string file_size(const ScratchDirectory& league, const std::string& name) {
    return std::to_string(std::filesystem::file_size(league.file(name)));
}

TEST_F(CronLogTest, AGoodRunEndsWithTheTimeAndEveryBulletinWrittenWithItsSize) {
    const ProgramResult result = run();
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    const std::vector<std::string> lines = split_lines(result.standard_output);
    // The log line is the last of the 26, at index 25. ASSERT stops the test here, as a shorter
    // output would make lines[25] read past the end.
    ASSERT_EQ(lines.size(), 26u);
    const std::string expected = kTimeStamp + "wrote BRSCORES\\.ANS \\(" + file_size(league, "BRSCORES.ANS") +
                                 " bytes\\), BRSCORES\\.TXT \\(" + file_size(league, "BRSCORES.TXT") + " bytes\\)";
    EXPECT_TRUE(std::regex_match(lines[25], std::regex(expected))) << lines[25];
}

TEST_F(CronLogTest, ACombinedFileIsNamedOnceWithItsWholeSizeAsWritten) {
    // The two names differ only in letter case and so mean one file. The log must name it once, in
    // the spelling of QuivenAnsi; a second name or size after it would fail the whole-line match.
    league.write("RESOURCE.DAT", "QuivenAnsi \"scores.bul\"\r\nQuivenText \"SCORES.BUL\"\r\nQuivenBulletin TRUE\r\n");
    const ProgramResult result = run();
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    const std::vector<std::string> lines = split_lines(result.standard_output);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_TRUE(std::regex_match(
        lines[25], std::regex(kTimeStamp + "wrote scores\\.bul \\(" + file_size(league, "scores.bul") + " bytes\\)")))
        << lines[25];
}

TEST_F(CronLogTest, AFatalErrorEndsWithStoppedAndTheMessageAndStandardErrorGivesTheReason) {
    std::filesystem::remove(league.file("BRNODES.DAT"));
    const ProgramResult result = run();
    EXPECT_EQ(result.exit_status, 1);
    // The system's reason belongs on standard error alone: the pattern for the log line below ends
    // at the file name, so a reason added there would fail the match.
    EXPECT_EQ(result.standard_error, "quiven: Can't open BRNODES.DAT: No such file or directory\n");
    const std::vector<std::string> lines = split_lines(result.standard_output);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_TRUE(std::regex_match(lines[25], std::regex(kTimeStamp + "stopped: Can't open BRNODES\\.DAT"))) << lines[25];
    // The box on the screen keeps the message alone.
    EXPECT_NE(lines[11].find("Can't open BRNODES.DAT "), std::string::npos) << lines[11];
    EXPECT_EQ(lines[11].find("No such file"), std::string::npos) << lines[11];
}

TEST_F(CronLogTest, TheDumpShowsLitMarksFilledAndUnlitMarksHollow) {
    // Each mark string reads from row 7 down. In the first case the fourth mark, index, is lit
    // although its settings leave QuivenIndex out, while with no RESOURCE.DAT at all it is unlit.
    const struct {
        const char* settings;
        const char* marks;  // rows 7-13: bulletin, ANSI, TEXT, index, real name, score, defaults
    } cases[] = {
        {"QuivenAnsi \"A.ANS\"\r\nQuivenText \"B.TXT\"\r\nQuivenBulletin TRUE\r\n", "■■■■□□□"},
        {"QuivenAnsi FALSE\r\nQuivenText \"B.TXT\"\r\nQuivenScore TRUE\r\nQuivenIndex FALSE\r\n", "□□■□□■□"},
        {nullptr, "□■□□□□■"},  // no RESOURCE.DAT: defaults
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marks);
        if (c.settings) {
            league.write("RESOURCE.DAT", c.settings);
        } else {
            // The cases share one league, so the settings written by the case before must go, or
            // this run would read them again.
            std::filesystem::remove(league.file("RESOURCE.DAT"));
        }
        const ProgramResult result = run();
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        const std::vector<std::string> lines = split_lines(result.standard_output);
        ASSERT_EQ(lines.size(), 26u);
        std::string seen;
        for (int row = 7; row <= 13; ++row) {
            // "│ ■ Label │░░░░": the mark follows the panel's left edge; both marks are 3 bytes.
            const std::string& line = lines[row - 1];
            // The search runs from the right to find the last panel on the line; its right edge is
            // followed by shading, not a space, and so does not match. The edge and its space take
            // 4 bytes in UTF-8, so the mark starts at edge + 4.
            const std::size_t edge = line.rfind("│ ");
            ASSERT_NE(edge, std::string::npos) << line;
            seen += line.substr(edge + std::string("│ ").size(), 3);
        }
        EXPECT_EQ(seen, c.marks);
    }
}

}  // namespace
}  // namespace quiven
