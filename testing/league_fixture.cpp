/*
 * Builds the input files of a league for tests, from plain values to bytes on disk. The text
 * functions and the planet encoder each turn one kind of value into a file's content, and
 * write_league joins them to put a whole League into a directory. Two ready-made leagues feed it:
 * a full one drawn from a fixed number sequence, and a small one whose figures the caller moves
 * between runs. Nothing here depends on the clock or on random input, so equal arguments give
 * equal bytes.
 */
#include "testing/league_fixture.h"

#include <cstring>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quiven::testing {
namespace {

// Byte offsets within one planet record. The name slots run from 2 to 777, which is 25 slots of 31
// bytes, and each table of 32-bit figures takes 100 bytes, 4 for each slot. The bytes from 1077 up
// to the year belong to no field written here and keep the filler.
constexpr std::size_t kNameOffset = 2;
constexpr std::size_t kNameSlotSize = 31;
constexpr std::size_t kScoreOffset = 777;
constexpr std::size_t kRegionsOffset = 877;
constexpr std::size_t kNetWorthOffset = 977;
constexpr std::size_t kYearOffset = 1177;

// Low byte first, whatever the machine's own order: 2026 is 0x07EA and is stored as EA 07. The
// string must already reach past offset + 1, since indexing does not extend it.
void put_16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// Low byte first as well, one byte for each shift of 8 bits; the four bytes must already exist.
void put_32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Writes a length byte followed by at most 30 characters; a longer name is cut. A raw_length of 0
// or more replaces the true length in that first byte, so a test can store a length that disagrees
// with the text; a negative one stores the count really written.
void put_name(std::string& bytes, int slot, const std::string& name, int raw_length) {
    const std::size_t at = kNameOffset + kNameSlotSize * static_cast<std::size_t>(slot);
    const std::size_t written = name.size() < kNameSlotSize - 1 ? name.size() : kNameSlotSize - 1;
    bytes[at] = static_cast<char>(raw_length >= 0 ? raw_length & 0xFF : static_cast<int>(written));
    // Replaces exactly as many bytes as it inserts, so the record keeps its size and the later
    // offsets stay right.
    bytes.replace(at + 1, written, name, 0, written);
}

// Replaces the whole file, in binary mode so that the line ends chosen by the caller reach the
// disk unchanged. The directory must exist; a stream that could not be opened is reported by the
// same check as a failed write.
void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A small fixed generator, so that every build writes the same league.
struct Sequence {
    std::uint32_t state;
    // The product wraps modulo 2^32, which is well defined for unsigned values. The low 8 bits are
    // dropped because they repeat after short periods in such a generator. From the seed 1994 the
    // first state is 37999777 and the first draw 148436.
    std::uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // The limit must not be 0, as it is the divisor; results run from 0 to limit - 1.
    std::uint32_t below(std::uint32_t limit) { return next() % limit; }
};

// The order and number of words in these tables decide every generated name, so inserting a word
// changes the whole full league.
const char* const kPlaceWords[] = {"Amber",  "Cobalt", "Crimson", "Dusk",    "Ember",   "Frost", "Granite",
                                   "Harbor", "Iron",   "Juniper", "Lantern", "Maple",   "North", "Onyx",
                                   "Pine",   "Quarry", "Raven",   "Silver",  "Thunder", "Willow"};
const char* const kBoardWords[] = {"Keep",  "Station", "Outpost",  "Hollow", "Forge", "Tower", "Landing",
                                   "Depot", "Citadel", "Crossing", "Haven",  "Lodge", "Works"};
const char* const kCities[] = {"Riverton", "Springfield", "Fairview",   "Lakewood", "Ashland", "Milford",
                               "Dover",    "Clinton",     "Georgetown", "Salem",    "Marion",  "Burlington",
                               "Kingston", "Oxford",      "Greenville", "Bristol"};
const char* const kStates[] = {"OH", "PA", "NY", "TX", "CA", "WA", "MI", "IL", "GA", "ON", "BC", "MN"};
const char* const kEmpireFirst[] = {"Red",     "Blue",    "Iron",  "Golden",  "Shadow",   "Star",    "Void",
                                    "Solar",   "Crystal", "Storm", "Black",   "Silver",   "Ancient", "Free",
                                    "Eternal", "Night",   "Jade",  "Scarlet", "Northern", "Hidden"};
const char* const kEmpireSecond[] = {"Dawn",    "Legion", "Dominion", "Horde",  "Republic",   "Alliance",
                                     "Throne",  "Fleet",  "Order",    "Empire", "Collective", "Syndicate",
                                     "Kingdom", "Clan",   "Covenant", "Armada", "Union",      "Pact"};

// The array's length is deduced from its type, and the remainder makes any index valid: with 20
// words, index 45 picks the word at 5.
template <typename T, std::size_t N>
const char* pick(const T (&words)[N], std::uint32_t index) {
    return words[index % N];
}

}  // namespace

