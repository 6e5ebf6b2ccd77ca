// The web page's standings and charts end to end: nights in a row with the history, the same
// rows and figures as the standings bulletin's, "new", a climber and the boards gone silent,
// each chart's points from the stored totals, and a failed history that still leaves tonight's
// page, without the history's parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "history/history_test_support.h"
#include "testing/bulletin_sections.h"
#include "testing/league_fixture.h"
#include "testing/page_markup.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::League;
using quiven::testing::ProgramResult;
using quiven::testing::run_on;
using quiven::testing::ScratchDirectory;
using quiven::testing::text_of_markup;
using quiven::testing::utf8_of_cp437;

using Row = std::vector<std::string>;
using Table = std::vector<Row>;

const std::vector<std::string> kAllOn = {"QuivenText TRUE", "QuivenHistory TRUE", "QuivenStandings TRUE",
                                         "QuivenHtml TRUE"};

// The moving league, with markup, quotes and a control byte in node 2's names.
League small_league(int node_one_day, std::uint32_t borealis_net_worth,
                    const std::vector<std::string>& resource_lines = kAllOn) {
    return testing::moving_league(node_one_day, borealis_net_worth, testing::kMarkupNames, resource_lines);
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The standings bulletin's tables, by their headings: each row's columns (rank, move, name,
// node, net worth, change), the move as the page says it in words.
std::map<std::string, Table> bulletin_tables(const std::string& bulletin) {
    std::map<std::string, Table> tables;
    std::string heading;
    const std::regex row(R"(^\| +[0-9]+  .*\|$)");
    const std::regex section(R"(^\| ((The|Boards|New) [^|]*?) +\|$)");
    for (const std::string& cp437_line : testing::split_lines(std::regex_replace(bulletin, std::regex("\r"), ""))) {
        std::smatch match;
        if (std::regex_match(cp437_line, match, section)) {
            heading = match[1];
            continue;
        }
        if (!std::regex_match(cp437_line, row) || cp437_line.size() != 79 || heading.rfind("Boards", 0) == 0) continue;
        std::string move = trimmed(cp437_line.substr(9, 5));
        if (move == "=") {
            move = "same";
        } else if (move[0] == '+') {
            move = "\xE2\x96\xB2 up " + move.substr(1);
        } else if (move[0] == '-') {
            move = "\xE2\x96\xBC down " + move.substr(1);
        }
        // The page says in words what the mark beside the name says; its home mark is the page's own.
        const std::string stale = cp437_line[45] == '!' ? " (stale)" : "";
        tables[heading].push_back(Row{
            trimmed(cp437_line.substr(2, 5)), move, utf8_of_cp437(trimmed(cp437_line.substr(15, 30))) + stale,
            trimmed(cp437_line.substr(47, 4)), trimmed(cp437_line.substr(52, 12)), trimmed(cp437_line.substr(65, 12))});
    }
    return tables;
}

// The section "League standings" of the page, or "".
std::string standings_of(const std::string& page) {
    const std::size_t start = page.find("<section id=\"standings\"");
    return start == std::string::npos ? "" : page.substr(start, page.find("</section>", start) - start);
}

// The standings' tables by caption, each body row's cells as text (the board's own rows too).
std::map<std::string, Table> page_tables(const std::string& standings) {
    std::map<std::string, Table> tables;
    const std::regex table("<caption>([^<]*)</caption>[^]*?<tbody>\n([^]*?)</tbody>");
    for (auto at = std::sregex_iterator(standings.begin(), standings.end(), table); at != std::sregex_iterator();
         ++at) {
        Table& rows = tables[text_of_markup((*at)[1])];
        for (const std::string& line : testing::split_lines((*at)[2])) {
            const std::size_t row_end = line.find("><td>");
            if (line.rfind("<tr", 0) != 0 || row_end == std::string::npos) continue;
            Row cells;
            const std::string body = line.substr(row_end + 1);
            for (std::size_t cell = body.find("<td"); cell != std::string::npos;) {
                const std::size_t content = body.find('>', cell) + 1;
                const std::size_t next = body.find("<td", content);
                cells.push_back(
                    text_of_markup(body.substr(content, next == std::string::npos ? next : next - content)));
                cell = next;
            }
            rows.push_back(cells);
        }
    }
    return tables;
}

// The page's tables are the bulletin's, row for row, under the same headings; the page's node
// cell starts with the bulletin's node number (its name and the board's mark follow it).
void expect_page_standings_are_the_bulletins(const std::string& page, const std::string& bulletin) {
    const auto expected = bulletin_tables(bulletin);
    auto shown = page_tables(standings_of(page));
    for (auto& [caption, rows] : shown) {
        for (Row& row : rows) {
            if (row.size() > 3) row[3] = row[3].substr(0, row[3].find(' '));
        }
    }
    const std::map<std::string, std::string> caption_of = {
        {"The League's Top 25 Empires", "The league's top 25 empires"},
        {"The Nodes by Total Net Worth", "The nodes by total net worth"},
        {"The Night's Biggest Gainers", "The night's biggest gainers"},
        {"The Night's Biggest Losers", "The night's biggest losers"},
        {"New in the League", "New in the league"}};
    std::size_t tables = 0;
    for (const auto& [heading, rows] : expected) {
        SCOPED_TRACE(heading);
        const auto table = shown.find(caption_of.at(heading));
        ASSERT_TRUE(table != shown.end());
        EXPECT_EQ(table->second, rows);
        ++tables;
    }
    EXPECT_EQ(shown.size(), tables) << "no table of the page's that the bulletin has not";
}

// The node's section's chart: its points, and its words.
struct Chart {
    std::vector<std::pair<int, int>> points;
    std::string words;
};

Chart chart_of(const std::string& page, int node) {
    const std::size_t section = page.find("<section id=\"node-" + std::to_string(node) + "\"");
    const std::size_t end = page.find("</section>", section);
    const std::string markup = page.substr(section, end - section);
    Chart chart;
    std::smatch match;
    if (std::regex_search(markup, match, std::regex("<path d=\"([ML0-9,]*)\"/>"))) {
        const std::string points = match[1];
        const std::regex point("([0-9]+),([0-9]+)");
        for (auto at = std::sregex_iterator(points.begin(), points.end(), point); at != std::sregex_iterator(); ++at) {
            chart.points.emplace_back(std::stoi((*at)[1]), std::stoi((*at)[2]));
        }
    }
    if (std::regex_search(markup, match, std::regex("<p class=tr>([^<]*)</p>"))) chart.words = match[1];
    return chart;
}

// The node's total net worth on each stored night, oldest first.
std::vector<long long> stored_totals(const ScratchDirectory& league, int node) {
    std::vector<long long> totals;
    for (const std::string& total : testing::query_rows(
             league.file("QUIVEN.DB"),
             "SELECT coalesce(sum(f.net_worth), 0) FROM nodes n JOIN snapshots s ON s.id = n.snapshot_id"
             " LEFT JOIN empire_nights f ON f.snapshot_id = n.snapshot_id"
             " AND f.empire_id IN (SELECT id FROM empires WHERE node = n.number)"
             " WHERE n.number = " +
                 std::to_string(node) + " GROUP BY s.id ORDER BY s.run_date")) {
        totals.push_back(std::stoll(total));
    }
    return totals;
}

// The chart of 300 by 60: the league's nights at even steps from 60 to 296 (every node was in on
// each), its scale from 0 at 54 to the highest total at 6.
void expect_chart_of_the_stored_totals(const ScratchDirectory& league, const std::string& page, int node) {
    SCOPED_TRACE("node " + std::to_string(node));
    const std::vector<long long> totals = stored_totals(league, node);
    const Chart chart = chart_of(page, node);
    ASSERT_EQ(chart.points.size(), totals.size());
    const long long highest = *std::max_element(totals.begin(), totals.end());
    for (std::size_t i = 0; i < totals.size(); ++i) {
        EXPECT_EQ(chart.points[i].first, 60 + static_cast<int>(i) * 236 / static_cast<int>(totals.size() - 1));
        const int y = highest == 0 ? 54
                                   : 6 + static_cast<int>(std::lround(static_cast<double>(highest - totals[i]) /
                                                                      static_cast<double>(highest) * 48));
        EXPECT_EQ(chart.points[i].second, y) << totals[i];
    }
}

TEST(PageStandingsEndToEnd, NightsInARowShowTheStandingsBulletinsRowsAndEachNodesTrend) {
    ScratchDirectory league;
    write_league(league.path(), small_league(21, 800000));
    ASSERT_EQ(run_on(league, "2026-12-21").exit_status, 0);
    std::string page = league.read("QUIVEN.HTM");
    std::string standings = standings_of(page);
    ASSERT_NE(standings, "");
    EXPECT_LT(page.find("<section id=\"standings\""), page.find("<nav")) << "after the legend, before the index";
    EXPECT_TRUE(contains(standings, "<p>First night in the history: every empire is new.</p>"));
    expect_page_standings_are_the_bulletins(page, league.read("STANDINGS.TXT"));
    EXPECT_EQ(page_tables(standings)["The league's top 25 empires"][0],
              (Row{"1", "new", "<b>Smith</b> & \"Jones\"?", "2 Caf\xC3\xA9 <Oak> (this board)", "1,500k", "new"}));
    EXPECT_TRUE(contains(standings, "<tr class=me><td>1<td>new<td class=x>&lt;b&gt;Smith"));
    // Node 5 has never sent data: silent from the first night.
    EXPECT_TRUE(contains(standings,
                         "<h3>Boards gone silent</h3>\n<ul>\n<li><a href=\"#node-5\">5 River Bend</a>: no data"
                         " sent, silent 1 night</li>\n</ul>"));
    EXPECT_EQ(
        chart_of(page, 1).words,
        "Total net worth over 1 night: 1,700k on 12/21/26. The scale runs from 0 at the foot to 1,700k at the top.");

    // The 22nd: Borealis climbs past Smith Jones, whose node sent nothing new, as node 5 did
    // not; the 23rd: Borealis falls back, node 5 sends nothing still.
    write_league(league.path(), small_league(22, 2000000));
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    page = league.read("QUIVEN.HTM");
    standings = standings_of(page);
    expect_page_standings_are_the_bulletins(page, league.read("STANDINGS.TXT"));
    auto tables = page_tables(standings);
    EXPECT_EQ(tables["The league's top 25 empires"][0],
              (Row{"1", "\xE2\x96\xB2 up 2", "Borealis", "1 North Star", "2,000k", "+1,200k"}));
    EXPECT_EQ(tables["The league's top 25 empires"][3], (Row{"4", "new", "Newcomer", "1 North Star", "50k", "new"}));
    EXPECT_EQ(tables["The nodes by total net worth"][0], (Row{"1", "same", "North Star", "1", "2,950k", "+1,250k"}));
    EXPECT_TRUE(contains(standings, "<p>Movement since <time datetime=\"2026-12-21\">12/21/26</time>"));
    EXPECT_TRUE(contains(standings,
                         "<td class=up><span aria-hidden=\"true\">\xE2\x96\xB2</span> up 2<td class=x>"
                         "Borealis"));
    EXPECT_TRUE(contains(standings, "<td class=dn><span aria-hidden=\"true\">\xE2\x96\xBC</span> down 1"));
    // The longest silent first.
    EXPECT_TRUE(contains(standings,
                         "<li><a href=\"#node-5\">5 River Bend</a>: no data sent, silent 2 nights</li>\n"
                         "<li><a href=\"#node-2\">2 Caf\xC3\xA9 &lt;Oak&gt;</a>: last data "
                         "<time datetime=\"2026-12-20\">12/20/26</time>, silent 1 night</li>"));
    EXPECT_TRUE(contains(standings, "<p>No empire lost tonight.</p>"));

    write_league(league.path(), small_league(23, 1000000));
    ASSERT_EQ(run_on(league, "2026-12-23").exit_status, 0);
    page = league.read("QUIVEN.HTM");
    expect_page_standings_are_the_bulletins(page, league.read("STANDINGS.TXT"));
    tables = page_tables(standings_of(page));
    EXPECT_EQ(tables["The night's biggest losers"],
              (Table{{"1", "2", "Borealis", "1 North Star", "1,000k", "-1,000k"}}));
    for (const int node : {1, 2, 5}) expect_chart_of_the_stored_totals(league, page, node);
    EXPECT_EQ(chart_of(page, 1).words,
              "Total net worth over 3 nights: 1,700k on 12/21/26 at first, 1,950k on 12/23/26 at last; "
              "highest 2,950k on 12/22/26 (the filled ring), lowest 1,700k on 12/21/26 (the open ring). The scale "
              "runs from 0 at the foot to 2,950k at the top.");
    // Every league text is escaped: no markup of the league's reaches the page.
    EXPECT_FALSE(contains(page, "<b>Smith"));
    EXPECT_FALSE(contains(page, "<Oak>"));
    EXPECT_FALSE(contains(page, "\x01"));
}

// A game reset starts a season: from that night on, each node's chart draws the season's nights
// alone.
TEST(PageStandingsEndToEnd, TheChartsShowTheCurrentSeasonOnly) {
    ScratchDirectory league;
    for (const int day : {20, 21}) {
        write_league(league.path(), small_league(day, 800000));
        ASSERT_EQ(run_on(league, "2026-12-" + std::to_string(day)).exit_status, 0);
    }
    // Every empire is new on the 22nd: a reset game.
    for (const int day : {22, 23}) {
        League reset = small_league(day, 700000);
        for (auto& [number, planet] : reset.planets) {
            for (testing::FixtureEmpire& empire : planet.slots) empire.name = "Reborn " + empire.name;
        }
        write_league(league.path(), reset);
        ASSERT_EQ(run_on(league, "2026-12-" + std::to_string(day)).exit_status, 0);
        const std::string page = league.read("QUIVEN.HTM");
        SCOPED_TRACE(day);
        if (day == 22) {
            EXPECT_TRUE(contains(standings_of(page), "New season: every empire is new")) << standings_of(page);
            EXPECT_EQ(chart_of(page, 1).words,
                      "Total net worth over 1 night: 1,650k on 12/22/26. The scale runs from 0 at the foot to 1,650k "
                      "at the top.");
        } else {
            EXPECT_EQ(chart_of(page, 1).points.size(), 2u);
            EXPECT_TRUE(contains(chart_of(page, 1).words, "Total net worth over 2 nights: 1,650k on 12/22/26 at first"))
                << chart_of(page, 1).words;
        }
    }
}

// Nodes 4, 2 and 7 in the node list's order; nodes 4 and 2 hold one empire each of equal net
// worth, so that their totals and their changes are equal.
League tied_league(int day, std::uint32_t tied_net_worth, std::uint32_t cedar_net_worth) {
    League league;
    league.nodes = {testing::FixtureNode{4, "Fourth Board", "1:261/4", "Ames", "IA", "5551212"},
                    testing::FixtureNode{2, "Second Board", "1:261/2", "Ames", "IA", "5551212"},
                    testing::FixtureNode{7, "Seventh Board", "1:261/7", "Ames", "IA", "5551212"}};
    const auto dated = [day](const std::vector<testing::FixtureEmpire>& empires) {
        return testing::dated_planet(2026, 12, static_cast<std::uint16_t>(day), empires);
    };
    league.planets[4] = dated({{"Alder", 100, 10, tied_net_worth}});
    league.planets[2] = dated({{"Birch", 100, 10, tied_net_worth}});
    league.planets[7] = dated({{"Cedar", 100, 10, cedar_net_worth}, {"Dogwood", 100, 10, 300000}});
    league.host.network_address = "1:261/2";
    league.has_resource_dat = true;
    league.resource_lines = kAllOn;
    league.resource_lines.push_back("QuivenJson TRUE");
    return league;
}

// Column column of each row of a table.
std::vector<std::string> column_of(const Table& rows, std::size_t column) {
    std::vector<std::string> cells;
    for (const Row& row : rows) cells.push_back(row.at(column));
    return cells;
}

// Equal totals and equal changes go by node number in the node standings, and equal changes
// by league place among the gainers, alike in the standings bulletin, the page and the JSON.
TEST(PageStandingsEndToEnd, TiesGoTheSameWayInTheBulletinThePageAndTheJson) {
    ScratchDirectory league;
    write_league(league.path(), tied_league(21, 1000000, 500000));
    ASSERT_EQ(run_on(league, "2026-12-21").exit_status, 0);
    write_league(league.path(), tied_league(22, 1200000, 600000));
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const std::string bulletin = league.read("STANDINGS.TXT");
    expect_page_standings_are_the_bulletins(league.read("QUIVEN.HTM"), bulletin);
    auto tables = bulletin_tables(bulletin);
    const Table& nodes = tables["The Nodes by Total Net Worth"];
    EXPECT_EQ(column_of(nodes, 3), (std::vector<std::string>{"2", "4", "7"}));
    EXPECT_EQ(column_of(nodes, 5), (std::vector<std::string>{"+200k", "+200k", "+100k"}));
    EXPECT_EQ(column_of(nodes, 4), (std::vector<std::string>{"1,200k", "1,200k", "900k"}));
    const Table& gainers = tables["The Night's Biggest Gainers"];
    EXPECT_EQ(column_of(gainers, 2), (std::vector<std::string>{"Birch", "Alder", "Cedar"}));
    EXPECT_EQ(column_of(gainers, 5), (std::vector<std::string>{"+200k", "+200k", "+100k"}));
    EXPECT_EQ(column_of(tables["The League's Top 25 Empires"], 2),
              (std::vector<std::string>{"Birch", "Alder", "Cedar", "Dogwood"}));

    // The JSON's node standings, in their order.
    const std::string json = league.read("QUIVEN.JSON");
    std::vector<std::string> json_nodes;
    const std::regex node_place(R"(\{"place": [0-9]+, "node": ([0-9]+), "name": )");
    for (auto at = std::sregex_iterator(json.begin(), json.end(), node_place); at != std::sregex_iterator(); ++at) {
        json_nodes.push_back((*at)[1]);
    }
    EXPECT_EQ(json_nodes, column_of(nodes, 3));
}

// A history that cannot be written costs the run, not tonight's page: the page is the one a
// run without a history writes (tonight's places, no chart), in its place before the run ends
// with the history's failure.
TEST(PageStandingsEndToEnd, AFailedHistoryStillLeavesTonightsPageWithoutTheHistorysParts) {
    ScratchDirectory league;
    write_league(league.path(), small_league(22, 2000000, {"QuivenHtml TRUE", "QuivenHistory TRUE"}));
    league.write("QUIVEN.DB", std::string(5000, 'x'));
    const ProgramResult result = run_on(league, "2026-12-22");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't write QUIVEN.DB: file is not a database\n");
    const auto lines = testing::split_lines(result.standard_output);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(contains(lines.back(), "stopped: Can't write QUIVEN.DB: file is not a database; wrote QUIVEN.ANS (") &&
                contains(lines.back(), "QUIVEN.HTM ("))
        << lines.back();

    ScratchDirectory without_history;
    write_league(without_history.path(), small_league(22, 2000000, {"QuivenHtml TRUE"}));
    ASSERT_EQ(run_on(without_history, "2026-12-22").exit_status, 0);
    const std::string page = league.read("QUIVEN.HTM");
    EXPECT_TRUE(page == without_history.read("QUIVEN.HTM"));
    EXPECT_TRUE(contains(standings_of(page), "<p>Tonight&#39;s places."));
    EXPECT_FALSE(contains(page, "<svg"));
    EXPECT_EQ(league.read("QUIVEN.DB"), std::string(5000, 'x'));
}

}  // namespace
}  // namespace quiven
