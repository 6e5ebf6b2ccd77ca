// The JSON document end to end on the built program: validated against the published schema
// by a real validator, its figures the TEXT bulletin's of the same run, the movement over two
// nights of a history, and the faults that keep every other output as it was.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/league_fixture.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::FixtureEmpire;
using quiven::testing::FixtureNode;
using quiven::testing::FixturePlanet;
using quiven::testing::League;
using quiven::testing::ProgramResult;
using quiven::testing::run_on;
using quiven::testing::ScratchDirectory;
using quiven::testing::split_lines;

// Debian's own python with Debian's validator: the python3 first on PATH may be another one.
const char* const kPython = "/usr/bin/python3";

// Validates the document against the schema (draft 2020-12), then prints its figures one
// line per node ("N number players regions net_worth score net_worth_per_region
// average_regions average_net_worth average_score average_share") and empire ("E slot
// regions region_share net_worth net_worth_share score net_worth_per_region").
const char* const kValidateAndFlatten = R"(
import json, sys
import jsonschema
schema = json.load(open(sys.argv[1], encoding="utf-8"))
jsonschema.Draft202012Validator.check_schema(schema)
raw = open(sys.argv[2], "rb").read()
raw.decode("utf-8")
document = json.loads(raw)
jsonschema.Draft202012Validator(schema).validate(document)
for node in document["nodes"]:
    t, a = node["totals"], node["averages"]
    if t is None:
        continue
    print("N", node["number"], t["players"], t["regions"], t["net_worth"], t["score"], t["net_worth_per_region"],
          a["regions"], a["net_worth"], a["score"], a["share"])
    for e in node["empires"]:
        print("E", e["slot"], e["regions"], e["region_share"], e["net_worth"], e["net_worth_share"], e["score"],
              e["net_worth_per_region"])
)";

// Two steps decide: the interpreter must be there and executable, and a run of it must import
// jsonschema with exit status 0. The access check comes first so that the program runner is never
// asked to start a missing interpreter. With -c, python looks for modules in its working directory
// too, so the probe runs in a scratch directory of its own.
bool has_validator() {
    if (access(kPython, X_OK) != 0) return false;
    ScratchDirectory here;
    testing::RunArrangements check;
    check.arguments = {"-c", "import jsonschema"};
    return testing::run_program_arranged(kPython, here.path(), check).exit_status == 0;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave only the helper and the test would go on. The caller's semicolon ends the
// statement.
#define SKIP_WITHOUT_VALIDATOR()                                      \
    if (!has_validator())                                             \
    GTEST_SKIP() << kPython                                           \
                 << " with jsonschema (Debian's python3-jsonschema) " \
                    "is not installed: the JSON is not validated"

// The validator's lines for the document, with a failure when it is not valid.
std::vector<std::string> validated_figures(const ScratchDirectory& league, const std::string& name = "QUIVEN.JSON") {
    // With -c, python puts "-c" in sys.argv[0], so the schema arrives as sys.argv[1] and the
    // document as sys.argv[2], the order the script reads them in.
    testing::RunArrangements validate;
    validate.arguments = {"-c", kValidateAndFlatten, testing::source_directory() + "/doc/quiven-json.schema.json",
                          league.file(name)};
    const ProgramResult result = testing::run_program_arranged(kPython, league.path(), validate);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value. The
    // script validates before it prints, so an invalid document gives a failure here and an empty
    // list to the caller.
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    return split_lines(result.standard_output);
}

// Lets sscanf read a grouped number whole: %lld stops at the first comma, so "1,500,000" would be
// read as 1, while "1500000" is read in full.
std::string without_grouping(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ',') out += c;
    return out;
}

// One empire's figures, filled by json_nodes from an "E" line or by text_nodes from a box row, so
// that both sides can be compared field by field. Fields that could not be read keep their zeros
// and then differ from the other side's figures.
struct Empire {
    char slot = 0;
    long long regions = 0;
    double region_share = 0;
    long long net_worth = 0;  // the bulletin's in thousands
    double net_worth_share = 0;
    long long last_column = 0;  // the score (the bulletin's in thousands) or the net worth per region
};

// One node's box, with its empires in the order they were read. json_nodes leaves total_net_worth
// in full and total_unit at its default; only the printed side knows its unit, so
// expect_same_figures does the scaling.
struct Node {
    int number = 0;
    std::vector<Empire> empires;
    int players = 0;
    long long average_regions = 0;
    double average_share = 0;
    long long average_net_worth = 0;
    long long average_last_column = 0;
    long long total_regions = 0;
    long long total_net_worth = 0;  // the bulletin's in thousands or, with unit 'M', millions
    char total_unit = 'k';
    long long total_last_column = 0;
};

