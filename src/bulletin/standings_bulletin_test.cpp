/*
 * Renders the standings bulletin for small leagues built in memory and compares the bytes, or
 * single lines of them, with samples. A test builds a SmallLeague, may add a history or swap in a
 * larger league, then edits the movement by hand and calls bytes(), which runs write_standings()
 * into a captured file. The same empires are entered twice, as planet records for the tables and
 * as a snapshot for the movement and the news, and the two must agree. Edits to the movement come
 * last, since with_boards() builds it anew. The samples are written once and turned into code page
 * 437 or UTF-8 for the comparison.
 */
#include "bulletin/standings_bulletin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "bulletin/bulletin_test_support.h"
#include "history/history_test_support.h"
#include "history/league_news.h"
#include "testing/league_fixture.h"

namespace quiven {
namespace {

using testing::bulletin_bytes;
using testing::CapturedFile;
using testing::make_node;
using testing::make_snapshot;
using testing::set_empire;
using testing::TestNode;

// Tonight in each of these tests; the age of a board's data counts back from it, so a record of
// 12/20 is five days old and one of 12/24 a single day.
constexpr CalendarDate kChristmas{2026, 12, 25};

// Nodes 1, 3 and 4: two empires of equal net worth on nodes 1 and 3, node 4 without data.
struct SmallLeague {
    std::unique_ptr<NodeTable> nodes = std::make_unique<NodeTable>();
    std::unique_ptr<PlanetFile> planet_file = std::make_unique<PlanetFile>();
    std::unique_ptr<LeagueSnapshot> snapshot;
    std::unique_ptr<LeagueMovement> movement = std::make_unique<LeagueMovement>();
    // Separate from movement->has_earlier: a history can exist without an earlier night, which is
    // the first night's case.
    bool has_history = false;
    // Counted from one, since bytes() passes home_node - 1: 1 means entries[0], and 0 gives -1,
    // with which no row of the sample carries the star.
    int home_node = 0;  // a place in the node table

    // Puts the record into place k in its encoded form and decodes the file again, so the tests
    // read records that went through the real decoder.
    void put_planet(int k, const PlanetRecord& record) {
        const std::string bytes = testing::encode_planet_record(record);
        std::memcpy(planet_file->bytes + k * kPlanetRecordSize, bytes.data(), kPlanetRecordSize);
        // The size ends right after place k, so places must be filled in ascending order: a lower
        // k put later would cut off the records behind it. A skipped place, such as 1 in the
        // constructor, stays all zero.
        planet_file->size = static_cast<std::size_t>(k + 1) * kPlanetRecordSize;
        decode_planet_records(*planet_file);
    }

    SmallLeague() {
        *nodes = NodeTable{};
        *planet_file = PlanetFile{};
        // A node's place in the table is its number less one; entries[1] stays empty because the
        // league has no node 2.
        nodes->entries[0] = make_node(1, "North Star", "1:261/1");
        nodes->entries[2] = make_node(3, "Harbor Lights", "1:261/3");
        nodes->entries[3] = make_node(4, "Quiet Cove", "1:261/4");
        PlanetRecord north{};
        north.year = 2026, north.month = 12, north.day = 24;
        set_empire(north, 0, "Borealis", 40, 2500000, 900);
        // Slot 2 is the letter C in the snapshot below; slot 1 stays empty, so the league also
        // covers a gap between empires.
        set_empire(north, 2, "Aurora \x01", 10, 800000, 100);
        PlanetRecord harbor{};
        harbor.year = 2026, harbor.month = 12, harbor.day = 20;
        set_empire(harbor, 0, "Red Dawn", 120, 2500000, 45678);
        // 0x82 is "é" in code page 437. The space after it ends the hex escape; a letter from A to
        // F in its place would be read as part of the number.
        set_empire(harbor, 1, "Caf\x82 Blue", 80, 1234567, 12345);
        put_planet(0, north);
        put_planet(2, harbor);
        // A record without a date or empires: the board is in the node table but has sent nothing,
        // which the snapshot gives as the date 0, 0, 0.
        put_planet(3, PlanetRecord{});
        // The snapshot packs its nodes without gaps: nodes[1] is node 3 and nodes[2] is node 4,
        // unlike the node table and the planet file, where these stand at 2 and 3. The movement
        // uses the snapshot's places. Names are given here as the snapshot holds them, in UTF-8
        // and with "?" for the control byte.
        snapshot = make_snapshot(
            kChristmas, {TestNode{1, {2026, 12, 24}, {{'A', "Borealis", 2500000}, {'C', "Aurora ?", 800000}}},
                         TestNode{3, {2026, 12, 20}, {{'A', "Red Dawn", 2500000}, {'B', "Café Blue", 1234567}}},
                         TestNode{4, {0, 0, 0}, {}}});
        snapshot->nodes[1].stale = true;  // five days old, as the node reports mark it
        // Needs the finished snapshot, since it works out tonight's places from it; the tests then
        // change single entries.
        movement_without_history(*snapshot, *movement);
    }

