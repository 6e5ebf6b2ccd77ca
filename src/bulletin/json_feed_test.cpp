/*
 * Checks the JSON output by writing into files kept in memory and comparing their text. The
 * helpers build a night by hand: nodes and planet records are filled in by node number, then
 * listed() makes the night's list from them, so it has to come after the filling. One test
 * compares a whole small document, others look for pieces that depend on the history or on very
 * large figures, and one covers a league without nodes. Carriage returns are dropped before whole
 * documents are compared, because the expected texts have bare line feeds.
 */
#include "bulletin/json_feed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace quiven {
namespace {

// What a writer puts into a file kept in memory, CR LF line ends and all.
struct MemoryFile {
    // Members are initialized before the constructor's body runs, so the file exists when it is
    // started in memory.
    std::unique_ptr<OutputFile> file = std::make_unique<OutputFile>();
    MemoryFile() { output_start_in_memory(*file); }
    std::string bytes() const {
        // A failed file would make the comparison misleading; EXPECT records that and still lets
        // the caller compare.
        EXPECT_FALSE(file->failed);
        const std::string_view buffered = output_buffered(*file);
        return {buffered.data(), buffered.size()};
    }
};

std::string without_carriage_returns(std::string text) {
    std::string out;
    for (const char c : text)
        if (c != '\r') out += c;
    return out;
}

TEST(JsonStringTest, QuotesBackslashesAndControlBytesAreEscapedAndUtf8PassesAsItIs) {
    const struct {
        const char* text;
        const char* json;
    } cases[] = {
        {"", "\"\""},
        {"Harbor Lights", "\"Harbor Lights\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\BBS\\", "\"C:\\\\BBS\\\\\""},
        {"\"\\\"", "\"\\\"\\\\\\\"\""},
        {"\x01tab\there\x1f", "\"\\u0001tab\\u0009here\\u001f\""},
        {"Ç╒═╕ü", "\"Ç╒═╕ü\""},
        {"</script>&", "\"</script>&\""},
    };
    // Each case gets a fresh file, so the bytes compared are its own and not those of the cases
    // before it.
    for (const auto& c : cases) {
        MemoryFile memory;
        write_json_string(*memory.file, c.text);
        EXPECT_EQ(memory.bytes(), c.json) << c.text;
    }
}

// Copies at most capacity - 1 bytes and then ends the field with a NUL, so a longer text is cut.
// The capacity must be at least 1.
void set_text(char* field, std::size_t capacity, const char* text) {
    std::size_t i = 0;
    for (; i + 1 < capacity && text[i] != '\0'; ++i) field[i] = text[i];
    field[i] = '\0';
}

// A league as the run reads it: node list entries and planet records, league text in code
// page 437.
struct League {
    // make_unique value-initializes the Night, so the tests set just what they need. A time left
    // alone comes out as 00:00:00.
    std::unique_ptr<Night> night = std::make_unique<Night>();

