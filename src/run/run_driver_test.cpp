/*
 * Runs run_quiven on small leagues written into a scratch directory, then checks the exit status,
 * the files left there and the cells of the process console. The RunDriverTest fixture pins the
 * date, makes pauses instant and turns painting off before each test, and run_in does the run from
 * inside the directory. RunFailureTest feeds the same path with settings or missing files that
 * must stop it. ParameterMarksTest does no run: it draws the marks for given settings on a console
 * of its own.
 */
#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "console/status_screen.h"
#include "platform/calendar_date.h"
#include "platform/local_date.h"
#include "platform/pauses.h"
#include "platform/screen.h"
#include "platform/terminal_painter.h"
#include "testing/league_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/screen_text.h"

namespace quiven {
namespace {

using quiven::testing::FixtureEmpire;
using quiven::testing::FixtureNode;
using quiven::testing::FixturePlanet;
using quiven::testing::League;
using quiven::testing::ScratchDirectory;
using quiven::testing::WorkingDirectory;

// The text of length cells from (column, row).
std::string at(const Console& console, int column, int row, int length) {
    // row_text takes the last column inclusive, hence the -1: 3 cells from column 71 are columns
    // 71 to 73.
    return quiven::testing::row_text(console, row, column, column + length - 1);
}

// The planet's date is 21 December 2026, one day before the date the fixture pins as today.
FixturePlanet planet_with_one_empire(const std::string& empire) {
    FixturePlanet planet;
    planet.year = 2026;
    planet.month = 12;
    planet.day = 21;
    planet.slots[0] = FixtureEmpire{empire, 5000, 40, 800000, -1};
    return planet;
}

// Nodes 1, 2 and 5, node 2 without data.
League small_league(const std::vector<std::string>& resource_lines) {
    // The nodes are listed as 5, 1, 2, so a log or bulletin in node order shows that the run
    // sorted them. Node 2 has no entry in planets, and it is also the host's own node by its
    // address.
    League league;
    league.nodes = {FixtureNode{5, "River Bend", "1:261/5", "Cairo", "IL", "5551212"},
                    FixtureNode{1, "North Star", "1:261/1", "Duluth", "MN", "5551212"},
                    FixtureNode{2, "Oak Hill", "1:261/2", "Ames", "IA", "5551212"}};
    league.planets[1] = planet_with_one_empire("Borealis");
    league.planets[5] = planet_with_one_empire("Delta Kin");
    league.host.network_address = "1:261/2";
    league.has_resource_dat = true;
    league.resource_lines = resource_lines;
    return league;
}

struct Outcome {
    int status;
    // True when the run left no failure message, which is judged apart from the exit status so
    // that a test can check both.
    bool completed;
};

// Gives each test a new RunState, but the console is the process's one, shared by the tests;
// prepare_run clears it at the start of a run.
class RunDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_instant_pauses_for_tests(true);
        const CalendarDate today{2026, 12, 22};
        set_local_date_for_tests(&today);
        // Painting is off here; a test that wants it calls screen_start_with again before its run.
        screen_start_with(ScreenSetup{false, -1, nullptr});
        run = std::make_unique<RunState>();
    }
    void TearDown() override { set_local_date_for_tests(nullptr); }

    Outcome run_in(const ScratchDirectory& directory) {
        // A named object lives to the end of the function, so the whole run happens inside the
        // directory; an unnamed temporary would be gone before run_quiven started.
        WorkingDirectory inside(directory.path());
        const int status = run_quiven(*run, process_console());
        // prepare_run empties the message first and fatal_error fills it, so an empty one means no
        // fatal condition was met.
        return Outcome{status, run->progress.failure.message[0] == '\0'};
    }

    Console& console() { return process_console(); }
    std::unique_ptr<RunState> run;
};

