// The built program on a copy of the bundled sample league, as a sysop runs it: from a
// scheduler with its output piped, and in a real 80 x 25 terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/tmux_session.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::copy_tree;
using quiven::testing::ProgramResult;
using quiven::testing::quiven_binary;
using quiven::testing::run_program;
using quiven::testing::ScratchDirectory;
using quiven::testing::source_directory;
using quiven::testing::split_lines;
using quiven::testing::TmuxSession;

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { copy_tree(source_directory() + "/examples/sample-league", league.path()); }

    ProgramResult run_piped() { return run_program(quiven_binary(), league.path()); }

    // The final screen in a real terminal, as 25 lines of text.
    std::vector<std::string> run_in_terminal(int& exit_status, int& cursor_column, int& cursor_row,
                                             bool& cursor_visible, std::string* coloured = nullptr) {
        TmuxSession terminal(league.path(), quiven_binary());
        EXPECT_TRUE(terminal.wait_for_exit(20000));
        exit_status = terminal.exit_status();
        terminal.cursor(cursor_column, cursor_row, cursor_visible);
        if (coloured) *coloured = terminal.capture(true);
        return split_lines(terminal.capture());
    }

    ScratchDirectory league;
};

TEST_F(EndToEndTest, APipedRunPrintsTheFinalScreenAndWritesBothBulletins) {
    const ProgramResult result = run_piped();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "");
    std::vector<std::string> rows = split_lines(result.standard_output);
    ASSERT_EQ(rows.size(), 26u);  // the screen and the log line
    rows.pop_back();
    EXPECT_EQ(
        rows[0], "┌" + [] {
            std::string rule;
            for (int i = 0; i < 77; ++i) rule += "─";
            return rule;
        }() + "┐");
    EXPECT_EQ(rows[1].rfind("│ Quiven v1.8", 0), 0u);
    EXPECT_TRUE(contains(rows[7], "[ 100% ]")) << rows[7];
    EXPECT_TRUE(contains(rows[11], "[ Current Planet ]")) << rows[11];
    EXPECT_TRUE(contains(result.standard_output, " Quiven v1.8 run complete..."));
    EXPECT_TRUE(contains(rows[23], "Compiled on: "));
    EXPECT_EQ(rows[24], "");
    for (const std::string& row : rows) EXPECT_TRUE(row.empty() || row.back() != ' ') << row;
    EXPECT_TRUE(league.exists("BRSCORES.ANS"));
    EXPECT_TRUE(league.exists("BRSCORES.TXT"));
    EXPECT_TRUE(contains(league.read("BRSCORES.TXT"), "^INDEX\r\n\f"));
}

TEST_F(EndToEndTest, AFatalErrorWhilePipedShowsTheBoxAndTellsStandardError) {
    std::remove(league.file("BBS.CFG").c_str());
    const ProgramResult result = run_piped();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't open BBS.CFG: No such file or directory\n");
    const std::vector<std::string> rows = split_lines(result.standard_output);
    ASSERT_EQ(rows.size(), 26u);  // the screen and the log line
    EXPECT_TRUE(contains(rows[9], "<*> Quiven has encountered the following error <*>")) << rows[9];
    EXPECT_TRUE(contains(rows[11], "Can't open BBS.CFG")) << rows[11];
    EXPECT_FALSE(league.exists("BRSCORES.ANS"));
}

TEST_F(EndToEndTest, ATerminalShowsWhatThePipedRunDumps) {
    const std::vector<std::string> dumped = split_lines(run_piped().standard_output);
    int status = -1, column = 0, row = 0;
    bool visible = false;
    std::string coloured;
    const std::vector<std::string> seen = run_in_terminal(status, column, row, visible, &coloured);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(seen.size(), 25u);
    // Where the terminal shows an unlit mark by its colour, the dump has "□".
    for (int i = 0; i < 25; ++i) {
        std::string expected = dumped[i];
        for (std::size_t at = expected.find("□"); at != std::string::npos; at = expected.find("□")) {
            expected.replace(at, std::string("□").size(), "■");
        }
        EXPECT_EQ(seen[i], expected) << "row " << i + 1;
    }
    // Below the footer, on the empty last row, where the shell's prompt then lands.
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 25);
    EXPECT_TRUE(visible);
    // The lit marks are light red (SGR 91) on blue (44); the banner is black on light grey.
    const std::vector<std::string> coloured_rows = split_lines(coloured);
    ASSERT_GE(coloured_rows.size(), 8u);
    EXPECT_TRUE(contains(coloured_rows[7], "91")) << coloured_rows[7];
    EXPECT_TRUE(contains(coloured_rows[0], "47")) << coloured_rows[0];
}

TEST_F(EndToEndTest, ATerminalShowsAFatalErrorOverThePaintedStatusScreen) {
    league.write("RESOURCE.DAT", "QuivenAnsi \"NOWHERE\\QUIVEN.ANS\"\r\n");
    int status = -1, column = 0, row = 0;
    bool visible = false;
    const std::vector<std::string> seen = run_in_terminal(status, column, row, visible);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(seen.size(), 25u);
    EXPECT_TRUE(contains(seen[5], "[ Parameters ]")) << seen[5];  // painted before the failure
    EXPECT_TRUE(contains(seen[7], "┌─────")) << seen[7];
    EXPECT_TRUE(contains(seen[9], "<*> Quiven has encountered the following error <*>")) << seen[9];
    EXPECT_TRUE(contains(seen[11], "Can't open NOWHERE\\QUIVEN.ANS")) << seen[11];
    // Below the footer, on the empty last row, where the shell's prompt then lands.
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 25);
    EXPECT_TRUE(visible);
}

// -q in a terminal, as the README's examples run it: no painting, no dump.
TEST_F(EndToEndTest, AQuietRunInATerminalShowsOnlyTheLogLine) {
    TmuxSession terminal(league.path(), quiven_binary() + " -q; printf 'status %d' $?");
    ASSERT_TRUE(terminal.wait_for_exit(20000));
    const std::string screen = terminal.capture();
    // The log line, wrapped at the 80th column, and the shell's status: nothing else.
    const std::string text = screen.substr(0, screen.find_last_not_of('\n') + 1);
    const std::size_t status = text.rfind("\nstatus 0");
    ASSERT_EQ(status, text.size() - std::string("\nstatus 0").size()) << screen;
    std::string log_line = text.substr(0, status);
    log_line.erase(std::remove(log_line.begin(), log_line.end(), '\n'), log_line.end());
    EXPECT_TRUE(std::regex_match(log_line, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d quiven: wrote BRSCORES\.ANS )"
                                                      R"(\(\d+ bytes\), BRSCORES\.TXT \(\d+ bytes\))")))
        << screen;
    EXPECT_TRUE(league.exists("BRSCORES.TXT"));
}

}  // namespace
}  // namespace quiven
