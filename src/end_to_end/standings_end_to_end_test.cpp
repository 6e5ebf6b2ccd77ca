// The standings bulletin end to end: nights in a row with the history, "new" and "silent", a
// second run on one date, the figures of the TEXT bulletin, UTF-8, the names alone and a
// failed write.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "league/planet_record.h"
#include "testing/league_fixture.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::FixtureEmpire;
using quiven::testing::FixturePlanet;
using quiven::testing::League;
using quiven::testing::ProgramResult;
using quiven::testing::run_on;
using quiven::testing::run_program;
using quiven::testing::ScratchDirectory;

FixturePlanet dated_planet(int day, const std::vector<FixtureEmpire>& empires) {
    return testing::dated_planet(2026, 12, static_cast<std::uint16_t>(day), empires);
}

const std::vector<std::string> kWithHistory = {"QuivenText TRUE", "QuivenHistory TRUE", "QuivenStandings TRUE"};

League small_league(int node_one_day, std::uint32_t borealis_net_worth,
                    const std::vector<std::string>& resource_lines = kWithHistory) {
    return testing::moving_league(node_one_day, borealis_net_worth, {"Caf\x82 Oak", "Smith Jones"}, resource_lines);
}

// The lines of a file, without their CR LF.
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The first line holding text, or "".
std::string line_with(const std::string& bytes, const std::string& text) {
    for (const std::string& line : lines_of(bytes)) {
        if (contains(line, text)) return line;
    }
    return "";
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A standings row's columns: rank, move, name (with its mark after a space, if any), node, net
// worth, change.
std::vector<std::string> columns(const std::string& row) {
    if (row.size() != 79) return {"not a row: " + row};
    const std::string mark = row[45] == ' ' ? "" : std::string(" ") + row[45];
    return {trimmed(row.substr(2, 5)),  trimmed(row.substr(9, 5)),   trimmed(row.substr(15, 30)) + mark,
            trimmed(row.substr(47, 4)), trimmed(row.substr(52, 12)), trimmed(row.substr(65, 12))};
}

using Columns = std::vector<std::string>;

TEST(StandingsEndToEnd, NightsInARowShowMovementNewcomersAndSilentBoards) {
    ScratchDirectory league;
    write_league(league.path(), small_league(21, 800000));
    ASSERT_EQ(run_on(league, "2026-12-21").exit_status, 0);
    const std::string first = league.read("STANDINGS.TXT");
    EXPECT_TRUE(contains(first, "| First night in the history: every empire is new"));
    EXPECT_EQ(columns(line_with(first, "Smith Jones")), (Columns{"1", "new", "Smith Jones *", "2", "1,500k", "new"}));
    EXPECT_TRUE(league.exists("STANDINGS.ANS"));

    // The 22nd: Borealis climbs past Smith Jones, whose node sent nothing new, as node 5 did not.
    write_league(league.path(), small_league(22, 2000000));
    ProgramResult result = run_on(league, "2026-12-22");
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    std::string text = league.read("STANDINGS.TXT");
    EXPECT_TRUE(contains(text, "| Movement since 12/21/26 "));
    EXPECT_EQ(columns(line_with(text, "Borealis")), (Columns{"1", "+2", "Borealis", "1", "2,000k", "+1,200k"}));
    EXPECT_EQ(columns(line_with(text, "Smith Jones")), (Columns{"2", "-1", "Smith Jones *", "2", "1,500k", "0k"}));
    EXPECT_EQ(columns(line_with(text, "Tundra")), (Columns{"3", "-1", "Tundra", "1", "900k", "0k"}));
    EXPECT_EQ(columns(line_with(text, "Newcomer")), (Columns{"4", "new", "Newcomer", "1", "50k", "new"}));
    EXPECT_EQ(columns(line_with(text, "North Star")), (Columns{"1", "=", "North Star", "1", "2,950k", "+1,250k"}));
    EXPECT_EQ(columns(line_with(text, "River Bend")), (Columns{"3", "=", "River Bend", "5", "0k", "0k"}));
    // Only the newcomer is new, at its place.
    EXPECT_EQ(columns(line_with(text.substr(text.find("| New in the League")), "Newcomer")),
              (Columns{"4", "new", "Newcomer", "1", "50k", "new"}));
    EXPECT_TRUE(contains(text, "|     2  Caf\x82 Oak                        Last data 12/20/26 "));
    EXPECT_TRUE(contains(text, "|     5  River Bend                      No data sent "));

    // A second run on the 22nd, after Borealis lost some: still measured against the 21st, when
    // it was third.
    write_league(league.path(), small_league(22, 1000000));
    result = run_on(league, "2026-12-22");
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    text = league.read("STANDINGS.TXT");
    EXPECT_TRUE(contains(text, "| Movement since 12/21/26 "));
    EXPECT_EQ(columns(line_with(text, "Borealis")), (Columns{"2", "+1", "Borealis", "1", "1,000k", "+200k"}));
    // The gainers' table holds Borealis alone, first of its list at its place 2; nobody lost.
    const std::string after_gainers = text.substr(text.find("Biggest Gainers"));
    EXPECT_EQ(columns(line_with(after_gainers, "Borealis")), (Columns{"1", "2", "Borealis", "1", "1,000k", "+200k"}));
    EXPECT_TRUE(contains(text, "| No empire lost tonight "));
    EXPECT_TRUE(contains(result.standard_output, "STANDINGS.ANS")) << result.standard_output;
}

// Every empire's net worth and every node's total in the standings is the figure the TEXT
// bulletin of the same run prints.
TEST(StandingsEndToEnd, TheFiguresAreTheTextBulletins) {
    ScratchDirectory league;
    League big = small_league(22, 2000000);
    big.planets[5] = dated_planet(
        22, {FixtureEmpire{"Rich", 1, 100000, 4000000000u, -1}, FixtureEmpire{"Richer", 1, 100000, 4100000000u, -1},
             FixtureEmpire{"Richest", 1, 100000, 4200000000u, -1}});
    write_league(league.path(), big);
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const std::string standings = league.read("STANDINGS.TXT");
    const std::string bulletin = league.read("QUIVEN.TXT");
    for (const char* empire : {"Borealis", "Tundra", "Newcomer", "Smith Jones", "Rich ", "Richer", "Richest"}) {
        SCOPED_TRACE(empire);
        const std::string row = line_with(bulletin, std::string("> ") + empire);
        ASSERT_EQ(row.size(), 79u) << row;
        EXPECT_EQ(columns(line_with(standings, std::string("  ") + empire))[4], trimmed(row.substr(51, 10)));
    }
    const struct {
        const char* name;
        const char* address;
    } nodes[] = {{"North Star", "1:261/1"}, {"Caf\x82 Oak", "1:261/2"}, {"River Bend", "1:261/5"}};
    for (const auto& node : nodes) {
        SCOPED_TRACE(node.name);
        const std::string totals = line_with(bulletin, std::string("Node Number: ") + node.address);
        ASSERT_EQ(totals.size(), 79u);
        EXPECT_EQ(columns(line_with(standings, node.name))[4], trimmed(totals.substr(51, 10)));
    }
    EXPECT_EQ(columns(line_with(standings, "River Bend"))[4], "12,300M");
}

// A record dated 0 is a node that has sent no data, whatever figures it holds: the bulletin says
// so, and the standings and the JSON count none of its empires.
TEST(StandingsEndToEnd, ARecordDatedZeroHoldsNoEmpireWhateverItsFigures) {
    ScratchDirectory league;
    League undated = small_league(22, 2000000, {"QuivenText TRUE", "QuivenStandings TRUE", "QuivenJson TRUE"});
    std::vector<FixtureEmpire> ghosts;
    for (char slot = 'A'; slot < 'A' + kEmpireSlots; ++slot)
        ghosts.push_back(FixtureEmpire{std::string("Ghost ") + slot, 1, 100, 9000000, -1});
    undated.planets[5] = testing::dated_planet(0, 12, 22, ghosts);
    write_league(league.path(), undated);
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const std::string bulletin = league.read("QUIVEN.TXT");
    EXPECT_TRUE(contains(bulletin, "We haven't detected any intelligent life on River Bend yet!"));
    EXPECT_FALSE(contains(bulletin, "Ghost"));
    const std::string standings = league.read("STANDINGS.TXT");
    EXPECT_FALSE(contains(standings, "Ghost"));
    EXPECT_EQ(columns(line_with(standings, "River Bend")), (Columns{"3", "--", "River Bend", "5", "0k", "no history"}));
    const std::string json = league.read("QUIVEN.JSON");
    EXPECT_FALSE(contains(json, "Ghost"));
    EXPECT_TRUE(contains(json, "{\"place\": 3, \"node\": 5, \"name\": \"River Bend\", \"net_worth\": 0,")) << json;
}

TEST(StandingsEndToEnd, WithoutAHistoryAndInUtf8WithNamesOfOnesOwn) {
    ScratchDirectory league;
    write_league(league.path(), small_league(22, 2000000,
                                             {"QuivenText TRUE", "QuivenStandings TRUE", "QuivenUtf8 TRUE",
                                              "QuivenStandAnsi \"League.ans\"", "QuivenStandText \"league.txt\""}));
    const ProgramResult result = run_on(league, "2026-12-22");
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_FALSE(league.exists("STANDINGS.ANS"));
    const std::string text = league.read("league.txt");
    EXPECT_TRUE(contains(text, "| Movement needs QuivenHistory: tonight's places only "));
    EXPECT_EQ(columns(line_with(text, "Borealis")), (Columns{"1", "--", "Borealis", "1", "2,000k", "no history"}));
    EXPECT_TRUE(contains(text, "|     2  --    Caf\xC3\xA9 Oak "));
    const std::string ansi = league.read("League.ans");
    EXPECT_EQ(ansi.rfind("\x1b[2J\x1b[H\x1b[0;1;34m\xE2\x95\x92\xE2\x95\x90[ \x1b[36mLeague Standings", 0), 0u);
    EXPECT_TRUE(contains(ansi, "Caf\xC3\xA9 Oak"));
    EXPECT_FALSE(contains(ansi, "Caf\x82"));
}

// The standings' names alone, without QuivenStandings, write nothing and refuse nothing.
TEST(StandingsEndToEnd, TheStandingsNamesAloneAreNeitherWrittenNorRefused) {
    ScratchDirectory off;
    write_league(off.path(), small_league(22, 2000000, {"QuivenText TRUE", "QuivenStandText \"QUIVEN.TXT\""}));
    EXPECT_EQ(run_on(off, "2026-12-22").exit_status, 0);
    EXPECT_FALSE(off.exists("STANDINGS.ANS"));
}

// With the bulletins in the board's text directory, the standings are written beside them,
// not into the game's directory.
TEST(StandingsEndToEnd, AreWrittenBesideBulletinsInAnotherDirectory) {
    ScratchDirectory league;
    ScratchDirectory text;
    write_league(league.path(),
                 small_league(22, 2000000,
                              {"QuivenAnsi \"" + text.file("QUIVEN.ANS") + "\"",
                               "QuivenText \"" + text.file("QUIVEN.TXT") + "\"", "QuivenStandings TRUE"}));
    const ProgramResult result = run_on(league, "2026-12-22");
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_TRUE(contains(text.read("STANDINGS.TXT"), "League Standings"));
    EXPECT_EQ(text.read("STANDINGS.ANS").rfind("\x1b[2J\x1b[0;1;34m", 0), 0u);
    EXPECT_FALSE(league.exists("STANDINGS.ANS"));
    EXPECT_FALSE(league.exists("STANDINGS.TXT"));
}

// A standings bulletin that cannot be written keeps yesterday's and leaves no temporary file;
// the bulletins before it are in place.
TEST(StandingsEndToEnd, AFailedWriteKeepsYesterdaysStandings) {
    ScratchDirectory league;
    write_league(league.path(), small_league(22, 2000000, {"QuivenText TRUE", "QuivenStandings TRUE"}));
    ASSERT_EQ(run_on(league, "2026-12-21").exit_status, 0);
    const std::string yesterday = league.read("STANDINGS.TXT");
    const std::set<std::string> entries = testing::entries_of(league.path());
    // Writes 1 and 2 are the bulletins', 3 STANDINGS.ANS's, 4 STANDINGS.TXT's.
    const ProgramResult result = run_on(league, "2026-12-22", "write:4");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, std::string("quiven: Can't write STANDINGS.TXT: ") + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(league.read("STANDINGS.TXT"), yesterday);
    EXPECT_TRUE(contains(league.read("STANDINGS.ANS"), "[ \x1b[36m12\x1b[0;36m/\x1b[1m22"));
    EXPECT_EQ(testing::entries_of(league.path()), entries);
}

}  // namespace
}  // namespace quiven
