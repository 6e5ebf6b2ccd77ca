// Writes the fuzzers' seed corpora: make_fuzz_corpus <directory>
//
// One subdirectory per fuzzer (settings_fuzzer, node_list_fuzzer, bbs_cfg_fuzzer,
// node_report_fuzzer, json_feed_fuzzer, html_page_fuzzer, standings_fuzzer, atom_feed_fuzzer,
// history_reader_fuzzer) with a few small inputs each, made by the league fixture builders so
// that the fuzzers start from files shaped as the game and the sysop write them.
#include <sys/stat.h>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/league_fixture.h"

namespace {

using namespace quiven::testing;

// Builds small inputs in memory and stores them as files, one folder per fuzzer. Main calls one
// group function after another; these fill fixture structs, encode them as text or binary records,
// and hand the bytes to write_seed. The node report and league groups share report_input, which
// puts an options byte and a date before the planet records, while the history group joins typed
// values into rows behind its own header. Contents come from constants and the fixture builders,
// with no clock or random source here, because a test compares the output byte for byte with
// committed files. A failed write throws, and main turns that into exit status 1.
void write_seed(const std::string& directory, const std::string& target, const std::string& name,
                const std::string& bytes) {
    const std::string folder = directory + "/" + target;
    // The results of both mkdir calls are ignored because the folders exist from the second seed
    // on. A folder that could not be made shows up below, when the stream fails to open. mkdir
    // makes a single level, so the parent of the directory must already exist.
    mkdir(directory.c_str(), 0777);
    mkdir(folder.c_str(), 0777);
    // Binary mode keeps the bytes as built, including line ends and zero bytes, and trunc replaces
    // a seed left by an earlier run. Files under other names stay where they are.
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + folder + "/" + name);
}

void settings_seeds(const std::string& directory) {
    const std::string target = "settings_fuzzer";
    quiven::RunSettings defaults;
    write_seed(directory, target, "defaults", resource_dat_text(resource_dat_lines(defaults)));
    // Despite the seed's name the index is switched off here, while the other four switches are
    // turned on.
    quiven::RunSettings everything;
    everything.text_output() = true;
    everything.bulletin_format = true;
    everything.include_index = false;
    everything.real_name_markers = true;
    everything.score_column = true;
    write_seed(directory, target, "everything_on", resource_dat_text(resource_dat_lines(everything)));
    write_seed(directory, target, "worked_example",
               resource_dat_text({"Quiven settings for the Lighthouse BBS",
                                  "QuivenAnsi   \"QUIVEN.ANS\"     the coloured bulletin",
                                  "QuivenText   True             and the plain one, as QUIVEN.TXT",
                                  "QuivenBulletin True           framed for the bulletin viewer, with its index",
                                  "QuivenScore  False            keep net worth per region in the last column"}));
    // The same keyword comes twice with different values, one line holds FALSE, TRUE and a quoted
    // name together, and both outputs end up naming SAME.TXT. The last argument replaces the
    // default line end with a bare line feed.
    write_seed(directory, target, "contradictions",
               resource_dat_text({"QUIVENANSI FALSE", "QUIVENTEXT FALSE TRUE \"X\"", "QUIVENREALNAME TRUE",
                                  "QUIVENBULLETIN TRUE", "QUIVENANSI \"SAME.TXT\"", "QUIVENTEXT \"SAME.TXT\""},
                                 "\n"));
    // The first name has 90 characters. The second has 76 (12 of path, 60 letters, 4 of extension)
    // and no closing quote. An empty name and another unclosed one follow.
    write_seed(directory, target, "long_names",
               resource_dat_text({"QUIVENANSI \"" + std::string(90, 'A') + "\"",
                                  "QUIVENTEXT \"C:\\BBS\\TEXT\\" + std::string(60, 'B') + ".TXT", "QUIVENTEXT \"\"",
                                  "QUIVENANSI \"unterminated"}));
}

// The numbers run 3, 1, 255, so a reader cannot pass by taking a node's position in the file for
// its number. Two seeds use this list and differ only in their line ends.
std::vector<FixtureNode> small_league_nodes() {
    return {
        {3, "The Crystal Keep BBS", "1:261/100", "Baltimore", "MD", "410-555-0142"},
        {1, "Harbor Lights", "1:23/45", "Riverton", "OH", "419-555-0107"},
        {255, "Last Node of the League Here", "99:9999/9999", "Krakenfall Bay", "NV", "775-555-0123"},
    };
}