    NodeRecord& add_node(std::int16_t number, const char* name) {
        // Numbers start at 1 and index the table directly: node 7 is entry 6. A number of 0 would
        // fall before the table.
        NodeRecord& node = night->table.entries[number - 1];
        node.number = number;
        set_text(node.name, sizeof node.name, name);
        // Raised to the highest number added, in whatever order nodes come: after 7, 9 and 12 it
        // is 12.
        if (night->planets.whole_records < number) night->planets.whole_records = number;
        return node;
    }
    // Uses the same number - 1 index as add_node, so that a node and its record belong together. A
    // node for which this is not called keeps a year of 0 and shows last_data as null.
    PlanetRecord& data(std::int16_t number, std::uint16_t year, std::uint16_t month, std::uint16_t day) {
        PlanetRecord& planet = night->planets.records[number - 1];
        planet.year = year;
        planet.month = month;
        planet.day = day;
        return planet;
    }
    // Lists the nodes for the date; home is the home node's number, 0 for none.
    const Night& listed(CalendarDate date, int home = 0) {
        night->date = date;
        // The list has to exist before the home node is looked up, since home is a position in
        // that list and not a table index: number 12 is entry 11 but position 2 among nodes 7, 9
        // and 12.
        list_night_nodes(*night);
        night->home = listed_index_of_entry(*night, home - 1);
        return *night;
    }
};

void add_empire(PlanetRecord& planet, char slot, const char* name, std::uint32_t regions, std::uint32_t net_worth,
                std::uint32_t score) {
    // Slot letters run from A as 0, so C is 2 and Y is 24.
    const int at = slot - 'A';
    set_text(planet.empire_name[at], sizeof planet.empire_name[at], name);
    planet.regions[at] = regions;
    planet.net_worth[at] = net_worth;
    planet.score[at] = score;
}

// Two boards: one with three empires, one that has sent nothing; the second board's empire
// ties the first board's leader and is placed after it by node number.
std::unique_ptr<League> small_league(int home = 0) {
    auto league = std::make_unique<League>();
    NodeRecord& harbor = league->add_node(7, "Harbor \"Lights\"");
    set_text(harbor.city, sizeof harbor.city, "Riverton");
    set_text(harbor.state, sizeof harbor.state, "OH");
    set_text(harbor.address, sizeof harbor.address, "1:23/45");
    // Four days older than the night's own date, and expected to show as stale, while node 12 with
    // data of the same day is not.
    PlanetRecord& harbor_data = league->data(7, 2026, 12, 20);
    add_empire(harbor_data, 'A', "Zo\x89", 1, 1000, 10);  // "Zoë" in code page 437
    // Slot B is skipped, so from here on an empire's position in the list differs from its slot;
    // code that mixes the two up would show wrong names.
    add_empire(harbor_data, 'C', "Crow", 1, 2500, 0);
    add_empire(harbor_data, 'Y', "Last", 1, 3, 7);
    league->add_node(9, "Quiet");
    league->add_node(12, "Tie");
    // The same 2500 as Crow, to exercise the order of equal empires.
    add_empire(league->data(12, 2026, 12, 24), 'B', "Even", 4, 2500, 1);
    league->night->time = NightTime{23, 5, 9, 0};
    league->listed(CalendarDate{2026, 12, 24}, home);
    return league;
}

TEST(JsonFeedTest, ASmallLeagueWithoutAHistoryIsWrittenOutWithTheReportsFiguresAndNoMovement) {
    const auto league = small_league(12);
    MemoryFile memory;
    // No news is passed, so the document must end after the standings.
    write_json_feed(*memory.file, *league->night, nullptr);
    // The figures can be checked by hand: 1000 of 3503 is 28.547 per cent, 1 region of 3 is
    // 33.333, 3503 / 3 is cut to 1167 and 17 / 3 to 5. Among the nodes, 3503 comes before 2500,
    // and the silent node's 0 comes last.
    const std::string expected = R"({
  "schema": 2,
  "generated": "2026-12-24T23:05:09",
  "home_node": 12,
  "nodes": [
    {"number": 7, "name": "Harbor \"Lights\"", "city": "Riverton", "state": "OH", "address": "1:23/45",
      "last_data": "2026-12-20", "stale": true,
      "empires": [
        {"slot": "A", "name": "Zoë", "regions": 1, "net_worth": 1000, "score": 10, "region_share": 33.333, "net_worth_share": 28.547, "net_worth_per_region": 1000},
        {"slot": "C", "name": "Crow", "regions": 1, "net_worth": 2500, "score": 0, "region_share": 33.333, "net_worth_share": 71.367, "net_worth_per_region": 2500},
        {"slot": "Y", "name": "Last", "regions": 1, "net_worth": 3, "score": 7, "region_share": 33.333, "net_worth_share": 0.086, "net_worth_per_region": 3}
      ],
      "totals": {"players": 3, "regions": 3, "net_worth": 3503, "score": 17, "net_worth_per_region": 1167},
      "averages": {"regions": 1, "net_worth": 1167, "score": 5, "share": 33.333}
    },
    {"number": 9, "name": "Quiet", "city": "", "state": "", "address": "",
      "last_data": null, "stale": false,
      "empires": [],
      "totals": null,
      "averages": null
    },
    {"number": 12, "name": "Tie", "city": "", "state": "", "address": "",
      "last_data": "2026-12-24", "stale": false,
      "empires": [
        {"slot": "B", "name": "Even", "regions": 4, "net_worth": 2500, "score": 1, "region_share": 100.000, "net_worth_share": 100.000, "net_worth_per_region": 625}
      ],
      "totals": {"players": 1, "regions": 4, "net_worth": 2500, "score": 1, "net_worth_per_region": 625},
      "averages": {"regions": 4, "net_worth": 2500, "score": 1, "share": 100.000}
    }
  ],
  "movement": null,
  "standings": {
    "empires": [
      {"place": 1, "node": 7, "slot": "C", "name": "Crow", "net_worth": 2500, "stale": true, "home": false, "movement": null},
      {"place": 2, "node": 12, "slot": "B", "name": "Even", "net_worth": 2500, "stale": false, "home": true, "movement": null},
      {"place": 3, "node": 7, "slot": "A", "name": "Zoë", "net_worth": 1000, "stale": true, "home": false, "movement": null},
      {"place": 4, "node": 7, "slot": "Y", "name": "Last", "net_worth": 3, "stale": true, "home": false, "movement": null}
    ],
    "nodes": [
      {"place": 1, "node": 7, "name": "Harbor \"Lights\"", "net_worth": 3503, "silent": null, "stale": true, "home": false},
      {"place": 2, "node": 12, "name": "Tie", "net_worth": 2500, "silent": null, "stale": false, "home": true},
      {"place": 3, "node": 9, "name": "Quiet", "net_worth": 0, "silent": null, "stale": false, "home": false}
    ]
  }
}
)";
    const std::string bytes = memory.bytes();
    EXPECT_EQ(without_carriage_returns(bytes), expected);
    // Every line ends as the bulletins' do.
    EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1);
}

