// The built program in terminals of other sizes than 80 x 25, and resized while it runs.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "testing/eventually.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/tmux_session.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::ScratchDirectory;
using quiven::testing::split_lines;
using quiven::testing::TmuxSession;

class TerminalSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
        testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
    }
    ScratchDirectory league;
};

TEST_F(TerminalSizeTest, ASmallTerminalGetsNoPaintingButTheDumpAndOneLineWhy) {
    // Standard error to a file, so that the pane shows standard output alone.
    TmuxSession terminal(league.path(), testing::quiven_binary() + " 2>stderr.txt; printf 'status %d' $?", 60, 20);
    ASSERT_TRUE(terminal.wait_for_exit(20000));
    EXPECT_EQ(league.read("stderr.txt"),
              "quiven: the terminal is 60x20, smaller than 80x25; the screen is shown as text at the end\n");
    const std::string seen = terminal.capture(true);
    EXPECT_FALSE(contains(seen, "\x1b[44m")) << "painted in colour";
    // The dump's last lines and the log line, wrapped at 60 columns, then the status.
    EXPECT_TRUE(contains(seen, "quiven: wrote BRSCORES.ANS (")) << seen;
    EXPECT_TRUE(contains(seen, "status 0")) << seen;
    EXPECT_TRUE(league.exists("BRSCORES.TXT"));
}

TEST_F(TerminalSizeTest, ATallTerminalEndsWithTheCursorBelowTheFrame) {
    TmuxSession terminal(league.path(), testing::quiven_binary(), 80, 30);
    ASSERT_TRUE(terminal.wait_for_exit(20000));
    EXPECT_EQ(terminal.exit_status(), 0);
    int column = 0, row = 0;
    bool visible = false;
    terminal.cursor(column, row, visible);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 26);
    EXPECT_TRUE(visible);
    const std::vector<std::string> rows = split_lines(terminal.capture());
    ASSERT_GE(rows.size(), 24u);
    EXPECT_TRUE(contains(rows[0], "┌───")) << "the frame stays at the top";
    EXPECT_TRUE(contains(rows[23], "Compiled on: ")) << rows[23];
}

// The slowed run pauses in every report, which gives time to resize.
TEST_F(TerminalSizeTest, AResizeDuringTheRunRepaintsTheWholeFrame) {
    testing::slow_down(league);
    TmuxSession terminal(league.path(), testing::quiven_binary(), 80, 25);
    const int program = terminal.program_pid();
    ASSERT_GT(program, 0);
    std::string painted;
    testing::eventually(
        [&] {
            painted = terminal.capture();
            return contains(painted, "<  1>");
        },
        5000);
    ASSERT_TRUE(contains(painted, "[ Parameters ]")) << painted;
    // What was painted is gone from the terminal (as after a resize that reflows it); only
    // the resize can tell the run so.
    terminal.write_to_terminal("\x1b[0m\x1b[H\x1b[2JGONE");
    terminal.resize(100, 30);
    std::vector<std::string> rows;
    testing::eventually(
        [&] {
            rows = split_lines(terminal.capture());
            return rows.size() >= 24 && contains(rows[23], "Compiled on: ");
        },
        5000);
    ASSERT_GE(rows.size(), 25u);
    EXPECT_TRUE(contains(rows[0], "┌───")) << rows[0];
    EXPECT_TRUE(contains(rows[5], "[ Parameters ]")) << rows[5];
    EXPECT_TRUE(contains(rows[23], "Compiled on: ")) << rows[23];
    EXPECT_EQ(kill(program, SIGTERM), 0) << "the run goes on";
}

}  // namespace
}  // namespace quiven