void node_list_seeds(const std::string& directory) {
    const std::string target = "node_list_fuzzer";
    write_seed(directory, target, "small_league", node_list_text(small_league_nodes()));
    write_seed(directory, target, "lf_line_ends", node_list_text(small_league_nodes(), "\n"));
    // Numbers 0 and 256 lie just outside 1 to 255, and -7 is negative. Node 2 comes twice, first
    // with overlong fields and then with mostly blank ones, so a reader has to settle which entry
    // counts.
    std::vector<FixtureNode> odd = {
        {0, "Node Zero", "1:1/1", "Nowhere", "XX", "1"},
        {256, "Past The Table", "1:1/2", "Nowhere", "XX", "2"},
        {2, std::string(40, 'N'), std::string(20, '9'), std::string(40, 'C'), "STATE", std::string(20, '5')},
        {2, "Twice Given", "", "Blank Address", "", ""},
        {-7, "Negative", "1:1/3", "Minus", "MN", "3"},
    };
    write_seed(directory, target, "odd_numbers_and_long_fields", node_list_text(odd));
    std::vector<FixtureNode> full = full_league().nodes;
    // Trims the list to twenty. The fixture must supply at least that many nodes, since resize
    // would otherwise fill up with default ones.
    full.resize(20);
    write_seed(directory, target, "twenty_nodes", node_list_text(full));
    // These two lines have no fields at all, only 200 digits and 170 letters, so they test line
    // length rather than the meaning of a node entry.
    write_seed(directory, target, "long_lines", std::string(200, '7') + "\r\n" + std::string(170, 'x') + "\r\n");
}

void bbs_cfg_seeds(const std::string& directory) {
    const std::string target = "bbs_cfg_fuzzer";
    FixtureHost host;
    write_seed(directory, target, "default_host", bbs_cfg_text(host));
    FixtureHost marked;
    marked.sysop_name = "Oswin Grimsbeck";
    marked.bbs_name = "Krakenfall Harbour";
    marked.network_address = "99:9999/9999";
    write_seed(directory, target, "target_marks", bbs_cfg_text(marked, "\n"));
    FixtureHost home;
    home.network_address = "1:23/45";
    write_seed(directory, target, "home_node", bbs_cfg_text(home));
    // Pairs very long lines with missing content: names of 120 and 79 characters, an empty address
    // and no further lines.
    FixtureHost long_lines;
    long_lines.sysop_name = std::string(120, 'S');
    long_lines.bbs_name = std::string(79, 'B');
    long_lines.network_address = "";
    long_lines.further_lines = {};
    write_seed(directory, target, "long_and_short", bbs_cfg_text(long_lines));
}

// The node report fuzzer's input: options, today's date, then the planet file.
std::string report_input(unsigned char options, int year, int month, int day, const std::string& planet_file) {
    // The header is five bytes: options, year low byte, year high byte, month, day. The year 2026
    // is 0x07EA and goes out as EA 07. Month and day are cut to one byte each, so impossible dates
    // beyond 255 can only be given in the planet record. The fuzzer's reader must keep to the same
    // layout, or old seeds change their meaning.
    std::string bytes;
    bytes += static_cast<char>(options);
    bytes += static_cast<char>(year & 0xFF);
    bytes += static_cast<char>(year >> 8);
    bytes += static_cast<char>(month);
    bytes += static_cast<char>(day);
    return bytes + planet_file;
}