TEST(JsonFeedTest, WithAHistoryEachEmpireHasItsMovementAndEachNodeWhetherItWasSilent) {
    // With no home given, home_node is null and no row is marked as home.
    const auto league = small_league();
    auto movement = std::make_unique<LeagueMovement>();
    movement->has_earlier = true;
    movement->earlier_date = CalendarDate{2026, 12, 23};
    // Indexed by position in the night's list and by position among the node's listed empires, not
    // by number or slot: node 7 is 0, and its empires A, C and Y are 0, 1 and 2.
    movement->empires[0][0] = EmpireMovement{false, 3, 1, -4000};  // Zoë fell from the lead
    movement->empires[0][1] = EmpireMovement{false, 1, 2, 2500};
    // Slot Y, marked as new: its earlier place and change must come out as null, not as the zeros
    // stored here.
    movement->empires[0][2] = EmpireMovement{true, 4, 0, 0};
    // Node 12 is at position 2. Position 1 is node 9, which has no empires and so needs no entry.
    movement->empires[2][0] = EmpireMovement{false, 2, 2, 0};
    movement->season_start = CalendarDate{2026, 12, 1};
    // The longest silent first, not in the node list's order.
    movement->silent[0] = true;
    // Fewer nights than node 9 gets below, so node 7 must come second in silent_nodes although it
    // is listed first.
    movement->silent_nights[0] = 2;
    movement->silent[1] = true;
    movement->silent_nights[1] = 5;
    MemoryFile memory;
    write_json_feed(*memory.file, *league->night, movement.get());
    // Pieces are searched for instead of the whole document, so this test depends on the history's
    // members and not on the rest.
    const std::string json = without_carriage_returns(memory.bytes());
    for (const char* piece : {
             "\"home_node\": null,",
             "\"movement\": {\"earlier_date\": \"2026-12-23\", \"season_start\": \"2026-12-01\", \"silent_nodes\": "
             "[{\"node\": 9, \"nights\": 5}, {\"node\": 7, \"nights\": 2}]},",
             "{\"place\": 1, \"node\": 7, \"slot\": \"C\", \"name\": \"Crow\", \"net_worth\": 2500, \"stale\": true, "
             "\"home\": false, \"movement\": {\"new\": false, \"earlier_place\": 2, \"net_worth_change\": 2500}}",
             "{\"place\": 2, \"node\": 12, \"slot\": \"B\", \"name\": \"Even\", \"net_worth\": 2500, \"stale\": false, "
             "\"home\": false, \"movement\": {\"new\": false, \"earlier_place\": 2, \"net_worth_change\": 0}}",
             "\"name\": \"Zoë\", \"net_worth\": 1000, \"stale\": true, \"home\": false, \"movement\": {\"new\": false, "
             "\"earlier_place\": 1, "
             "\"net_worth_change\": -4000}}",
             "\"name\": \"Last\", \"net_worth\": 3, \"stale\": true, \"home\": false, \"movement\": {\"new\": true, "
             "\"earlier_place\": null, "
             "\"net_worth_change\": null}}",
             "{\"place\": 2, \"node\": 12, \"name\": \"Tie\", \"net_worth\": 2500, \"silent\": false, \"stale\": "
             "false, "
             "\"home\": false}",
             "{\"place\": 3, \"node\": 9, \"name\": \"Quiet\", \"net_worth\": 0, \"silent\": true, \"stale\": false, "
             "\"home\": false}",
         }) {
        // The failing piece and the whole document are printed together, since the piece alone
        // would not show what was written in its place.
        EXPECT_NE(json.find(piece), std::string::npos) << piece << "\n" << json;
    }
}