// Six lines for each node, in the order given: nothing is sorted, checked or escaped, so a test
// can also write a list with duplicate numbers. The last line gets its line end too.
std::string node_list_text(const std::vector<FixtureNode>& nodes, const std::string& line_end) {
    std::string text;
    for (const FixtureNode& node : nodes) {
        text += std::to_string(node.number) + line_end;
        text += node.name + line_end;
        text += node.address + line_end;
        text += node.city + line_end;
        text += node.state + line_end;
        text += node.line6 + line_end;
    }
    return text;
}

// Starts from a record full of filler and writes only the known fields over it, so that bytes no
// field owns keep a value the test chooses.
std::string encode_planet_record(const FixturePlanet& planet) {
    std::string bytes(kPlanetRecordSize, static_cast<char>(planet.filler));
    for (int slot = 0; slot < kEmpireSlots; ++slot) {
        const FixtureEmpire& empire = planet.slots[slot];
        // The name slot's unused bytes are not interpreted either.
        const std::size_t at = kNameOffset + kNameSlotSize * static_cast<std::size_t>(slot);
        bytes.replace(at, kNameSlotSize, kNameSlotSize, static_cast<char>(planet.filler));
        put_name(bytes, slot, empire.name, empire.raw_name_length);
        // All three figure tables are indexed alike: slot 2 has its score at 777 + 8 = 785.
        const std::size_t offset = 4 * static_cast<std::size_t>(slot);
        put_32(bytes, kScoreOffset + offset, empire.score);
        put_32(bytes, kRegionsOffset + offset, empire.regions);
        put_32(bytes, kNetWorthOffset + offset, empire.net_worth);
    }
    put_16(bytes, kYearOffset, planet.year);
    put_16(bytes, kYearOffset + 2, planet.month);
    put_16(bytes, kYearOffset + 4, planet.day);
    return bytes;
}

// Goes through FixturePlanet so that the layout is written in one place. Names are taken up to
// their terminating zero, while the filler and raw lengths stay at the fixture's defaults; the
// fields are carried over, not the original file's every byte.
std::string encode_planet_record(const PlanetRecord& record) {
    FixturePlanet planet;
    planet.year = record.year;
    planet.month = record.month;
    planet.day = record.day;
    for (int slot = 0; slot < kEmpireSlots; ++slot) {
        FixtureEmpire& empire = planet.slots[slot];
        empire.name = std::string(record.empire_name[slot]);
        empire.score = record.score[slot];
        empire.regions = record.regions[slot];
        empire.net_worth = record.net_worth[slot];
    }
    return encode_planet_record(planet);
}

// A record's place in the file stands for its node number, so gaps must be filled with no-data
// records: planets for nodes 1 and 3 give three records. A covered_nodes above the highest planet
// adds empty records at the end, and a lower one leaves the later planets out.
std::string planet_file_bytes(const std::map<int, FixturePlanet>& planets_by_node, int covered_nodes) {
    // The map is ordered by node number, so its last key is the highest. With no planets the count
    // stays 0 and the file is empty.
    if (covered_nodes == 0 && !planets_by_node.empty()) covered_nodes = planets_by_node.rbegin()->first;
    const std::string no_data = encode_planet_record(FixturePlanet{});
    std::string bytes;
    // A negative count would become a huge size in the cast, hence the test; the loop below then
    // adds nothing.
    bytes.reserve(kPlanetRecordSize * static_cast<std::size_t>(covered_nodes > 0 ? covered_nodes : 0));
    for (int node = 1; node <= covered_nodes; ++node) {
        const auto found = planets_by_node.find(node);
        bytes += found == planets_by_node.end() ? no_data : encode_planet_record(found->second);
    }
    return bytes;
}