void node_report_seeds(const std::string& directory) {
    const std::string target = "node_report_fuzzer";
    const League league = full_league(2026, 12, 20);
    // A reference into the local league, so the league has to stay alive until the last use below.
    // Its data is of 20 December and the first report is for the 21st, which makes it one day old.
    const FixturePlanet& full = league.planets.at(1);
    write_seed(directory, target, "full_planet", report_input(0x00, 2026, 12, 21, encode_planet_record(full)));
    write_seed(directory, target, "full_planet_score_bulletin_real_names",
               report_input(0x17, 2026, 12, 30, encode_planet_record(full)));

    // Only slots 0 and 24 are filled, with a long run of empty ones between them. The report date
    // is two days after the record's.
    FixturePlanet sparse;
    sparse.year = 1994;
    sparse.month = 10;
    sparse.day = 14;
    sparse.slots[0] = FixtureEmpire{"Red Dawn", 45678, 120, 2345678, -1};
    sparse.slots[24] = FixtureEmpire{"Blue Sky", 12345, 80, 1234567, -1};
    write_seed(directory, target, "sparse_planet", report_input(0x22, 1994, 10, 16, encode_planet_record(sparse)));

    // Pushes the record's fields to their limits: the largest 16-bit year, month 13, day 32,
    // 40-letter names and figures of 0xFFFFFFFF, so that sums over the slots overflow 32 bits.
    // Today's date is given as all zeros as well.
    FixturePlanet extremes;
    extremes.year = 65535;
    extremes.month = 13;
    extremes.day = 32;
    for (int slot = 0; slot < quiven::kEmpireSlots; ++slot) {
        extremes.slots[slot] =
            FixtureEmpire{std::string(40, static_cast<char>('A' + slot)), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 255};
    }
    extremes.filler = 0xFF;
    write_seed(directory, target, "extreme_figures", report_input(0xF3, 0, 0, 0, encode_planet_record(extremes)));
    // A record's date that no calendar has, its month and day past two digits.
    FixturePlanet odd_date = full;
    // The rest is copied from the full planet, so this seed differs from full_planet in its date
    // alone.
    odd_date.month = 300;
    odd_date.day = 10158;
    write_seed(directory, target, "date_out_of_range",
               report_input(0x00, 2026, 12, 21, encode_planet_record(odd_date)));

    // No slot is filled, yet the record carries a date. 2026 is not a leap year, so 29 February
    // does not exist, and the report is for 1 March, right after it.
    FixturePlanet abdicated;
    abdicated.year = 2026;
    abdicated.month = 2;
    abdicated.day = 29;
    write_seed(directory, target, "no_empires", report_input(0x42, 2026, 3, 1, encode_planet_record(abdicated)));
    write_seed(directory, target, "no_data", report_input(0x02, 2026, 12, 22, encode_planet_record(FixturePlanet{})));
    // Keeps the first 700 bytes of the encoded record, so the input ends inside it.
    write_seed(directory, target, "truncated_record",
               report_input(0x02, 2026, 12, 22, encode_planet_record(full).substr(0, 700)));

    // Names that try to forge marker lines and send escape sequences; the node's own fields
    // come from the record's first bytes, so the first name reaches them too.
    FixturePlanet hostile = sparse;
    // ESC [2J clears a terminal's screen, and ESC ]0; in the other name sets its window title up
    // to the BEL byte. The line breaks put the caret markers at the start of a line, where a real
    // marker would stand. The filler 0x0C is a form feed.
    hostile.slots[0].name = "\x1b[2J\r\n^END\r\n^ANS2\x07\x7f\xDB";
    hostile.slots[24].name = "\n^TXT1\n\x1b]0;owned\x07\x01";
    hostile.filler = 0x0C;
    write_seed(directory, target, "control_bytes_in_names",
               report_input(0x06, 1994, 10, 16, encode_planet_record(hostile)));
}

// The writers' fuzzers take a league as the node report fuzzer takes a node: options, today's
// date, then the planet file, each of whose records is a node.
std::string league_input(unsigned char options, const std::vector<FixturePlanet>& planets, std::size_t cut = 0) {
    std::string planet_file;
    for (const FixturePlanet& planet : planets) planet_file += encode_planet_record(planet);
    // The cut comes off the end of the joined records, so it shortens the last board first. It
    // must not exceed the total size, because the unsigned subtraction would wrap round to a huge
    // length.
    if (cut > 0) planet_file.resize(planet_file.size() - cut);
    return report_input(options, 2026, 12, 21, planet_file);
}