    // Boards 1 to board_count in the node table's first places, each of the one name with
    // empire_count empires of the one name and data of tonight, net_worth(k, slot) their figures;
    // a history that had last night.
    template <typename NetWorth>
    void with_boards(int board_count, const char* board_name, int empire_count, const char* empire_name,
                     NetWorth net_worth) {
        // Collects the same boards for the snapshot while the loop writes their planet records.
        std::vector<TestNode> test_nodes;
        for (NodeRecord& entry : nodes->entries) entry = NodeRecord{};  // these boards alone
        for (int k = 0; k < board_count; ++k) {
            const auto number = static_cast<std::int16_t>(k + 1);
            // Places follow the numbers without gaps here, so node table, planet file, snapshot
            // and movement all share the index k.
            nodes->entries[k] = make_node(number, board_name);
            PlanetRecord record{};
            record.year = 2026, record.month = 12, record.day = 25;
            TestNode node{number, {2026, 12, 25}, {}};
            for (int slot = 0; slot < empire_count; ++slot) {
                // Asked once and used for both the record and the snapshot, so the two cannot
                // differ.
                const std::uint32_t figure = net_worth(k, slot);
                set_empire(record, slot, empire_name, 10, figure, 10);
                node.empires.push_back({static_cast<char>('A' + slot), empire_name, figure});
            }
            // k starts again at 0, so the file's size shrinks to one record and grows back to
            // board_count; whatever the constructor put behind that lies past the size.
            put_planet(k, record);
            test_nodes.push_back(node);
        }
        snapshot = make_snapshot(kChristmas, test_nodes);
        // Replaces whatever the movement held, with every empire new; a test that wants earlier
        // places or changes must set them after this call.
        movement_without_history(*snapshot, *movement);
        has_history = true;
        movement->has_earlier = true;
    }

    // Last night: Red Dawn led Borealis; Blue Sky held its place and figure; Aurora is new;
    // node 3 and node 4 sent nothing since. The board is North Star's.
    void with_last_night() {
        has_history = true;
        home_node = 1;  // North Star
        movement->has_earlier = true;
        movement->earlier_date = CalendarDate{2026, 12, 24};
        // The fields are new or not, tonight's place, the earlier place and the change in net
        // worth: from 2 to 1 shows as "+1", and 300000 as "+300k".
        movement->empires[0][0] = EmpireMovement{false, 1, 2, 300000};
        // The second index counts the snapshot's list, not the slot letters: Aurora is empire C
        // but stands at 1. As a new empire it has no earlier place and no change.
        movement->empires[0][1] = EmpireMovement{true, 4, 0, 0};
        // The change is cut toward zero to whole thousands, so -100500 shows as "-100k".
        movement->empires[1][0] = EmpireMovement{false, 2, 1, -100500};
        movement->empires[1][1] = EmpireMovement{false, 3, 3, 0};
        // For nodes the total net worth stands before the change: 2,500,000 + 800,000 = 3,300,000.
        movement->nodes[0] = NodeMovement{false, 2, 2, 3300000, 1100000};
        movement->nodes[1] = NodeMovement{false, 1, 1, 3734567, -100500};
        movement->nodes[2] = NodeMovement{false, 3, 3, 0, 0};
        movement->silent[1] = true;
        movement->silent[2] = true;
        // The longest silent first.
        movement->silent_nights[1] = 3;
        movement->silent_nights[2] = 12;
    }