// The first three lines are told apart only by position, so an empty value still takes up its
// line.
std::string bbs_cfg_text(const FixtureHost& host, const std::string& line_end) {
    std::string text = host.sysop_name + line_end + host.bbs_name + line_end + host.network_address + line_end;
    for (const std::string& line : host.further_lines) text += line + line_end;
    return text;
}

std::string resource_dat_text(const std::vector<std::string>& lines, const std::string& line_end) {
    std::string text;
    for (const std::string& line : lines) text += line + line_end;
    return text;
}

// Turns settings back into the lines that would produce them. The ANSI and text names are written
// whatever their value; the other settings get a line only when they differ from the state their
// condition tests for.
std::vector<std::string> resource_dat_lines(const RunSettings& settings) {
    std::vector<std::string> lines;
    // The quoted name turns its output on; a FALSE line after it turns it off again.
    lines.push_back(std::string("QuivenANSI \"") + settings.ansi_file_name() + "\"");
    if (!settings.ansi_output()) lines.push_back("QuivenANSI FALSE");
    lines.push_back(std::string("QuivenTEXT \"") + settings.text_file_name() + "\"");
    if (!settings.text_output()) lines.push_back("QuivenTEXT FALSE");
    if (settings.bulletin_format) lines.push_back("QuivenBulletin TRUE");
    // The one switch here written when it is off rather than on.
    if (!settings.include_index) lines.push_back("QuivenIndex FALSE");
    if (settings.real_name_markers) lines.push_back("QuivenRealName TRUE");
    if (settings.score_column) lines.push_back("QuivenScore TRUE");
    if (settings.html_output()) lines.push_back(std::string("QuivenHtml \"") + settings.html_file_name() + "\"");
    if (settings.history_output()) {
        lines.push_back(std::string("QuivenHistory \"") + settings.history_file_name() + "\"");
    }
    if (settings.utf8_bulletins) lines.push_back("QuivenUtf8 TRUE");
    if (settings.standings_output()) lines.push_back("QuivenStandings TRUE");
    // Names are compared by content with a freshly made RunSettings, because the standings names
    // have a default even while the standings are off; a changed name is written in either case.
    const RunSettings defaults;
    if (std::strcmp(settings.standings_ansi_file_name(), defaults.standings_ansi_file_name()) != 0) {
        lines.push_back(std::string("QuivenStandAnsi \"") + settings.standings_ansi_file_name() + "\"");
    }
    if (std::strcmp(settings.standings_text_file_name(), defaults.standings_text_file_name()) != 0) {
        lines.push_back(std::string("QuivenStandText \"") + settings.standings_text_file_name() + "\"");
    }
    if (settings.news_output) lines.push_back("QuivenNews TRUE");
    if (settings.feed_output()) {
        lines.push_back(std::string("QuivenFeed \"") + settings.output(Output::news_feed).file_name + "\"");
    }
    if (settings.page_address_as_written[0] != '\0') {
        lines.push_back(std::string("QuivenPageUrl \"") + settings.page_address_as_written + "\"");
    }
    return lines;
}