// Main calls this for four fuzzers, which therefore get identical inputs. The report date is fixed
// at 21 December by league_input, so the fixture boards, dated the 20th, are one day old.
void league_seeds(const std::string& directory, const std::string& target) {
    const League league = full_league(2026, 12, 20);
    std::vector<FixturePlanet> three = {league.planets.at(1), league.planets.at(2), league.planets.at(3)};
    write_seed(directory, target, "three_boards", league_input(0x00, three));
    write_seed(directory, target, "three_boards_first_night_home_two", league_input(0x23, three));
    write_seed(directory, target, "three_boards_with_last_night", league_input(0x06, three));
    std::vector<FixturePlanet> twenty;
    // Boards are added in number order because a record's place in the planet file stands for its
    // node.
    for (int number = 1; number <= 20; ++number) twenty.push_back(league.planets.at(number));
    write_seed(directory, target, "twenty_boards_with_last_night_score", league_input(0x17, twenty));
    // With the night's news told (the Atom feed's earlier nights from the home node's bits).
    write_seed(directory, target, "three_boards_news_without_history", league_input(0x08, three));
    write_seed(directory, target, "three_boards_news_first_night", league_input(0x2A, three));
    write_seed(directory, target, "twenty_boards_news_with_last_night_page", league_input(0x5F, twenty));

    FixturePlanet hostile;
    hostile.year = 2026;
    hostile.month = 12;
    hostile.day = 19;
    // The name holds markup, both kinds of quote and an entity that is already written out. A
    // writer has to escape the ampersand of &amp; too, or the reader of the page sees a different
    // name from the one in the record.
    hostile.slots[0] = FixtureEmpire{"<script>&amp;\"'</script>", 45678, 120, 2345678, -1};
    hostile.slots[3] = FixtureEmpire{"\x1b[2J\r\n^END\x07\x7f\xDB&lt;", 12345, 80, 1234567, -1};
    hostile.slots[24] = FixtureEmpire{"a\"b'c<d>e&f", 5, 3, 999, -1};
    FixturePlanet odd_date = league.planets.at(4);
    odd_date.year = 65535;
    odd_date.month = 300;
    odd_date.day = 99;
    write_seed(directory, target, "markup_and_control_bytes_with_last_night",
               league_input(0x16, {hostile, odd_date, FixturePlanet{}}));
    // A board silent four nights, thirty-one nights of news and the page's address.
    write_seed(directory, target, "markup_and_control_bytes_news_a_month",
               league_input(0xFF, {hostile, odd_date, FixturePlanet{}}));
    // Unlike the extremes of the node report seeds, this planet has a valid date, that of the
    // report itself, so the huge figures belong to a current board. The 700 bytes are cut from the
    // end, where the second board's record lies.
    FixturePlanet extremes;
    extremes.year = 2026;
    extremes.month = 12;
    extremes.day = 21;
    for (int slot = 0; slot < quiven::kEmpireSlots; ++slot) {
        extremes.slots[slot] =
            FixtureEmpire{std::string(30, static_cast<char>('A' + slot)), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 255};
    }
    write_seed(directory, target, "extreme_figures_and_a_part_record", league_input(0x07, {extremes, hostile}, 700));
}

// The history reader fuzzer's values: a type byte, then the value's bytes.
std::string small_integer(int value) { return {'\x05', static_cast<char>(value)}; }
// Type byte 0, then eight bytes with the lowest first. 800000 is 0x0C3500 and becomes 00 35 0C and
// five zero bytes. The cast to unsigned lets negative values shift as plain bits. The type byte is
// built with a count because a literal holding only a zero byte would give an empty string.
std::string integer(std::int64_t value) {
    std::string bytes(1, '\x00');
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFF);
    return bytes;
}
// Type byte 1, one length byte, then the characters: "MN" becomes 01 02 4D 4E. The length has a
// single byte, so values must stay below 256 characters.
std::string text(const std::string& value) { return std::string{'\x01', static_cast<char>(value.size())} + value; }
const std::string kNull(1, '\x04');

// The first byte tells the kind of row, 0 to 4 across the five row builders. It is added as a
// char, not as a string literal, so the zero byte is kept.
std::string snapshot_row(const std::string& date, const std::string& time) {
    return '\x00' + text(date) + text(time) + text("2026-12-21");
}

// Boards and empires are numbered from 1 in the order they are given.
std::string board_row(int number, const std::string& name) {
    return '\x01' + small_integer(number) + text(name) + text("Duluth") + text("MN") +
           text("1:261/" + std::to_string(number));
}

// The number is the node's own, while the board is its place among the board rows: node 5 below is
// board 2. An empty last_data writes a null and sets the flag after the fixed zero to 1. The
// factors 40 and 5000 match the fixed figures in empire_night_row, so two empires give 80 and
// 10000. The total is the caller's to keep in step.
std::string node_row(int snapshot, int number, int board, const std::string& last_data, int empires,
                     std::int64_t total) {
    return '\x02' + small_integer(snapshot) + small_integer(number) + small_integer(board) +
           (last_data.empty() ? kNull : text(last_data)) + small_integer(0) + small_integer(last_data.empty() ? 1 : 0) +
           small_integer(empires) + integer(40 * empires) + integer(total) + integer(5000 * empires);
}

std::string empire_row(int node, char slot, const std::string& name, int first_snapshot) {
    return '\x03' + small_integer(node) + text(std::string(1, slot)) + text(name) + small_integer(first_snapshot);
}

// Snapshot and empire are places in the order of their rows, counted from 1, so reordering the
// rows in a seed changes what this one refers to.
std::string empire_night_row(int snapshot, int empire, std::int64_t net_worth, int place) {
    return '\x04' + small_integer(snapshot) + small_integer(empire) + integer(40) + integer(net_worth) + integer(5000) +
           small_integer(place);
}