    // Runs one pass over the league as it stands and returns all that was written. Each call has
    // its own capture, so one league can be rendered several times with different settings.
    std::string bytes(OutputPass pass, bool utf8 = false, const NightNews* news = nullptr) {
        CapturedFile capture;
        capture.file->utf8 = utf8;
        // The snapshot is not passed here; it only goes into the movement and the news. A test
        // that wants other dates or figures in the tables must change the planet file.
        const StandingsContext context{testing::night_of(*nodes, planet_file.get(), kChristmas, home_node - 1),
                                       *movement, has_history};
        write_standings(*capture.file, pass, context, news);
        return capture.bytes();
    }

    // The night's news as the run makes it from the movement.
    std::unique_ptr<NightNews> news() const {
        // Reads the movement as it is at the moment of the call, so with_last_night() must come
        // first.
        auto made = std::make_unique<NightNews>();
        NewsFacts facts{};
        news_facts_of(*snapshot, *movement, facts);
        make_news(*snapshot, *movement, facts, *made);
        return made;
    }
};

// The samples as they read, "é" standing for its code page 437 byte.
std::string cp437_bytes(const char* sample) {
    std::string text = sample + 1;  // after the raw string's first line end
    // In the source "é" is two bytes of UTF-8, hence the length of 2. The replacement holds no
    // "é", so the loop ends. Box glyphs, escape marks and line ends are left to bulletin_bytes().
    for (std::size_t at; (at = text.find("é")) != std::string::npos;) text.replace(at, 2, "\x82");
    return bulletin_bytes(text);
}

// The same sample in UTF-8: the glyphs stay as they are written, line ends become CR LF.
std::string utf8_bytes(const char* sample) {
    // The samples are raw strings, so "\e" in them is two characters, a backslash and an "e", that
    // become one escape byte here. Looking at c[1] stays inside the string, since behind a final
    // backslash there is still the terminating zero.
    std::string bytes;
    for (const char* c = sample + 1; *c; ++c) {
        if (*c == '\n') {
            bytes += "\r\n";
        } else if (c[0] == '\\' && c[1] == 'e') {
            bytes += '\x1b';
            ++c;
        } else {
            bytes += *c;
        }
    }
    return bytes;
}

// Net worth shows in thousands, cut and not rounded: Harbor Lights has 2,500,000 + 1,234,567 =
// 3,734,567, shown as 3,734k. Its "!" comes from data five days old. Each section that needs an
// earlier night keeps its heading and explains itself in one line.
const char kWithoutHistoryText[] = R"x(
+-[ League Standings ]-------------------------------------------[ 12/25/26 ]-+
| Movement needs QuivenHistory: tonight's places only                         |
+-----------------------------------------------------------------------------+
| The League's Top 25 Empires                                                 |
|  Rank  Move  Empire Name                     Node     NetWorth       Change |
+-----------------------------------------------------------------------------+
|     1  --    Borealis                           1       2,500k   no history |
|     2  --    Red Dawn                      !    3       2,500k   no history |
|     3  --    Café Blue                     !    3       1,234k   no history |
|     4  --    Aurora ?                           1         800k   no history |
+-----------------------------------------------------------------------------+
| The Nodes by Total Net Worth                                                |
|  Rank  Move  Node Name                       Node     NetWorth       Change |
+-----------------------------------------------------------------------------+
|     1  --    Harbor Lights                 !    3       3,734k   no history |
|     2  --    North Star                         1       3,300k   no history |
|     3  --    Quiet Cove                         4           0k   no history |
+-----------------------------------------------------------------------------+
| The Night's Biggest Gainers                                                 |
| Gains and losses need QuivenHistory: no earlier night to compare            |
+-----------------------------------------------------------------------------+
| The Night's Biggest Losers                                                  |
| Gains and losses need QuivenHistory: no earlier night to compare            |
+-----------------------------------------------------------------------------+
| New in the League                                                           |
| New empires need QuivenHistory: no earlier night                            |
+-----------------------------------------------------------------------------+
| Boards Gone Silent                                                          |
| Silent boards need QuivenHistory: no earlier night to compare               |
+-----------------------------------------------------------------------------+
| * this board's own node    ! data more than two days old                    |
+-----------------------------------------------------------------------------+
)x";

// The Move column is the earlier place less tonight's. Café Blue, with no change, is in neither
// the gainers nor the losers, and Aurora, being new, is only in the new section. Gainers and
// losers count their ranks from 1 and show the league place beside them; the new section shows the
// league place as the rank.
const char kWithHistoryText[] = R"x(
+-[ League Standings ]-------------------------------------------[ 12/25/26 ]-+
| Movement since 12/24/26                                                     |
+-----------------------------------------------------------------------------+
| The League's Top 25 Empires                                                 |
|  Rank  Move  Empire Name                     Node     NetWorth       Change |
+-----------------------------------------------------------------------------+
|     1  +1    Borealis                      *    1       2,500k        +300k |
|     2  -1    Red Dawn                      !    3       2,500k        -100k |
|     3  =     Café Blue                     !    3       1,234k           0k |
|     4  new   Aurora ?                      *    1         800k          new |
+-----------------------------------------------------------------------------+
| The Nodes by Total Net Worth                                                |
|  Rank  Move  Node Name                       Node     NetWorth       Change |
+-----------------------------------------------------------------------------+
|     1  =     Harbor Lights                 !    3       3,734k        -100k |
|     2  =     North Star                    *    1       3,300k      +1,100k |
|     3  =     Quiet Cove                         4           0k           0k |
+-----------------------------------------------------------------------------+
| The Night's Biggest Gainers                                                 |
|  Rank  Place Empire Name                     Node     NetWorth       Change |
+-----------------------------------------------------------------------------+
|     1  1     Borealis                      *    1       2,500k        +300k |
+-----------------------------------------------------------------------------+
| The Night's Biggest Losers                                                  |
|  Rank  Place Empire Name                     Node     NetWorth       Change |
+-----------------------------------------------------------------------------+
|     1  2     Red Dawn                      !    3       2,500k        -100k |
+-----------------------------------------------------------------------------+
| New in the League                                                           |
|  Rank  Move  Empire Name                     Node     NetWorth       Change |
+-----------------------------------------------------------------------------+
|     4  new   Aurora ?                      *    1         800k          new |
+-----------------------------------------------------------------------------+
| Boards Gone Silent                                                          |
|     4  Quiet Cove                      No data sent       silent  12 nights |
|     3  Harbor Lights                   Last data 12/20/26 silent   3 nights |
+-----------------------------------------------------------------------------+
| * this board's own node    ! data more than two days old                    |
+-----------------------------------------------------------------------------+
)x";