// Every node from 1 to 255 with every empire slot occupied. Names and places follow from the node
// number, while empires come from the sequence, five draws for each slot; adding or moving a draw
// changes all the empires after it.
League full_league(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    League league;
    Sequence sequence{1994};
    for (int number = 1; number <= 255; ++number) {
        const auto n = static_cast<std::uint32_t>(number);
        FixtureNode node;
        node.number = number;
        // The board word moves on each time the 20 place words have been used up, and n / 20
        // reaches only 12 of 13 words, so no two nodes share a name. Node 45 is "The Frost Outpost
        // BBS".
        node.name = std::string("The ") + pick(kPlaceWords, n) + " " + pick(kBoardWords, n / 20) + " BBS";
        node.address = "1:" + std::to_string(100 + number / 10) + "/" + std::to_string(1000 + number);
        node.city = pick(kCities, n * 7);
        node.state = pick(kStates, n * 5);
        node.line6 = "BRE League " + std::to_string(1 + number % 4);
        league.nodes.push_back(node);

        FixturePlanet planet;
        planet.year = year;
        planet.month = month;
        planet.day = day;
        for (int slot = 0; slot < kEmpireSlots; ++slot) {
            FixtureEmpire& empire = planet.slots[slot];
            // One draw per statement: the operands of + may be evaluated in either order, and
            // the league must be the same whichever compiler builds it.
            const std::uint32_t first = sequence.next();
            const std::uint32_t second = sequence.next();
            empire.name = std::string(pick(kEmpireFirst, first)) + " " + pick(kEmpireSecond, second);
            // At least 1, since a slot with 0 regions counts as empty.
            empire.regions = 1 + sequence.below(4000);
            // At most 4000 * 60799 = 243196000, which fits in 32 bits.
            empire.net_worth = empire.regions * (800 + sequence.below(60000));
            empire.score = empire.net_worth / 7 + sequence.below(100000);
        }
        league.planets[number] = planet;
    }
    return league;
}

// Creates the directory itself along with DATA when missing. RESOURCE.DAT is written only on
// request, so a run without one can be tested; one already in the directory is left as it is.
void write_league(const std::string& directory, const League& league) {
    const std::filesystem::path root(directory);
    std::filesystem::create_directories(root / "DATA");
    write_file(root / "BRNODES.DAT", node_list_text(league.nodes));
    write_file(root / "DATA" / "PLANET.BRE", planet_file_bytes(league.planets, league.covered_nodes));
    write_file(root / "BBS.CFG", bbs_cfg_text(league.host));
    if (league.has_resource_dat) write_file(root / "RESOURCE.DAT", resource_dat_text(league.resource_lines));
}

// Fills the slots from the first on, leaving the rest at their defaults; empires beyond
// kEmpireSlots are dropped.
FixturePlanet dated_planet(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                           const std::vector<FixtureEmpire>& empires) {
    FixturePlanet planet;
    planet.year = year;
    planet.month = month;
    planet.day = day;
    for (std::size_t i = 0; i < empires.size() && i < static_cast<std::size_t>(kEmpireSlots); ++i)
        planet.slots[i] = empires[i];
    return planet;
}

// Two calls with different arguments give two nights of the same league. Only node 1 takes its day
// from the caller; node 2 keeps 20 December, and node 5 is listed but given no planet.
League moving_league(int node_one_day, std::uint32_t borealis_net_worth, const MovingLeagueNames& names,
                     const std::vector<std::string>& resource_lines) {
    League league;
    league.nodes = {FixtureNode{1, "North Star", "1:261/1", "Duluth", "MN", "5551212"},
                    FixtureNode{2, names.node_two, "1:261/2", "Ames", "IA", "5551212"},
                    FixtureNode{5, "River Bend", "1:261/5", "Cairo", "IL", "5551212"}};
    // Tundra stays at 900000, so a Borealis value on either side of it changes which of the two
    // has the higher net worth.
    std::vector<FixtureEmpire> north = {FixtureEmpire{"Borealis", 5000, 40, borealis_net_worth, -1},
                                        FixtureEmpire{"Tundra", 10, 3, 900000, -1}};
    // From day 22 on a third empire appears, so calls with days 21 and 22 differ by a newcomer.
    if (node_one_day >= 22) north.push_back(FixtureEmpire{"Newcomer", 10, 3, 50000, -1});
    league.planets[1] = dated_planet(2026, 12, static_cast<std::uint16_t>(node_one_day), north);
    league.planets[2] = dated_planet(2026, 12, 20, {FixtureEmpire{names.node_two_empire, 7000, 60, 1500000, -1}});
    // The same address as node 2 in the list above.
    league.host.network_address = "1:261/2";
    league.has_resource_dat = true;
    league.resource_lines = resource_lines;
    return league;
}

}  // namespace quiven::testing
