/*
 * Checks the HTML of the standings section against literal text. TwoNodes builds a league of two
 * nodes in memory, its planet records encoded to bytes and decoded again, and its movement either
 * that of a first night or overwritten by hand with last night's figures. Each test may alter that
 * league, then calls standings(), which writes the section through a TextSink over a fixed buffer
 * and returns it as a string. The tests cover a first night, a run without a history, signs and
 * moves, an odd date and a sink too small.
 */
#include "bulletin/page_standings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "bulletin/bulletin_test_support.h"
#include "history/history_test_support.h"
#include "testing/league_fixture.h"

namespace quiven {
namespace {

using testing::make_node;
using testing::make_snapshot;
using testing::set_empire;
using testing::TestNode;

// Node 3, whose one empire's name holds markup, and node 4 without data; last night's figures
// when there was one.
struct TwoNodes {
    std::unique_ptr<NodeTable> nodes = std::make_unique<NodeTable>();
    std::unique_ptr<PlanetFile> planet_file = std::make_unique<PlanetFile>();
    std::unique_ptr<LeagueSnapshot> snapshot;
    std::unique_ptr<LeagueMovement> movement = std::make_unique<LeagueMovement>();

    // Both forms start from the first-night movement; with_last_night then overwrites the fields
    // that an earlier night would change.
    explicit TwoNodes(bool with_last_night) {
        *nodes = NodeTable{};
        *planet_file = PlanetFile{};
        // The node table is indexed by node number less one, so node 3 sits in entries[2]. Its
        // quotes must come out as &quot; in the page.
        nodes->entries[2] = make_node(3, "Harbor \"Lights\"", "1:261/3");
        nodes->entries[3] = make_node(4, "Quiet Cove", "1:261/4");
        PlanetRecord harbor{};
        harbor.year = 2026, harbor.month = 12, harbor.day = 24;
        set_empire(harbor, 1, "<script>&", 120, 2500000, 45678);
        // The second record is left all zero: its year of 0 is what marks node 4 as having sent no
        // data.
        const std::string bytes = testing::encode_planet_record(harbor) + testing::encode_planet_record(PlanetRecord{});
        // Records lie in the file by node number less one, so the pair starts at record 2 and
        // fills the places of nodes 3 and 4. The size below counts four records, the first two of
        // them empty.
        std::memcpy(planet_file->bytes + 2 * kPlanetRecordSize, bytes.data(), bytes.size());
        planet_file->size = 4 * kPlanetRecordSize;
        // Decoding works from the bytes and size, so it has to follow both.
        decode_planet_records(*planet_file);
        // Must agree with the planet file above: the same nodes, date, empire name and net worth,
        // since places come from the movement made from this snapshot.
        snapshot =
            make_snapshot(CalendarDate{2026, 12, 25},
                          {TestNode{3, {2026, 12, 24}, {{'B', "<script>&", 2500000}}}, TestNode{4, {0, 0, 0}, {}}});
        movement_without_history(*snapshot, *movement);
        if (!with_last_night) return;
        movement->has_earlier = true;
        movement->earlier_date = CalendarDate{2026, 12, 24};
        // These indexes are positions in tonight's lists, not node numbers or empire letters: node
        // 3 is 0, node 4 is 1, and the empire lettered 'B' is [0][0]. The empire stays in place 1
        // with a change of -999.
        movement->empires[0][0] = EmpireMovement{false, 1, 1, -999};
        // Place 1 from 2, then place 2 from 1: the nodes swap, giving one row that moves up and
        // one that moves down.
        movement->nodes[0] = NodeMovement{false, 1, 2, 2500000, -999};
        movement->nodes[1] = NodeMovement{false, 2, 1, 0, 0};
        movement->silent[1] = true;
        movement->silent_nights[1] = 4;
    }
    // home is the board's own node's number, 0 for none.
    StandingsContext context(bool has_history, int home) {
        // The number becomes a table index: 3 gives 2, and 0 gives -1, which matches no node.
        return {testing::night_of(*nodes, planet_file.get(), {2026, 12, 25}, home - 1), *movement, has_history};
    }
};

// The capacity may not exceed the 64 KiB buffer, which the sink is told nothing about.
std::string standings(TwoNodes& league, std::size_t capacity = 64 * 1024, bool has_history = true, int home = 0) {
    // Shared by every call, so the text is copied into a string before the next call overwrites
    // it.
    static char memory[64 * 1024];
    TextSink out = text_sink_over(memory, capacity);
    write_page_standings(out, league.context(has_history, home));
    // An overflow keeps whatever bytes remain after the prefix, so a partly written section would
    // show in a failed comparison.
    return out.overflowed ? "(overflowed)" + std::string(out.bytes, out.length) : std::string(out.bytes, out.length);
}

// A board that has never sent data is silent from the first night on. The node's number is its
// link, never empty, with its name beside it; the board's own rows are marked.
TEST(PageStandingsTest, TheFirstNightHasNoMoversAndOnlyTheBoardWithoutDataSilent) {
    TwoNodes league(false);
    EXPECT_EQ(standings(league, 64 * 1024, true, 3),
              "<section id=\"standings\" aria-labelledby=\"h-standings\">\n"
              "<h2 id=\"h-standings\">League standings</h2>\n"
              "<p>First night in the history: every empire is new.</p>\n"
              "<table class=st>\n<caption>The league&#39;s top 25 empires</caption>\n"
              "<thead><tr><th scope=col>Rank<th scope=col>Move<th scope=col>Empire<th scope=col>Node"
              "<th scope=col>Net worth<th scope=col>Change</thead>\n<tbody>\n"
              "<tr class=me><td>1<td>new<td class=x>&lt;script&gt;&amp;<td class=x><a href=\"#node-3\">3</a> "
              "Harbor &quot;Lights&quot; (this board)<td>2,500k<td>new\n"
              "</tbody>\n</table>\n"
              "<table class=st>\n<caption>The nodes by total net worth</caption>\n"
              "<thead><tr><th scope=col>Rank<th scope=col>Move<th scope=col>Node name<th scope=col>Node"
              "<th scope=col>Net worth<th scope=col>Change</thead>\n<tbody>\n"
              "<tr class=me><td>1<td>new<td class=x>Harbor &quot;Lights&quot;<td class=x><a href=\"#node-3\">3</a>"
              " (this board)<td>2,500k<td>new\n"
              "<tr><td>2<td>new<td class=x>Quiet Cove<td class=x><a href=\"#node-4\">4</a><td>0k<td>new\n"
              "</tbody>\n</table>\n"
              "<h3>Boards gone silent</h3>\n<ul>\n<li><a href=\"#node-4\">4 Quiet Cove</a>: no data sent, silent 1 "
              "night</li>\n</ul>\n"
              "</section>\n");
}

// Without a history, tonight's places alone: no move, no change, no movers or silent boards. A
// node without a name keeps a link that says its number.
TEST(PageStandingsTest, WithoutAHistoryTonightsPlacesAlone) {
    TwoNodes league(false);
    // Takes effect because standings() builds its context from the table only afterwards.
    std::memset(league.nodes->entries[3].name, 0, sizeof league.nodes->entries[3].name);
    const std::string html = standings(league, 64 * 1024, false);
    EXPECT_NE(html.find("<table class=sp>\n<caption>The league&#39;s top 25 empires</caption>\n"
                        "<thead><tr><th scope=col>Rank<th scope=col>Empire<th scope=col>Node"
                        "<th scope=col>Net worth</thead>\n<tbody>\n"
                        "<tr><td>1<td class=x>&lt;script&gt;&amp;<td class=x><a href=\"#node-3\">3</a> "
                        "Harbor &quot;Lights&quot;<td>2,500k\n"),
              std::string::npos)
        << html;
    // The name cell is empty while the link beside it still reads 4.
    EXPECT_NE(html.find("<tr><td>2<td class=x><td class=x><a href=\"#node-4\">4</a><td>0k\n"), std::string::npos)
        << html;
    // The last string is a link without text, which a nameless node must not produce.
    for (const char* absent : {"Move", "Change", "<td>new", "<h3>", "<a href=\"#node-4\"></a>"}) {
        EXPECT_EQ(html.find(absent), std::string::npos) << absent;
    }
}

TEST(PageStandingsTest, ALossUnderAThousandKeepsItsSignAndASilentBoardIsListed) {
    TwoNodes league(true);
    const std::string html = standings(league);
    EXPECT_NE(html.find("<p>Movement since <time datetime=\"2026-12-24\">12/24/26</time>"), std::string::npos);
    // -999 in whole thousands is 0, and an integer 0 has no sign, so the minus must come from the
    // change itself: "-0k".
    EXPECT_NE(html.find("<tr><td>1<td>same<td class=x>&lt;script&gt;&amp;<td class=x><a href=\"#node-3\">3</a>"
                        " Harbor &quot;Lights&quot;<td>2,500k<td>-0k\n"),
              std::string::npos);
    // The three bytes are the UTF-8 form of U+25B2, an upward triangle; it is hidden from screen
    // readers, which get "up 1" instead.
    EXPECT_NE(html.find("<tr><td>1<td class=up><span aria-hidden=\"true\">\xE2\x96\xB2</span> up 1<td class=x>"),
              std::string::npos);
    EXPECT_NE(html.find("<tr><td>2<td class=dn><span aria-hidden=\"true\">\xE2\x96\xBC</span> down 1<td class=x>"),
              std::string::npos);
    // The league's one empire lost, so the gainers are a sentence with no table and the losers'
    // table follows at once.
    EXPECT_NE(html.find("<p>No empire gained tonight.</p>\n<table class=st>\n<caption>The night&#39;s biggest losers"),
              std::string::npos);
    EXPECT_NE(html.find("<ul>\n<li><a href=\"#node-4\">4 Quiet Cove</a>: no data sent, silent 4 nights</li>\n</ul>\n"),
              std::string::npos);
}

// A silent board's date as its record holds it, the day past any one byte, with no datetime.
TEST(PageStandingsTest, ASilentBoardsDateOutOfRangeIsShownWhole) {
    TwoNodes league(true);
    // Changed after decoding, so only the decoded record holds it. Cut to one byte, 10158 would
    // show as 174. The month stays 12 from the fixture, and 2001 shows as 01.
    league.planet_file->records[2].day = 10158;
    league.planet_file->records[2].year = 2001;
    league.movement->silent[0] = true;
    league.movement->silent_nights[0] = 2;
    EXPECT_NE(standings(league).find("<li><a href=\"#node-3\">3 Harbor &quot;Lights&quot;</a>: last data 12/10158/01, "
                                     "silent 2 nights</li>"),
              std::string::npos)
        << standings(league);
}

// Like every piece of the page, the standings go in whole or not at all.
TEST(PageStandingsTest, StandingsThatDoNotFitLeaveNothing) {
    TwoNodes league(true);
    const std::size_t whole = standings(league).size();
    // One byte short is the tightest case: nearly everything fits, yet the sink must end with a
    // length of 0, leaving the bare prefix.
    for (const std::size_t capacity : {std::size_t{0}, whole / 2, whole - 1}) {
        EXPECT_EQ(standings(league, capacity), "(overflowed)") << capacity;
    }
}

}  // namespace
}  // namespace quiven
