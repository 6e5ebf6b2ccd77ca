// The built program in terminals of other sizes than 80 x 25, and resized while it runs.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/eventually.h"
#include "testing/league_fixture.h"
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

// Short of the frame by columns, by one row, or by one column.
TEST_F(TerminalSizeTest, ASmallTerminalGetsNoPaintingButTheDumpAndOneLineWhy) {
    const struct {
        int columns;
        int rows;
    } sizes[] = {{60, 20}, {80, 24}, {79, 25}};
    for (const auto& size : sizes) {
        const std::string shown = std::to_string(size.columns) + "x" + std::to_string(size.rows);
        SCOPED_TRACE(shown);
        std::remove(league.file("BRSCORES.TXT").c_str());
        // Standard error to a file, so that the pane shows standard output alone.
        TmuxSession terminal(league.path(), testing::quiven_binary() + " 2>stderr.txt; printf 'status %d' $?",
                             size.columns, size.rows);
        ASSERT_TRUE(terminal.wait_for_exit(20000));
        EXPECT_EQ(league.read("stderr.txt"), "quiven: the terminal is " + shown +
                                                 ", smaller than 80x25; the screen is shown as text at the end\n");
        const std::string seen = terminal.capture(true);
        EXPECT_FALSE(contains(seen, "\x1b[44m")) << "painted in colour";
        // The dump's last lines and the log line, wrapped at a narrow terminal's edge, then the status.
        EXPECT_TRUE(contains(seen, "quiven: wrote BRSCORES.ANS (")) << seen;
        EXPECT_TRUE(contains(seen, "status 0")) << seen;
        EXPECT_TRUE(league.exists("BRSCORES.TXT"));
    }
}

TEST_F(TerminalSizeTest, ATallTerminalEndsWithTheCursorBelowTheFrame) {
    for (const int height : {26, 30}) {
        SCOPED_TRACE(height);
        TmuxSession terminal(league.path(), testing::quiven_binary(), 80, height);
        ASSERT_TRUE(terminal.wait_for_exit(20000));
        EXPECT_EQ(terminal.exit_status(), 0);
        int column = 0, row = 0;
        bool visible = false;
        terminal.cursor(column, row, visible);
        EXPECT_EQ(column, 1);
        EXPECT_EQ(row, 26);
        EXPECT_TRUE(visible);
        const std::vector<std::string> rows = split_lines(terminal.capture());
        ASSERT_GE(rows.size(), 25u);
        EXPECT_TRUE(contains(rows[0], "┌───")) << "the frame stays at the top";
        EXPECT_TRUE(contains(rows[23], "Compiled on: ")) << rows[23];
        EXPECT_EQ(rows[24], "") << "row 25, below the footer, stays empty";
    }
}

// One node with data.
void make_a_one_node_league(const ScratchDirectory& league) {
    testing::League one;
    one.nodes = {testing::FixtureNode{1, "Lone Harbor", "1:261/1000", "Duluth", "MN", "5551212"}};
    testing::FixturePlanet planet;
    planet.year = 2026;
    planet.month = 12;
    planet.day = 20;
    planet.slots[0] = testing::FixtureEmpire{"Borealis", 5000, 40, 800000, -1};
    one.planets[1] = planet;
    testing::write_league(league.path(), one);
}

// A terminal made smaller mid-run would get a cut frame and a garbled last row: from then on it
// is not painted, and the run ends as on a terminal that was small from the start. The run is
// stopped with its first report on the screen, its bulletin written and not yet in place, and
// resized there.
TEST(ShrunkTerminalTest, IsNoLongerPaintedAndGetsTheDumpAtTheEnd) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ScratchDirectory league;
    make_a_one_node_league(league);
    TmuxSession terminal(league.path(),
                         "QUIVEN_FAULT=stop:before-replace " + testing::fault_injection_binary() +
                             " 2>stderr.txt; printf 'status %d' $?",
                         80, 25);
    const int program = terminal.program_pid();
    ASSERT_GT(program, 0);
    ASSERT_TRUE(testing::wait_until_stopped(program));
    ASSERT_TRUE(testing::eventually([&] { return contains(terminal.capture(), "<  1>"); }, 10000))
        << terminal.capture();
    terminal.resize(70, 20);
    ASSERT_EQ(kill(program, SIGCONT), 0);
    ASSERT_TRUE(testing::eventually([&] { return contains(league.read("stderr.txt"), "\n"); }, 5000));
    EXPECT_EQ(league.read("stderr.txt"),
              "quiven: the terminal is 70x20, smaller than 80x25; the screen is shown as text at the end\n");
    ASSERT_TRUE(terminal.wait_for_exit(20000));
    EXPECT_EQ(terminal.exit_status(), 0);
    EXPECT_TRUE(terminal.autowrap());
    const std::string seen = terminal.capture(true);
    EXPECT_FALSE(contains(seen, "\x1b[44m")) << "painted in colour after the shrink: " << seen;
    const std::vector<std::string> rows = split_lines(terminal.capture());
    ASSERT_GE(rows.size(), 3u);
    // The dump's last rows (its footer wrapped at 70 columns), the log line and the status.
    const std::string tail = rows[rows.size() - 3] + rows[rows.size() - 2] + rows.back();
    EXPECT_TRUE(contains(tail, " quiven: wrote QUIVEN.ANS (")) << seen;
    EXPECT_TRUE(contains(tail, "status 0")) << seen;
    EXPECT_TRUE(contains(terminal.capture(), "Compiled on: ")) << "the dump's footer";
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