TEST_F(RunDriverTest, OnlyTheTextPassRunsWhenAnsiIsOff) {
    ScratchDirectory directory;
    write_league(directory.path(), small_league({"QUIVENANSI FALSE", "QUIVENTEXT TRUE"}));
    const Outcome outcome = run_in(directory);
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(directory.exists("QUIVEN.ANS"));
    const std::string text = directory.read("QUIVEN.TXT");
    EXPECT_NE(text.find("North Star"), std::string::npos);
    // Node 2 has no planet data, so the bulletin carries this line for it in place of figures.
    EXPECT_NE(text.find("We haven't detected any intelligent life on Oak Hill yet!\r\n"), std::string::npos);
    // One pass: the node without data is shown as counted.
    EXPECT_EQ(at(console(), 71, 20, 3), "  1");
    // The log: heading, a blank line, one line per node in node order, the closing line ends.
    EXPECT_EQ(at(console(), 4, 13, 21), " Processing TEXT File");
    EXPECT_EQ(at(console(), 4, 15, 5), " <  1");
    EXPECT_EQ(at(console(), 4, 16, 5), " <  2");
    EXPECT_EQ(at(console(), 4, 17, 5), " <  5");
    EXPECT_EQ(at(console(), 4, 19, 12), " Quiven v1.8");
}

TEST_F(RunDriverTest, BothPassesWithOneNameWriteOneCombinedFileAndHalveTheZeroReconCount) {
    ScratchDirectory directory;
    // QUIVEN.ANS is also the ANSI bulletin's default name. Two bulletins sharing a name are not
    // refused as a clash: the TEXT pass adds to what the ANSI pass wrote.
    write_league(directory.path(), small_league({"QUIVENTEXT \"QUIVEN.ANS\"", "QUIVENBULLETIN TRUE"}));
    const Outcome outcome = run_in(directory);
    ASSERT_TRUE(outcome.completed);
    EXPECT_FALSE(directory.exists("QUIVEN.TXT"));
    const std::string combined = directory.read("QUIVEN.ANS");
    const std::size_t index = combined.find("^INDEX\r\n");
    const std::size_t last_ansi = combined.find("^ANS5\r\n");
    const std::size_t first_text = combined.find("^TXT1\r\n");
    EXPECT_EQ(index, 0u);
    ASSERT_NE(last_ansi, std::string::npos);
    ASSERT_NE(first_text, std::string::npos);
    EXPECT_LT(last_ansi, first_text);
    // The search starts at 1 to step over the index already found at offset 0.
    EXPECT_EQ(combined.find("^INDEX", 1), std::string::npos);  // the TEXT pass writes no index
    // Node 2 is counted once in each pass, so the counter holds 2 and run_quiven shows 2 / 2 = 1.
    EXPECT_EQ(at(console(), 71, 20, 3), "  1");
    EXPECT_EQ(at(console(), 13, 8, 4), "100%");
}

// A standings bulletin beside each bulletin: one gauge step and one log line each, after the
// passes, in the same total, so that the gauge ends at 100% having counted every step.
TEST_F(RunDriverTest, TheStandingsAreStepsOfTheGaugeAndLinesOfTheLog) {
    ScratchDirectory directory;
    write_league(directory.path(),
                 small_league({"QUIVENTEXT TRUE", "QuivenStandings TRUE", "QuivenStandText \"League.txt\""}));
    const Outcome outcome = run_in(directory);
    ASSERT_TRUE(outcome.completed) << run->progress.failure.message;
    // Three nodes in two passes give 6 steps, and the two standings bulletins add one each: 8.
    EXPECT_EQ(run->progress.gauge.total, 3 * 2 + 2);
    // After a complete run the step count stands one past the total, 9 against 8, while the gauge
    // still shows 100%.
    EXPECT_EQ(run->progress.gauge.steps, 3 * 2 + 2 + 1);
    EXPECT_EQ(at(console(), 13, 8, 4), "100%");
    EXPECT_NE(directory.read("STANDINGS.ANS").find("League Standings"), std::string::npos);
    EXPECT_NE(directory.read("League.txt").find("+-[ League Standings ]"), std::string::npos);
    // The log window scrolled: the TEXT pass's nodes, then a line per standings bulletin.
    EXPECT_EQ(at(console(), 4, 15, 14), " <  5> River B");
    EXPECT_EQ(at(console(), 4, 17, 25), " Standings: STANDINGS.ANS");
    EXPECT_EQ(at(console(), 4, 18, 22), " Standings: League.txt");
    EXPECT_EQ(at(console(), 4, 20, 12), " Quiven v1.8");
}