// The document's nodes with empires, their figures as the bulletin shows them.
std::vector<Node> json_nodes(const std::vector<std::string>& lines, bool score_column) {
    // The reads below follow the order of the print calls in kValidateAndFlatten; a figure added
    // or moved there must be moved here too, or values land in the wrong fields without an error.
    std::vector<Node> nodes;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        // An "N" line opens a node and the "E" lines after it belong to that node, until the next
        // "N". Nodes whose totals are null print no line at all, so they do not appear in the
        // result.
        if (kind == "N") {
            Node node;
            long long score = 0, per_region = 0, average_score = 0;
            in >> node.number >> node.players >> node.total_regions >> node.total_net_worth >> score >> per_region >>
                node.average_regions >> node.average_net_worth >> average_score >> node.average_share;
            // Integer division drops the remainder, as the comparison expects of the bulletin:
            // 333333 becomes 333 and 999999 becomes 999, not 1000.
            node.average_net_worth /= 1000;
            // The document has one net worth per region for a node, under its totals, so without
            // the score column the average row and the total row are both compared with that same
            // figure. With it, each row has a score of its own.
            node.average_last_column = score_column ? average_score / 1000 : per_region;
            node.total_last_column = score_column ? score / 1000 : per_region;
            nodes.push_back(node);
        } else if (kind == "E" && !nodes.empty()) {
            Empire empire;
            long long score = 0, per_region = 0;
            in >> empire.slot >> empire.regions >> empire.region_share >> empire.net_worth >> empire.net_worth_share >>
                score >> per_region;
            empire.net_worth /= 1000;
            empire.last_column = score_column ? score / 1000 : per_region;
            nodes.back().empires.push_back(empire);
        }
    }
    return nodes;
}

// The TEXT bulletin's boxes, read at their fixed columns: league text ends before them.
std::vector<Node> text_nodes(const std::string& bulletin) {
    std::vector<Node> nodes;
    for (std::string line : split_lines(bulletin)) {
        // The line end and a leading form feed are taken off first, because the tests below look
        // for their marks at the very start of the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '\f') line.erase(0, 1);
        if (line.rfind("+-[ ", 0) == 0) {
            Node node;
            // The node number stands between the last '#' before " ]" and that bracket. Searching
            // backwards from the bracket keeps a '#' within the title's name from being taken for
            // the number's: "+-[ Pier #9 #12 ]" gives 12.
            const std::size_t title_end = line.find(" ]");
            const std::size_t hash = line.rfind('#', title_end);
            node.number = std::stoi(line.substr(hash + 1, title_end - hash - 1));
            nodes.push_back(node);
            continue;
        }
        // Lines before the first box have no node to belong to. The length check must come before
        // substr(37), which throws when the line is shorter than that; a line of exactly 37 gives
        // an empty string.
        if (nodes.empty() || line.size() < 37) continue;
        const std::string figures = without_grouping(line.substr(37));
        Node& node = nodes.back();
        // An empire's row. The slot letter is the character after "| <", and the figures come from
        // column 37 on, so commas and digits in the text before that column are not read as
        // figures.
        if (line.rfind("| <", 0) == 0) {
            Empire empire;
            empire.slot = line[3];
            // "5,000 41.7% 800k 34.8% 160", its comma already gone, gives regions 5000, shares
            // 41.7 and 34.8, net worth 800 and last column 160. Each %% and the k must match a
            // real character; at a mismatch sscanf stops and the remaining fields keep their
            // zeros.
            std::sscanf(figures.c_str(), "%lld %lf%% %lldk %lf%% %lld", &empire.regions, &empire.region_share,
                        &empire.net_worth, &empire.net_worth_share, &empire.last_column);
            node.empires.push_back(empire);
        } else if (line.find("<-- Players") != std::string::npos) {
            // The count takes two columns; stoi skips a leading blank, so " 3" is 3.
            node.players = std::stoi(line.substr(2, 2));
            const std::string averages = without_grouping(line.substr(line.find("Avg:") + 4));
            double second_share = 0;
            // The second share is read only to get past it to the last column. The document has a
            // single average share, which is compared with the first one.
            std::sscanf(averages.c_str(), "%lld %lf%% %lldk %lf%% %lld", &node.average_regions, &node.average_share,
                        &node.average_net_worth, &second_share, &node.average_last_column);
        } else if (line.rfind("| Node Number: ", 0) == 0) {
            // The search for "Total:" starts at column 29, so the same word further left cannot be
            // taken for the label; 6 is the label's length.
            const std::string totals = without_grouping(line.substr(line.find("Total:", 29) + 6));
            // The unit is read as a character because it varies: "2300k" gives 2300 and 'k', "12M"
            // gives 12 and 'M'. The literal 100.0% must be there for the figures after it to be
            // read.
            std::sscanf(totals.c_str(), "%lld 100.0%% %lld%c 100.0%% %lld", &node.total_regions, &node.total_net_worth,
                        &node.total_unit, &node.total_last_column);
        }
    }
    return nodes;
}