// The same lines in colour. A rise is green, a fall red, and "=" and "new" cyan; a change other
// than zero is bright, while zero and "new" are dark. The rules between sections set no colour of
// their own and take the bright blue the line before them ends with, so a row that ends in another
// colour would tint the rule below it.
const char kWithHistoryAnsi[] = R"x(
\e[0;1;34m╒═[ \e[36mLeague Standings \e[34m]═══════════════════════════════════════════[ \e[36m12\e[0;36m/\e[1m25\e[0;36m/\e[1m26\e[34m ]═╕
\e[1;34m│ \e[0;36mMovement since 12/24/26                                                     \e[1;34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33mThe League's Top 25 Empires                                                 \e[34m│
\e[1;34m│ \e[37m Rank  Move  Empire Name                     Node     NetWorth       Change \e[34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33m    1  \e[32m+1    \e[1;36mBorealis                      \e[0;36m*    1 \e[1;31m      2,500\e[0;31mk \e[1;35m       +300\e[0;35mk \e[1;34m│
\e[1;34m│ \e[33m    2  \e[31m-1    \e[1;36mRed Dawn                      \e[0;5;31m!\e[0;36m    3 \e[1;31m      2,500\e[0;31mk \e[1;35m       -100\e[0;35mk \e[1;34m│
\e[1;34m│ \e[33m    3  \e[0;36m=     \e[1;36mCafé Blue                     \e[0;5;31m!\e[0;36m    3 \e[1;31m      1,234\e[0;31mk \e[0;35m          0k \e[1;34m│
\e[1;34m│ \e[33m    4  \e[0;36mnew   \e[1;36mAurora ?                      \e[0;36m*    1 \e[1;31m        800\e[0;31mk \e[0;35m         new \e[1;34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33mThe Nodes by Total Net Worth                                                \e[34m│
\e[1;34m│ \e[37m Rank  Move  Node Name                       Node     NetWorth       Change \e[34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33m    1  \e[0;36m=     \e[1;36mHarbor Lights                 \e[0;5;31m!\e[0;36m    3 \e[1;31m      3,734\e[0;31mk \e[1;35m       -100\e[0;35mk \e[1;34m│
\e[1;34m│ \e[33m    2  \e[0;36m=     \e[1;36mNorth Star                    \e[0;36m*    1 \e[1;31m      3,300\e[0;31mk \e[1;35m     +1,100\e[0;35mk \e[1;34m│
\e[1;34m│ \e[33m    3  \e[0;36m=     \e[1;36mQuiet Cove                    \e[0;36m     4 \e[1;31m          0\e[0;31mk \e[0;35m          0k \e[1;34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33mThe Night's Biggest Gainers                                                 \e[34m│
\e[1;34m│ \e[37m Rank  Place Empire Name                     Node     NetWorth       Change \e[34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33m    1  \e[0;36m1     \e[1;36mBorealis                      \e[0;36m*    1 \e[1;31m      2,500\e[0;31mk \e[1;35m       +300\e[0;35mk \e[1;34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33mThe Night's Biggest Losers                                                  \e[34m│
\e[1;34m│ \e[37m Rank  Place Empire Name                     Node     NetWorth       Change \e[34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33m    1  \e[0;36m2     \e[1;36mRed Dawn                      \e[0;5;31m!\e[0;36m    3 \e[1;31m      2,500\e[0;31mk \e[1;35m       -100\e[0;35mk \e[1;34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33mNew in the League                                                           \e[34m│
\e[1;34m│ \e[37m Rank  Move  Empire Name                     Node     NetWorth       Change \e[34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33m    4  \e[0;36mnew   \e[1;36mAurora ?                      \e[0;36m*    1 \e[1;31m        800\e[0;31mk \e[0;35m         new \e[1;34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33mBoards Gone Silent                                                          \e[34m│
\e[1;34m│ \e[0;36m    4  \e[1;36mQuiet Cove                      \e[0;36mNo data sent       silent  12 nights \e[1;34m│
\e[1;34m│ \e[0;36m    3  \e[1;36mHarbor Lights                   \e[0;36mLast data 12/20/26 silent   3 nights \e[1;34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[0;36m* this board's own node    ! data more than two days old                    \e[1;34m│
\e[1;34m╘═════════════════════════════════════════════════════════════════════════════╛\e[0m
)x";

// Equal net worths rank by node number (Borealis on node 1 before Red Dawn on node 3); a
// control byte in a name shows as "?".
TEST(StandingsBulletin, WithoutHistoryTheMovementColumnsSaySo) {
    // Both history flags keep their defaults, and home_node 0 means no row is marked as the
    // board's own.
    SmallLeague league;
    EXPECT_EQ(league.bytes(OutputPass::text), cp437_bytes(kWithoutHistoryText));
    // The ANSI form has the same lines, coloured.
    const std::string ansi = league.bytes(OutputPass::ansi);
    EXPECT_NE(ansi.find("\x1b[0;36m--    \x1b[1;36mBorealis"), std::string::npos);
    // "no history" is ten characters, padded to the twelve columns of the Change column; 0xB3 is
    // the frame's vertical line in code page 437.
    EXPECT_NE(ansi.find("\x1b[0;35m  no history \x1b[1;34m\xB3\r\n"), std::string::npos);
    EXPECT_NE(ansi.find("Silent boards need QuivenHistory"), std::string::npos);
}

// The full comparison of all four forms: text and ANSI, each in code page 437 and UTF-8.
TEST(StandingsBulletin, WithLastNightInBothFormsAndInUtf8) {
    SmallLeague league;
    league.with_last_night();
    EXPECT_EQ(league.bytes(OutputPass::text), cp437_bytes(kWithHistoryText));
    // The ANSI form opens on a clear screen, as a framed node section does: in UTF-8 with the
    // cursor sent home too.
    EXPECT_EQ(league.bytes(OutputPass::ansi), "\x1b[2J" + cp437_bytes(kWithHistoryAnsi));
    // On standard terminals erasing the screen leaves the cursor where it was, so without the
    // second sequence the bulletin could start in the middle of the screen.
    EXPECT_EQ(league.bytes(OutputPass::ansi, true), "\x1b[2J\x1b[H" + utf8_bytes(kWithHistoryAnsi));
    // The text form starts straight with the title line and holds no escape sequence in either
    // encoding.
    EXPECT_EQ(league.bytes(OutputPass::text, true), utf8_bytes(kWithHistoryText));
}

// The news opens the bulletin in its box, a sentence longer than the box on two lines, and
// leaves every line after it as it was. (The snapshot's boards are all named "Board".)
TEST(StandingsBulletin, OpensWithTonightsNews) {
    SmallLeague league;
    league.with_last_night();
    const auto news = league.news();
    // Takes off the sample's first line end and title line, so rest starts with the line end
    // behind the title and can follow a news box that ends without one.
    const std::string rest =
        std::string(kWithHistoryText)
            .substr(std::strlen("\n+-[ League Standings ]-------------------------------------------[ 12/25/26 ]-+"));
    // A frame line leaves 75 columns for text. The last sentence reaches 71 with "and", and
    // "Board" would bring it to 77, so it wraps there. Node 3 with exactly 3 nights is still
    // counted as silent for three nights or more.
    const std::string expected = R"x(
+-[ League Standings ]-------------------------------------------[ 12/25/26 ]-+
| Tonight in the league                                                       |
| Borealis (node 1) takes first place from Red Dawn (node 3).                 |
| Biggest climb: Borealis (node 1), up 1 place to 1st.                        |
| Biggest fall: Red Dawn (node 3), down 1 place to 2nd.                       |
| 1 new empire: Aurora ? (node 1).                                            |
| 2 boards silent for three nights or more: Board (node 4, 12 nights) and     |
| Board (node 3, 3 nights).                                                   |
+-----------------------------------------------------------------------------+)x" +
                                 rest;
    EXPECT_EQ(league.bytes(OutputPass::text, false, news.get()), cp437_bytes(expected.c_str()));
    const std::string ansi = league.bytes(OutputPass::ansi, false, news.get());
    EXPECT_NE(ansi.find("\x1b[1;34m\xB3 \x1b[33mTonight in the league      "), std::string::npos);
    EXPECT_NE(ansi.find("\x1b[1;34m\xB3 \x1b[0;36m1 new empire: Aurora ? (node 1).     "), std::string::npos);

    // A name the history keeps in UTF-8 comes back as its code page 437 byte, or in UTF-8.
    NightNews renamed = *news;
    // items[3] is the sentence on new empires, fourth after first place, climb and fall; the index
    // depends on that order. The change is made in a copy, so the news made above stays as it was.
    std::snprintf(renamed.items[3].empires[0].name, kNewsNameCapacity, "Caf\xC3\xA9 Blue");
    EXPECT_NE(league.bytes(OutputPass::text, false, &renamed).find("| 1 new empire: Caf\x82 Blue (node 1)."),
              std::string::npos);
    EXPECT_NE(league.bytes(OutputPass::text, true, &renamed).find("| 1 new empire: Caf\xC3\xA9 Blue (node 1)."),
              std::string::npos);
}

// The first night a history holds: everything new, no gainers or losers yet, and silent only the
// board that has never sent data.
TEST(StandingsBulletin, TheFirstNightOfAHistory) {
    SmallLeague league;
    // Only this flag is set; movement->has_earlier stays as the constructor left it, and that is
    // what makes this a first night and not a night without history.
    league.has_history = true;
    const std::string text = league.bytes(OutputPass::text);
    EXPECT_EQ(testing::line_of(text, 1),
              "| First night in the history: every empire is new                             |");
    EXPECT_EQ(testing::line_of(text, 6),
              "|     1  new   Borealis                           1       2,500k          new |");
    EXPECT_EQ(testing::line_of(text, 19),
              "| No earlier night in the history yet                                         |");
    EXPECT_EQ(testing::line_of(text, 25),
              "| Every empire is new tonight                                                 |");
    // The singular is padded by a space so that the row stays as wide as one with "nights".
    EXPECT_EQ(testing::line_of(text, 28),
              "|     4  Quiet Cove                      No data sent       silent   1 night  |");
}

// A night that starts a season is measured against nothing, and says so.
TEST(StandingsBulletin, ANewSeason) {
    SmallLeague league;
    league.has_history = true;
    league.movement->has_earlier = true;
    league.movement->new_season = true;
    EXPECT_EQ(testing::line_of(league.bytes(OutputPass::text), 1),
              "| New season: every empire is new                                             |");
}

// A league larger than the tables: the top 25 of 30 empires, the 5 biggest gainers and losers
// in order of their change, every line 79 columns wide in both forms, also with the widest
// figures: a node's total can change by more than the column holds in thousands.
TEST(StandingsBulletin, LongTablesAreCutAndEveryLineKeepsItsWidth) {
    SmallLeague league;
    // Six boards of five empires make 30, above the 25 shown. The first empire has the largest
    // 32-bit figure; the others rise by 1,000 per board, so the node totals rank node 1 first,
    // then 6, 5, 4, 3 and 2.
    league.with_boards(
        6, "A Board With A Name Longer Than Thirty-Five", 5, "An Empire Of The Longest Name",
        [](int k, int slot) { return k == 0 && slot == 0 ? 4294967295u : 1000000u * (1 + slot) + 1000u * k; });
    for (int n = 0; n < 6; ++n) {
        for (int e = 0; e < 5; ++e) {
            EmpireMovement& moved = league.movement->empires[n][e];
            // with_boards() leaves every empire new, and a new one is neither a gainer nor a
            // loser.
            moved.is_new = false;
            // The same place on both nights, so that only the changes set the order of the gainers
            // and losers.
            moved.earlier_place = moved.place;
            moved.net_worth_change = (n * 5 + e - 15) * 1000000LL;  // -15M (then the widest fall) to +14M
        }
        league.movement->nodes[n].is_new = false;
    }
    // The furthest an empire can fall, from the largest 32-bit figure to nothing; it shows as
    // "-4,294,967k", eleven of the column's twelve characters.
    league.movement->empires[0][0].net_worth_change = -4294967295LL;
    // In thousands this would be "-107,374,182k", thirteen characters, so the column turns to
    // millions: "-107,374M".
    league.movement->nodes[0].net_worth_change = -25 * 4294967295LL;
    // The two sides of the limit: 99,999,999,999 gives "+99,999,999k", exactly twelve characters,
    // and one more gives "+100,000M". Nodes 6 and 5 are used because they rank second and third,
    // near the top of the table.
    league.movement->nodes[5].net_worth_change = 99999999999LL;
    league.movement->nodes[4].net_worth_change = 100000000000LL;
    // A board's record may date itself anything; a history someone else made, too.
    PlanetRecord& node_2 = league.planet_file->records[1];
    node_2.year = 65535, node_2.month = 300, node_2.day = 99;
    league.movement->silent[1] = true;
    // Wider than the column for nights, which shows 999 at most.
    league.movement->silent_nights[1] = 123456;
    PlanetRecord& node_3 = league.planet_file->records[2];
    node_3.year = 65535, node_3.month = 65535, node_3.day = 65535;  // the widest a record holds
    league.movement->silent[2] = true;
    league.movement->silent_nights[2] = 1;
    // Month 255 and day 200 make the date in the heading two characters longer than usual.
    league.movement->earlier_date = CalendarDate{2026, 255, 200};
    for (const OutputPass pass : {OutputPass::text, OutputPass::ansi}) {
        const std::string bytes = league.bytes(pass);
        int rows = 0;
        std::vector<std::string> changes;
        std::vector<std::string> node_changes;
        // Walks the lines until line_of() returns an empty one, which works because every line of
        // the bulletin has a frame.
        for (int i = 0;; ++i) {
            std::string line = testing::line_of(bytes, i);
            if (line.empty()) break;
            std::string shown;
            // Drops the escape sequences to measure what is seen. The screen clearing at the start
            // ends in "J", not "m", but a colour follows it at once, so the search for "m" skips
            // both together.
            for (std::size_t c = 0; c < line.size(); ++c) {
                if (line[c] == '\x1b') {
                    c = line.find('m', c);
                    continue;
                }
                shown += line[c];
            }
            // Bytes equal columns here because both passes run in code page 437, where each glyph
            // is one byte; in UTF-8 the frame alone would be longer.
            EXPECT_EQ(shown.size(), 79u) << shown;
            if (shown.find("An Empire") != std::string::npos) {
                ++rows;
                // The Change column is the twelve characters from 65 to 76, before the closing
                // space and frame.
                changes.push_back(shown.substr(65, 12));
            }
            // The boards gone silent carry the same name but have no Change column; "Last data"
            // tells them apart.
            if (shown.find("A Board With") != std::string::npos && shown.find("Last data") == std::string::npos) {
                node_changes.push_back(shown.substr(65, 12));
            }
        }
        // 25 rows at the top and five each of gainers and losers, 35 in all; the new section adds
        // none, as no empire is new.
        EXPECT_EQ(rows, kStandingsTopEmpires + 2 * kStandingsGainersAndLosers);
        // The gainers and losers follow the top table, so theirs are the last ten changes
        // collected. The widest fall took the place of -15M, which is why -14M comes next.
        const std::vector<std::string> gainers_and_losers(changes.end() - 10, changes.end());
        EXPECT_EQ(
            gainers_and_losers,
            (std::vector<std::string>{"    +14,000k", "    +13,000k", "    +12,000k", "    +11,000k", "    +10,000k",
                                      " -4,294,967k", "    -14,000k", "    -13,000k", "    -12,000k", "    -11,000k"}));
        // The dates as the node bulletins print them, whole; the longer one takes its room from
        // the board's name.
        if (pass == OutputPass::text) {
            EXPECT_NE(bytes.find("| Movement since 255/200/26 "), std::string::npos);
            EXPECT_NE(bytes.find("Longer Tha Last data 300/99/35 silent 999 nights |"), std::string::npos);
            EXPECT_NE(bytes.find("|     3  A Board With A Name Longe Last data 65535/65535/35 silent   1 night  |"),
                      std::string::npos);
        }
        // Nodes 1, 6 and 5, in that order: they are the richest.
        ASSERT_GE(node_changes.size(), 3u);
        // The size is asserted first because the range reads three entries.
        EXPECT_EQ(std::vector<std::string>(node_changes.begin(), node_changes.begin() + 3),
                  (std::vector<std::string>{"   -107,374M", "+99,999,999k", "   +100,000M"}));
    }
}

// Tonight's new empires in league order, wherever they stand: 27 new of 30 fill the section's 25
// rows and the rest are counted; the gainers' ranks are their own, their places beside them.
TEST(StandingsBulletin, NewEmpiresBelowTheTopAndTheGainersOwnRanks) {
    SmallLeague league;
    // Each empire has a million less than the one before it, so the league order is the order of
    // the boards and slots, and the place is k * 10 + slot + 1.
    league.with_boards(3, "Board", 10, "Empire", [](int k, int slot) {
        return 100000000u - 1000000u * static_cast<std::uint32_t>(k * 10 + slot);
    });
    // Places 1 to 3 were there last night; the third gained most, the first less.
    for (int e = 0; e < 3; ++e) {
        EmpireMovement& moved = league.movement->empires[0][e];
        moved.is_new = false;
        moved.earlier_place = moved.place;
        // Gains of 1,000, 2,000 and 3,000 for places 1, 2 and 3, so the gainers' order is the
        // reverse of the league's.
        moved.net_worth_change = 1000 * e + 1000;
    }
    const std::string text = league.bytes(OutputPass::text);
    const std::size_t gainers = text.find("| The Night's Biggest Gainers");
    ASSERT_NE(gainers, std::string::npos);
    // Searched from the gainers' heading on, so that a row of the tables above cannot match.
    EXPECT_NE(text.find("|     1  3     Empire", gainers), std::string::npos);
    EXPECT_NE(text.find("|     3  1     Empire", gainers), std::string::npos);
    const std::size_t section = text.find("| New in the League");
    ASSERT_NE(section, std::string::npos);
    std::vector<std::string> places;
    int line = 0;
    while (testing::line_of(text, line).rfind("| New in the League", 0) != 0) ++line;
    // Skips the heading, the column titles and the rule. The loop stops at the first row that is
    // not a new empire and leaves line there for the last check.
    for (line += 3;; ++line) {
        const std::string row = testing::line_of(text, line);
        if (row.find("  new   Empire") == std::string::npos) break;
        places.push_back(row.substr(2, 5));
    }
    // Asserted before front() and back(), which need a filled list.
    ASSERT_EQ(places.size(), 25u);
    EXPECT_EQ(places.front(), "    4");
    // The new empires hold places 4 to 30. Twenty-five rows reach place 28, past the end of the
    // top table, and places 29 and 30 are the two that are counted.
    EXPECT_EQ(places.back(), "   28");
    EXPECT_EQ(testing::line_of(text, line),
              "| and      2 more new empires                                                 |");
}

}  // namespace
}  // namespace quiven