TEST_F(RunDriverTest, EndsWithTheCompletionLineAndTheCursorVisibleOnRow24) {
    ScratchDirectory directory;
    write_league(directory.path(), small_league({}));
    const Outcome outcome = run_in(directory);
    ASSERT_TRUE(outcome.completed);
    // ANSI pass only: heading (2 rows), 3 nodes, "\r\n\n" leaves a blank row, then the line.
    EXPECT_EQ(at(console(), 4, 19, 38), " Quiven v1.8 run complete..." + std::string(10, ' '));
    EXPECT_EQ(console_cell(console(), 5, 19).foreground, 14);
    EXPECT_EQ(at(console(), 4, 18, 38), std::string(38, ' '));
    // The window is the full screen again, no longer the log's, so the cursor position below is in
    // screen coordinates.
    EXPECT_EQ(console().window.left, 1);
    EXPECT_EQ(console().window.bottom, 25);
    EXPECT_EQ(console_cursor_column(console()), 1);
    EXPECT_EQ(console_cursor_row(console()), 24);
    // prepare_run hides the cursor, and run_quiven shows it again at the end of a complete run.
    EXPECT_TRUE(console().cursor_visible);
    EXPECT_EQ(at(console(), 71, 18, 3), "  2");  // BBS.CFG names node 2's address
    EXPECT_EQ(at(console(), 71, 19, 3), "  3");
}

TEST_F(RunDriverTest, TheLogTagsANodeWhoseNameHoldsTheBoardWord) {
    ScratchDirectory directory;
    League league = small_league({});
    // The list order is 5, 1, 2, so index 2 is node 2.
    league.nodes[2].name = "Krakenfall Keep";  // node 2
    write_league(directory.path(), league);
    ASSERT_TRUE(run_in(directory).completed);
    EXPECT_EQ(at(console(), 4, 15, 38), " <  1> North Star" + std::string(21, ' '));
    EXPECT_EQ(at(console(), 4, 16, 38), " <  2> Krakenfall Keep  <-- Wimps!" + std::string(4, ' '));
    // The line starts in column 4, so column 28 is its 25th cell: 7 for the number, 15 for the
    // name, 2 spaces, then the tag's first character. Colour 12 is the bright red of text mode.
    EXPECT_EQ(console_cell(console(), 28, 16).foreground, 12);
    EXPECT_EQ(at(console(), 4, 17, 38), " <  5> River Bend" + std::string(21, ' '));
}

TEST_F(RunDriverTest, AnEmptyNodeListLogsOnlyThePassHeading) {
    ScratchDirectory directory;
    League league = small_league({});
    league.nodes.clear();
    league.planets.clear();
    write_league(directory.path(), league);
    const Outcome outcome = run_in(directory);
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(at(console(), 4, 13, 21), " Processing ANSI File");
    EXPECT_EQ(at(console(), 4, 15, 38), std::string(38, ' '));
    // With no node lines between, the closing line stands on row 17, two rows above where three
    // nodes put it.
    EXPECT_EQ(at(console(), 4, 17, 12), " Quiven v1.8");
    EXPECT_EQ(at(console(), 71, 19, 3), "  0");
    EXPECT_TRUE(directory.exists("QUIVEN.ANS"));
    // The bulletin is created even when there is nothing to put in it, and an empty node list is
    // no failure.
    EXPECT_EQ(directory.read("QUIVEN.ANS"), "");
}

// One way to stop a run, and what it must leave on the screen. The removed file's path uses a
// forward slash for the disk, while the message has the backslash the run prints.
struct FailureCase {
    const char* name;
    std::vector<std::string> resource_lines;  // empty: no RESOURCE.DAT
    const char* removed_file;                 // nullptr: none
    const char* message;
    // True when the failure comes after prepare_run has read the inputs and drawn the status
    // screen.
    bool status_screen_painted;
};