// A share printed with one decimal is the document's within that rounding.
bool within_rounding(double document, double printed) { return std::fabs(document - printed) <= 0.0505; }

// Every box of the TEXT bulletin against the document's node of the same number; the
// document has a node with figures for each box and no other.
void expect_same_figures(const std::string& text_bulletin, const std::vector<std::string>& json_lines,
                         bool score_column) {
    const std::vector<Node> printed = text_nodes(text_bulletin);
    const std::vector<Node> document = json_nodes(json_lines, score_column);
    // Without this check two empty lists would agree and the test would pass having compared
    // nothing.
    ASSERT_FALSE(printed.empty());
    // Has to be an ASSERT: the loop uses one index for both lists. It ends only this function, not
    // the test that called it.
    ASSERT_EQ(printed.size(), document.size());
    // Nodes are paired by position and then checked by number, so the document must list its nodes
    // in the order of the boxes. The empires below are paired the same way and checked by slot.
    for (std::size_t n = 0; n < printed.size(); ++n) {
        const Node& p = printed[n];
        const Node& d = document[n];
        SCOPED_TRACE("node " + std::to_string(p.number));
        EXPECT_EQ(d.number, p.number);
        ASSERT_EQ(d.empires.size(), p.empires.size());
        for (std::size_t e = 0; e < p.empires.size(); ++e) {
            SCOPED_TRACE(std::string("slot ") + p.empires[e].slot);
            EXPECT_EQ(d.empires[e].slot, p.empires[e].slot);
            EXPECT_EQ(d.empires[e].regions, p.empires[e].regions);
            // The document's share has more digits than the printed one: 33.3333 against 33.3
            // passes, 33.36 against 33.3 is 0.06 away and fails.
            EXPECT_TRUE(within_rounding(d.empires[e].region_share, p.empires[e].region_share))
                << d.empires[e].region_share << " printed " << p.empires[e].region_share;
            EXPECT_EQ(d.empires[e].net_worth, p.empires[e].net_worth);
            EXPECT_TRUE(within_rounding(d.empires[e].net_worth_share, p.empires[e].net_worth_share))
                << d.empires[e].net_worth_share << " printed " << p.empires[e].net_worth_share;
            EXPECT_EQ(d.empires[e].last_column, p.empires[e].last_column);
        }
        EXPECT_EQ(d.players, p.players);
        EXPECT_EQ(d.average_regions, p.average_regions);
        EXPECT_TRUE(within_rounding(d.average_share, p.average_share));
        EXPECT_EQ(d.average_net_worth, p.average_net_worth);
        EXPECT_EQ(d.average_last_column, p.average_last_column);
        EXPECT_EQ(d.total_regions, p.total_regions);
        // The document's total is divided by the unit this box was printed with: 2300000 is 2300
        // with 'k' and 2 with 'M', the remainder dropped as in json_nodes.
        EXPECT_EQ(d.total_net_worth / (p.total_unit == 'M' ? 1000000 : 1000), p.total_net_worth);
        EXPECT_EQ(d.total_last_column, p.total_last_column);
    }
}

// Fixes the year and month for the whole file, so that the fixtures differ only by day and match
// the December 2026 dates given to run_on.
FixturePlanet planet_dated(int day, const std::vector<FixtureEmpire>& empires) {
    return testing::dated_planet(2026, 12, static_cast<std::uint16_t>(day), empires);
}