TEST(JsonFeedTest, AFirstNightWithAHistoryHasNoEarlierDateAndAnEmptyLeagueEmptyLists) {
    auto movement = std::make_unique<LeagueMovement>();
    // The earlier date is left unset, and has_earlier alone decides that it shows as null.
    movement->has_earlier = false;
    movement->season_start = CalendarDate{2027, 1, 2};  // a first night starts the season
    League league;
    MemoryFile memory;
    // Nothing was added, so the node list is empty and each list in the document must close right
    // after its opening bracket.
    write_json_feed(*memory.file, league.listed(CalendarDate{2027, 1, 2}), movement.get());
    EXPECT_EQ(without_carriage_returns(memory.bytes()), R"({
  "schema": 2,
  "generated": "2027-01-02T00:00:00",
  "home_node": null,
  "nodes": [],
  "movement": {"earlier_date": null, "season_start": "2027-01-02", "silent_nodes": []},
  "standings": {
    "empires": [],
    "nodes": []
  }
}
)");
}

TEST(JsonFeedTest, FiguresBeyondThirtyTwoBitsStayWholeIntegers) {
    League league;
    league.add_node(1, "Rich");
    PlanetRecord& rich = league.data(1, 2026, 12, 24);
    // Fills the 25 slots from A to Y with the largest 32-bit value, so each total is 25 *
    // 4294967295 = 107374182375.
    for (char slot = 'A'; slot <= 'Y'; ++slot) add_empire(rich, slot, "Max", 4294967295u, 4294967295u, 4294967295u);
    MemoryFile memory;
    write_json_feed(*memory.file, league.listed(CalendarDate{2026, 12, 24}), nullptr);
    // Carriage returns can stay here, because each piece searched for lies within one line.
    const std::string json = memory.bytes();
    EXPECT_NE(json.find("\"totals\": {\"players\": 25, \"regions\": 107374182375, \"net_worth\": 107374182375, "
                        "\"score\": 107374182375, \"net_worth_per_region\": 1}"),
              std::string::npos)
        << json;
    // The averages come back to 4294967295, and an equal share among 25 empires is 100 / 25 =
    // 4.000.
    EXPECT_NE(json.find("\"averages\": {\"regions\": 4294967295, \"net_worth\": 4294967295, \"score\": 4294967295, "
                        "\"share\": 4.000}"),
              std::string::npos)
        << json;
    // The standings add up the node's net worth on their own, apart from the totals above, so this
    // sum needs its own check for 64 bits.
    EXPECT_NE(json.find("\"net_worth\": 107374182375, \"silent\": null, \"stale\": false, \"home\": false}"),
              std::string::npos);
}

}  // namespace
}  // namespace quiven