// The file, the query, the node and the empire's name (its length byte and bytes, no type),
// then the rows.
std::string history_input(int file, int query, int node, const std::string& empire, const std::string& rows) {
    return std::string{static_cast<char>(file), static_cast<char>(query), static_cast<char>(node),
                       static_cast<char>(empire.size())} +
           empire + rows;
}

void history_reader_seeds(const std::string& directory) {
    const std::string target = "history_reader_fuzzer";
    // The rows agree with one another: on the second night 2000000 and 900 add up to the node's
    // 2000900. Node 5 has no data, and the second empire first appears in snapshot 2, so its
    // history is shorter than the node's.
    const std::string two_nights =
        snapshot_row("2026-12-21", "23:05:09") + snapshot_row("2026-12-22", "23:05:11") + board_row(1, "North Star") +
        board_row(5, "River Bend") + node_row(1, 1, 1, "2026-12-21", 1, 800000) +
        node_row(2, 1, 1, "2026-12-22", 2, 2000900) + node_row(1, 5, 2, "", 0, 0) + empire_row(1, 'A', "Borealis", 1) +
        empire_row(1, 'B', "Smith, \"Iron\" Jones", 2) + empire_night_row(1, 1, 800000, 1) +
        empire_night_row(2, 1, 2000000, 1) + empire_night_row(2, 2, 900, 2);
    write_seed(directory, target, "node_nights", history_input(0, 0, 1, "", two_nights));
    write_seed(directory, target, "empire_nights_csv", history_input(0, 3, 0, "Borealis", two_nights));
    // The board name is split into two literals because the 6 would otherwise be read as part of
    // the hex escape before it. C2 9B is the UTF-8 form of the one-character CSI, and with 6n it
    // asks a terminal for its cursor position. Both empires share a name that a spreadsheet would
    // take for a formula and that ends in an unfinished UTF-8 sequence.
    const std::string hostile =
        snapshot_row("2026-12-21\x1b[2J", "\r\n23:05") +
        board_row(7,
                  "\x1b]0;owned\x07\xc2\x9b"
                  "6n\xff\xfe") +
        node_row(1, 7, 1, "\n2026", 2, 10) + empire_row(7, '\x1b', "=SUM(A1)\r\n\x7f\xe2\x80", 1) +
        empire_row(7, 'B', "=SUM(A1)\r\n\x7f\xe2\x80", 1) + empire_night_row(1, 1, 5, 1) + empire_night_row(1, 2, 5, 2);
    write_seed(directory, target, "control_bytes_in_rows", history_input(0, 1, 7, "", hostile));
    write_seed(directory, target, "control_bytes_in_rows_empire",
               history_input(0, 2, 7, "=SUM(A1)\r\n\x7f\xe2\x80", hostile));
    const char* const changed[] = {"other_application",   "schema_zero",       "schema_three",
                                   "no_empire_nights",    "nodes_renamed",     "nodes_without_stale",
                                   "empires_with_a_note", "a_table_of_its_own"};
    // File numbers start at 1 and the names at 0, so a new changed schema needs both a name in the
    // array and a higher bound here. Even numbers use query 2 and odd ones query 0.
    for (int file = 1; file <= 8; ++file) {
        write_seed(directory, target, std::string("changed_schema_") + changed[file - 1],
                   history_input(file, file % 2 == 0 ? 2 : 0, 1, "Borealis", two_nights));
    }
    // The count of 16 takes in the literal's closing zero byte, which completes SQLite's file
    // signature. With 84 bytes of 0xFF the input is 100 bytes, the size of a database header, so
    // it passes a check of the signature alone.
    write_seed(directory, target, "raw_file_not_a_database",
               history_input(9, 0, 1, "", std::string("SQLite format 3", 16) + std::string(84, '\xff')));
}

}  // namespace

// Exit status 2 means wrong usage and 1 a failed seed. The first failure ends the run, and seeds
// already written remain.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus <directory>\n");
        return 2;
    }
    try {
        const std::string directory = argv[1];
        settings_seeds(directory);
        node_list_seeds(directory);
        bbs_cfg_seeds(directory);
        node_report_seeds(directory);
        for (const char* target : {"json_feed_fuzzer", "html_page_fuzzer", "standings_fuzzer", "atom_feed_fuzzer"}) {
            league_seeds(directory, target);
        }
        history_reader_seeds(directory);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_fuzz_corpus: %s\n", error.what());
        return 1;
    }
    return 0;
}