// Names with every character JSON must escape, control bytes and code page 437 glyphs.
League hostile_league() {
    League league;
    // Node 4 gets no planet data below. It has no box and no "N" line, yet its name must still
    // come out escaped in the document.
    league.nodes = {FixtureNode{3, "Back\\slash \"Quoted\"", "1:1/3\x1b[5m", "Caf\x82\t\x01", "\xB0\xDB", "5551212"},
                    FixtureNode{4, "Quiet\x1b]0;owned\x07", "1:1/4", "Oak Hill", "OH", "5551212"}};
    // The net worths test the cut to thousands as well: 333333, 1 and 999999 must show as 333, 0
    // and 999.
    league.planets[3] = planet_dated(
        22, {FixtureEmpire{"\"}], \"x\": {\\", 500, 7, 333333}, FixtureEmpire{"\r\n^END\x1b[31m\xDB\x7f", 20, 1, 1},
             FixtureEmpire{"</script><b>", 1, 3, 999999}});
    league.has_resource_dat = true;
    league.resource_lines = {"QuivenText TRUE", "QuivenJson TRUE"};
    return league;
}

// A league whose node list names nobody.
League empty_league() {
    League league;
    league.has_resource_dat = true;
    league.resource_lines = {"QuivenText TRUE", "QuivenJson TRUE"};
    return league;
}

// QuivenScore gives the bulletin its score column, so the case that uses this league must set
// score_column to true. The quoted value names the document, where TRUE leaves it at QUIVEN.JSON.
League full_league_with_json() {
    League league = testing::full_league(2026, 12, 20);
    league.has_resource_dat = true;
    league.resource_lines = {"QuivenText TRUE", "QuivenScore TRUE", "QuivenJson \"league.json\""};
    return league;
}