class RunFailureTest : public RunDriverTest, public ::testing::WithParamInterface<FailureCase> {};

// Where a case has two faults, the message must be that of the one the run meets first.
TEST_P(RunFailureTest, ReportsTheFirstFailureInRunOrder) {
    const FailureCase& c = GetParam();
    ScratchDirectory directory;
    League league = small_league(c.resource_lines);
    league.has_resource_dat = !c.resource_lines.empty();
    write_league(directory.path(), league);
    if (c.removed_file) std::remove(directory.file(c.removed_file).c_str());

    const Outcome outcome = run_in(directory);
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_STREQ(run->progress.failure.message, c.message);
    const std::string message = c.message;
    // The box centres its message around column 39: the 22 characters of "Can't open BRNODES.DAT"
    // start at 39 - 11 = 28.
    const int start = 39 - static_cast<int>(message.size()) / 2;
    EXPECT_EQ(at(console(), start, 12, static_cast<int>(message.size())), message);
    // The Parameters panel's frame stands at (54, 6) once the status screen is painted.
    EXPECT_EQ(console_cell(console(), 54, 6).glyph == 0xDA, c.status_screen_painted);
    EXPECT_FALSE(directory.exists("QUIVEN.ANS"));
}

// The cases follow prepare_run: the refusal of the settings, the node list, the planet file, the
// host identity, then the outputs. A missing RESOURCE.DAT stops nothing by itself, as the run goes
// on with defaults and fails at the node list.
INSTANTIATE_TEST_SUITE_P(
    InRunOrder, RunFailureTest,
    ::testing::Values(FailureCase{"BothOutputsOffBeforeTheNodeList",
                                  {"QUIVENANSI FALSE"},
                                  "BRNODES.DAT",
                                  "You disabled ANSI and TEXT output...  You must enable one!",
                                  false},
                      FailureCase{"NoSettingsAndNoNodeList", {}, "BRNODES.DAT", "Can't open BRNODES.DAT", false},
                      FailureCase{"NoPlanetFile", {}, "DATA/PLANET.BRE", "Can't open DATA\\PLANET.BRE", false},
                      FailureCase{"NoHostIdentity", {}, "BBS.CFG", "Can't open BBS.CFG", false},
                      FailureCase{"AnsiBulletinInAMissingDirectory",
                                  {"QUIVENANSI \"NOWHERE\\Q.ANS\""},
                                  nullptr,
                                  "Can't open NOWHERE\\Q.ANS",
                                  true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RunDriverTest, ATextBulletinThatCannotBeOpenedLeavesTheAnsiOneComplete) {
    ScratchDirectory directory;
    write_league(directory.path(), small_league({"QUIVENTEXT \"NOWHERE\\Q.TXT\""}));
    const Outcome outcome = run_in(directory);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(at(console(), 27, 12, 24), "Can't open NOWHERE\\Q.TXT");
    // clear_body: the body shows only the background pattern around the box.
    EXPECT_EQ(console_cell(console(), 54, 6).glyph, 0xB0);
    // The ANSI pass was over before the TEXT file was tried, so its bulletin stays, with its last
    // node and a whole last line.
    const std::string ansi = directory.read("QUIVEN.ANS");
    EXPECT_NE(ansi.find("River Bend"), std::string::npos);
    EXPECT_EQ(ansi.substr(ansi.size() - 2), "\r\n");
}

struct MarksCase {
    const char* name;
    RunSettings settings;
    // Screen rows from 7 to 13, in the order of the fields in ParameterMarks: 7 for the bulletin
    // format down to 13 for defaults used.
    std::vector<int> lit_rows;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure; without it
// the struct would be shown as raw bytes.
void PrintTo(const MarksCase& c, std::ostream* out) { *out << c.name; }

// Starts from the default settings and applies one change. The parameter is a plain function
// pointer, so a lambda passed here must capture nothing.
RunSettings with(void (*change)(RunSettings&)) {
    RunSettings settings;
    change(settings);
    return settings;
}

class ParameterMarksTest : public ::testing::TestWithParam<MarksCase> {};

// The square 0xFE is in place for a mark lit or not; what differs is its foreground, 12 when lit
// and 0 when unlit. Checking the seven rows also catches a mark lit by mistake.
TEST_P(ParameterMarksTest, LightsExactlyTheMarksInForce) {
    Console console;
    console_reset(console);
    draw_status_screen(console);
    show_parameter_marks(console, parameter_marks(GetParam().settings));
    const std::vector<int>& lit = GetParam().lit_rows;
    for (int row = 7; row <= 13; ++row) {
        const bool should_be_lit = std::find(lit.begin(), lit.end(), row) != lit.end();
        EXPECT_EQ(console_cell(console, 56, row).glyph, 0xFE) << row;
        EXPECT_EQ(console_cell(console, 56, row).foreground, should_be_lit ? 12 : 0) << row;
        EXPECT_EQ(console_cell(console, 56, row).background, 1) << row;
    }
}

// The defaults write the ANSI bulletin alone and include an index, so setting the bulletin format
// lights row 10 too. IndexNeedsAnOutput turns ANSI off with TEXT already off, and the index mark
// goes dark although include_index is still true.
INSTANTIATE_TEST_SUITE_P(
    Settings, ParameterMarksTest,
    ::testing::Values(
        MarksCase{"Defaults", RunSettings{}, {8}},
        MarksCase{"MissingSettingsFile", with([](RunSettings& s) { s.defaults_used = true; }), {8, 13}},
        MarksCase{"BulletinFormatWithIndex", with([](RunSettings& s) { s.bulletin_format = true; }), {7, 8, 10}},
        MarksCase{"BulletinFormatWithoutIndex",
                  with([](RunSettings& s) {
                      s.bulletin_format = true;
                      s.include_index = false;
                  }),
                  {7, 8}},
        MarksCase{"IndexForTextOnly",
                  with([](RunSettings& s) {
                      s.bulletin_format = true;
                      s.ansi_output() = false;
                      s.text_output() = true;
                  }),
                  {7, 9, 10}},
        MarksCase{"IndexNeedsAnOutput",
                  with([](RunSettings& s) {
                      s.bulletin_format = true;
                      s.ansi_output() = false;
                  }),
                  {7}},
        MarksCase{"BothOutputs", with([](RunSettings& s) { s.text_output() = true; }), {8, 9}},
        MarksCase{"RealName", with([](RunSettings& s) { s.real_name_markers = true; }), {8, 11}},
        MarksCase{"Score", with([](RunSettings& s) { s.score_column = true; }), {8, 12}}),
    [](const ::testing::TestParamInfo<MarksCase>& info) { return std::string(info.param.name); });

// A machine that handles a node in a few microseconds: the clock moves 5 us per reading.
long long fast_machine_clock() {
    // The time is in nanoseconds, 5000 to a reading, and being static it runs on from call to call
    // without going back.
    static long long now = 0;
    return now += 5000;
}

TEST_F(RunDriverTest, AFastFullLeagueRunPaintsLittleMoreThanOneFullFrame) {
    ScratchDirectory directory;
    League league = quiven::testing::full_league();
    league.has_resource_dat = true;
    league.resource_lines = {"QUIVENTEXT TRUE", "QUIVENBULLETIN TRUE"};
    write_league(directory.path(), league);
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    // Replaces the fixture's setup with painting into a temporary file that stands in for the
    // terminal, timed by the fast clock.
    screen_start_with(ScreenSetup{true, fileno(terminal), fast_machine_clock});
    const Outcome outcome = run_in(directory);
    // This must come before fclose, since finishing the screen may still write to the file's
    // descriptor.
    screen_finish();
    std::fclose(terminal);
    ASSERT_TRUE(outcome.completed);
    EXPECT_EQ(at(console(), 13, 8, 4), "100%");
    // Without this the limit below would also be met by a run that painted nothing.
    EXPECT_GT(screen_paint_count(), 0);
    EXPECT_LE(screen_painted_bytes(), 2 * full_paint_length(console()));
}

}  // namespace
}  // namespace quiven