TEST(JsonFeedEndToEnd, TheDocumentIsValidAndHoldsTheTextBulletinsFigures) {
    SKIP_WITHOUT_VALIDATOR();
    // The score_column of a case must agree with its league's settings, since it chooses which of
    // the document's figures is held against the last printed column.
    const struct {
        const char* league;
        League (*make)();  // nullptr: the bundled sample league
        const char* json;
        const char* text;
        bool score_column;
    } cases[] = {
        {"sample", nullptr, "QUIVEN.JSON", "BRSCORES.TXT", false},
        {"full", full_league_with_json, "league.json", "QUIVEN.TXT", true},
        {"hostile", hostile_league, "QUIVEN.JSON", "QUIVEN.TXT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.league);
        ScratchDirectory league;
        if (c.make) {
            testing::write_league(league.path(), c.make());
        } else {
            testing::set_up_sample_league(league);
            // Added after the sample's own settings, so its bulletins keep the names they are
            // given there and the text is read from BRSCORES.TXT, not QUIVEN.TXT.
            league.write("RESOURCE.DAT", league.read("RESOURCE.DAT") + "QuivenJson TRUE\r\n");
        }
        const ProgramResult result = run_on(league, "2026-12-22");
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        expect_same_figures(league.read(c.text), validated_figures(league, c.json), c.score_column);
        // The log line names the document among the files written.
        EXPECT_TRUE(contains(result.standard_output, c.json)) << result.standard_output;
        // A raw escape byte must not reach the document; the hostile league has several in its
        // names.
        EXPECT_FALSE(contains(league.read(c.json), "\x1b"));
    }
}

TEST(JsonFeedEndToEnd, HostileNamesAreEscapedAndShownAsTheBulletinsShowThem) {
    SKIP_WITHOUT_VALIDATOR();
    ScratchDirectory league;
    testing::write_league(league.path(), hostile_league());
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const std::string json = league.read("QUIVEN.JSON");
    for (const char* piece : {
             "\"name\": \"Back\\\\slash \\\"Quoted\\\"\"",
             "\"city\": \"Caf\xC3\xA9??\"",
             "\"state\": \"\xE2\x96\x91\xE2\x96\x88\"",
             "\"address\": \"1:1/3?[5m\"",
             "\"name\": \"\\\"}], \\\"x\\\": {\\\\\"",
             "\"name\": \"??^END?[31m\xE2\x96\x88?\"",
             "\"name\": \"</script><b>\"",
             "\"name\": \"Quiet?]0;owned?\"",
         }) {
        EXPECT_TRUE(contains(json, piece)) << piece << "\n" << json;
    }
    // Called for its own check: the pieces above show that the names are there, this that the
    // document around them is still well formed.
    validated_figures(league);
}

TEST(JsonFeedEndToEnd, AnEmptyLeagueIsAValidDocumentWithEmptyLists) {
    SKIP_WITHOUT_VALIDATOR();
    ScratchDirectory league;
    testing::write_league(league.path(), empty_league());
    const ProgramResult result = run_on(league, "2026-12-22");
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    // No figures is the right answer here, and expect_same_figures cannot be used because it
    // refuses a bulletin without boxes. A failed validation also gives no lines, but is reported
    // inside validated_figures.
    EXPECT_TRUE(validated_figures(league).empty());
    const std::string json = league.read("QUIVEN.JSON");
    for (const char* piece : {"\"nodes\": [],", "\"movement\": null,", "\"empires\": [],", "\"home_node\": null,"}) {
        EXPECT_TRUE(contains(json, piece)) << piece << "\n" << json;
    }
}

// Nodes 1, 2 and 5, node 5 without data; node 2 sends nothing new after the 20th.
League two_night_league(int node_one_day, std::uint32_t borealis_net_worth, std::vector<std::string> resource_lines) {
    League league;
    league.nodes = {FixtureNode{1, "North Star", "1:261/1", "Duluth", "MN", "5551212"},
                    FixtureNode{2, "Oak", "1:261/2", "Ames", "IA", "5551212"},
                    FixtureNode{5, "River Bend", "1:261/5", "Cairo", "IL", "5551212"}};
    // Borealis is in slot A. On the 22nd the newcomer takes slot B, so that night has an empire
    // the history does not know.
    std::vector<FixtureEmpire> node_one = {FixtureEmpire{"Borealis", 5000, 40, borealis_net_worth}};
    if (node_one_day == 22) node_one.push_back(FixtureEmpire{"Newcomer", 10, 3, 900});
    league.planets[1] = planet_dated(node_one_day, node_one);
    league.planets[2] = planet_dated(20, {FixtureEmpire{"Smith", 7000, 60, 1500000}});
    // Node 2's own address, which makes it the home node: the tests expect "home_node": 2 and
    // "home": true for it.
    league.host.network_address = "1:261/2";
    league.has_resource_dat = true;
    league.resource_lines = std::move(resource_lines);
    return league;
}

TEST(JsonFeedEndToEnd, WithAHistoryTheSecondNightShowsHowTheLeagueMovedAndWithoutItNoMovementAtAll) {
    SKIP_WITHOUT_VALIDATOR();
    const std::vector<std::string> with_history = {"QuivenText TRUE", "QuivenHistory TRUE", "QuivenJson TRUE"};
    ScratchDirectory league;
    testing::write_league(league.path(), two_night_league(21, 800000, with_history));
    // This run leaves the history that the second night is compared with, so both nights must run
    // in the same directory and in this order.
    ASSERT_EQ(run_on(league, "2026-12-21").exit_status, 0);
    validated_figures(league);
    const std::string first = league.read("QUIVEN.JSON");
    // With no earlier night on record, even the first-placed empire is new and its changes are
    // null. Smith leads with 1500000 against 800000. Node 2 is not yet silent, though its data is
    // a day old.
    for (const char* piece : {
             "\"movement\": {\"earlier_date\": null, \"season_start\": \"2026-12-21\", \"silent_nodes\": "
             "[{\"node\": 5, \"nights\": 1}]},",
             "{\"place\": 1, \"node\": 2, \"slot\": \"A\", \"name\": \"Smith\", \"net_worth\": 1500000, "
             "\"stale\": false, \"home\": true, \"movement\": {\"new\": true, \"earlier_place\": null, "
             "\"net_worth_change\": null}}",
             "\"home_node\": 2,",
             "\"generated\": \"2026-12-21T",
         }) {
        EXPECT_TRUE(contains(first, piece)) << piece << "\n" << first;
    }

    // The 22nd: Borealis overtakes Smith, a newcomer arrives, node 2 sends nothing new.
    testing::write_league(league.path(), two_night_league(22, 2000000, with_history));
    const ProgramResult second_night = run_on(league, "2026-12-22");
    ASSERT_EQ(second_night.exit_status, 0) << second_night.standard_error;
    expect_same_figures(league.read("QUIVEN.TXT"), validated_figures(league), false);
    const std::string second = league.read("QUIVEN.JSON");
    // Borealis moves from place 2 to 1 and gains 2000000 - 800000 = 1200000; Smith drops to 2 with
    // a change of 0, which is not the null of a newcomer. Node 1's total is 2000000 + 900 =
    // 2000900.
    for (const char* piece : {
             // The longest silent first: node 5 has never sent data, node 2 nothing new tonight.
             "\"movement\": {\"earlier_date\": \"2026-12-21\", \"season_start\": \"2026-12-21\", \"silent_nodes\": "
             "[{\"node\": 5, \"nights\": 2}, {\"node\": 2, \"nights\": 1}]},",
             "{\"place\": 1, \"node\": 1, \"slot\": \"A\", \"name\": \"Borealis\", \"net_worth\": 2000000, "
             "\"stale\": false, \"home\": false, \"movement\": {\"new\": false, \"earlier_place\": 2, "
             "\"net_worth_change\": 1200000}}",
             "{\"place\": 2, \"node\": 2, \"slot\": \"A\", \"name\": \"Smith\", \"net_worth\": 1500000, "
             "\"stale\": false, \"home\": true, \"movement\": {\"new\": false, \"earlier_place\": 1, "
             "\"net_worth_change\": 0}}",
             "{\"place\": 3, \"node\": 1, \"slot\": \"B\", \"name\": \"Newcomer\", \"net_worth\": 900, "
             "\"stale\": false, \"home\": false, \"movement\": {\"new\": true, \"earlier_place\": null, "
             "\"net_worth_change\": null}}",
             "{\"place\": 1, \"node\": 1, \"name\": \"North Star\", \"net_worth\": 2000900, \"silent\": false, "
             "\"stale\": false, \"home\": false}",
             "{\"place\": 2, \"node\": 2, \"name\": \"Oak\", \"net_worth\": 1500000, \"silent\": true, "
             "\"stale\": false, \"home\": true}",
             "{\"place\": 3, \"node\": 5, \"name\": \"River Bend\", \"net_worth\": 0, \"silent\": true, "
             "\"stale\": false, \"home\": false}",
         }) {
        EXPECT_TRUE(contains(second, piece)) << piece << "\n" << second;
    }

    // The same night without a history: no movement is made up.
    ScratchDirectory without;
    // The same league data as the second night, in a fresh directory so that no earlier history
    // can be found.
    testing::write_league(without.path(), two_night_league(22, 2000000, {"QuivenText TRUE", "QuivenJson TRUE"}));
    ASSERT_EQ(run_on(without, "2026-12-22").exit_status, 0);
    validated_figures(without);
    const std::string plain = without.read("QUIVEN.JSON");
    EXPECT_TRUE(contains(plain, "\"movement\": null,")) << plain;
    // The keys of the movement must be missing altogether, and even node 5, which has no data, is
    // not called silent: that is judged from the history.
    EXPECT_FALSE(contains(plain, "\"new\"")) << plain;
    EXPECT_FALSE(contains(plain, "\"silent\": true")) << plain;
    EXPECT_FALSE(without.exists("QUIVEN.DB"));
    // The bulletins are the bytes of a run without the document.
    ScratchDirectory bare;
    // Differs from the run before only by the QuivenJson line, so a difference in either bulletin
    // would come from writing the document.
    testing::write_league(bare.path(), two_night_league(22, 2000000, {"QuivenText TRUE"}));
    ASSERT_EQ(run_on(bare, "2026-12-22").exit_status, 0);
    EXPECT_EQ(without.read("QUIVEN.TXT"), bare.read("QUIVEN.TXT"));
    EXPECT_EQ(without.read("QUIVEN.ANS"), bare.read("QUIVEN.ANS"));
}

TEST(JsonFeedEndToEnd, ADocumentThatCannotBeWrittenLeavesTheOneBeforeAndTheBulletins) {
    ScratchDirectory league;
    testing::write_league(league.path(), two_night_league(21, 800000, {"QuivenJson TRUE"}));
    // Text that no run would write, so finding it afterwards proves that the file was not touched.
    league.write("QUIVEN.JSON", "yesterday's document\r\n");
    // The ANSI bulletin takes the first write, the document the second.
    const ProgramResult result = run_on(league, "2026-12-21", "write:2");
    // The third argument of run_on makes the second write fail. The bulletin is complete by then
    // and stays, while the run still reports the failure by its exit status.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(contains(result.standard_error, "Can't write QUIVEN.JSON")) << result.standard_error;
    EXPECT_EQ(league.read("QUIVEN.JSON"), "yesterday's document\r\n");
    EXPECT_TRUE(league.exists("QUIVEN.ANS"));
    // The whole directory is compared, so a partly written or temporary file left behind would
    // fail the test too. There is no QUIVEN.TXT because these settings do not ask for it.
    EXPECT_EQ(testing::entries_of(league.path()),
              (std::set<std::string>{"BBS.CFG", "BRNODES.DAT", "DATA", "QUIVEN.ANS", "QUIVEN.JSON", "RESOURCE.DAT"}));
}

}  // namespace
}  // namespace quiven
