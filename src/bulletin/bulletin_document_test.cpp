/*
 * Runs the bulletin writer on small made-up leagues and compares the resulting files byte for
 * byte. League holds the node table, planet records and settings, writes the planet file into a
 * scratch directory, and makes the ANSI pass before the TEXT pass through one shared OutputFile,
 * stopping at the first failure. Tests of the index alone capture its bytes without a league. The
 * error tests inject write and close faults or use names that cannot be opened, then check the
 * message and what is left on disk.
 */
#include "bulletin/bulletin_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bulletin/bulletin_test_support.h"
#include "platform/console_model.h"
#include "platform/output_fault.h"
#include "platform/screen.h"
#include "platform/temporary_files.h"

namespace quiven {
namespace {

using testing::bulletin_bytes;
using testing::CapturedFile;
using testing::harbor_lights_node;
using testing::harbor_lights_planet;
using testing::kHarborLightsToday;
using testing::lines_starting_with_caret;
using testing::make_node;
using testing::questioned;
using testing::ScratchDirectory;
using testing::set_empire;
using testing::WorkingDirectory;

// Stores the value lowest byte first: 345678 is 0x0005464E and becomes 4E 46 05 00. The string
// must already reach past the last byte, as indexing does not extend it.
void put_u32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}
// Lowest byte first again: the year 1994 is 0x07CA and becomes CA 07.
void put_u16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// The 1448 bytes of a planet record as the host game stores it.
std::string encoded(const PlanetRecord& planet) {
    // Starts at full size and zero-filled, so unused name bytes and fields not set below read as
    // zero.
    std::string bytes(kPlanetRecordSize, '\0');
    for (int i = 0; i < kEmpireSlots; ++i) {
        const std::size_t length = std::strlen(planet.empire_name[i]);
        // Each name slot takes 31 bytes, a length byte and then the text: slot 0 has its length at
        // 2 and text at 3, slot 1 at 33 and 34. A name may therefore have at most 30 characters
        // before it runs into the next slot.
        bytes[2 + 31 * static_cast<std::size_t>(i)] = static_cast<char>(length);
        // Replaces exactly as many bytes as it puts in, so the record keeps its size and the
        // offsets after it stay true.
        bytes.replace(3 + 31 * static_cast<std::size_t>(i), length, planet.empire_name[i]);
        // Scores, regions and net worths are three separate arrays whose starts lie 100 bytes
        // apart, room for 25 values each. Slot 1 goes to 781, 881 and 981.
        put_u32(bytes, 777 + 4 * static_cast<std::size_t>(i), planet.score[i]);
        put_u32(bytes, 877 + 4 * static_cast<std::size_t>(i), planet.regions[i]);
        put_u32(bytes, 977 + 4 * static_cast<std::size_t>(i), planet.net_worth[i]);
    }
    put_u16(bytes, 1177, planet.year);
    put_u16(bytes, 1179, planet.month);
    put_u16(bytes, 1181, planet.day);
    return bytes;
}

// A league in a scratch directory: its node table, its planet file and what the passes wrote.
struct League {
    // Declared first, so it is destroyed last, after the output file and the planet file.
    ScratchDirectory scratch;
    RunSettings settings{};
    NodeTable nodes{};
    std::vector<PlanetRecord> planets;  // record k for node k + 1
    std::unique_ptr<PlanetFile> planet_file = std::make_unique<PlanetFile>();
    int zero_recon_count = 0;  // as the run counts it, from what the sections came to
    // The first failure met, as the run would report it: "Can't open NAME" or "Can't write NAME".
    std::string failure;
    // One object serves both passes. A combined file depends on that, because the TEXT pass goes
    // on in the file the ANSI pass left pending in it.
    std::unique_ptr<OutputFile> bulletin = std::make_unique<OutputFile>();

    // The slot follows from the number, which must be at least 1. Adding the same number again
    // replaces the earlier node.
    void add_node(const NodeRecord& node) { nodes.entries[node.number - 1] = node; }

    // Records are laid end to end without a header, so record k starts at k times the record size.
    // A league with fewer records than its highest node number leaves the nodes beyond them
    // unreadable, which SectionFrames uses.
    void write_planet_file() {
        std::string bytes;
        for (const PlanetRecord& planet : planets) bytes += encoded(planet);
        scratch.write("DATA/PLANET.BRE", bytes);
    }

    // False after a failure, which is kept in failure.
    bool run_pass(OutputPass pass) {
        int error_number = 0;
        // The planet file is read afresh in each pass. If that fails, the test itself is marked as
        // failed and failure stays empty, since this is no bulletin error.
        if (read_planet_file(*planet_file, error_number) != InputOutcome::read) {
            ADD_FAILURE() << "no planet file";
            return false;
        }
        const Night& night = testing::night_of(nodes, planet_file.get());
        const NodeReportContext context{settings, night, nullptr};
        bool passed = open_bulletin_file(*bulletin, pass, settings);
        if (!passed) failure = std::string("Can't open ") + bulletin_file_name(pass, settings);
        if (passed) {
            write_index_section(*bulletin, pass, settings, night);
            for (int n = 0; n < night.node_count; ++n) {
                // Counted once per pass, so a node without data adds 2 when both passes run. An
                // unreadable record is a different outcome and adds nothing.
                if (write_node_report(*bulletin, pass, context, n) == NodeReportOutcome::no_data) ++zero_recon_count;
            }
            // The results of the single writes are not looked at on the way: a write that failed
            // earlier shows up here, as a close that returns false.
            passed = close_bulletin_file(*bulletin, pass, settings);
            if (!passed) failure = std::string("Can't write ") + bulletin_file_name(pass, settings);
        }
        return passed;
    }

    // Both passes in the order the run makes them, from inside the league's directory, up to
    // the first failure; false after one.
    bool run() {
        write_planet_file();
        // Bulletin names are relative, so the passes must run inside the scratch directory. The
        // object has to stay alive until run returns, which is why it has a name.
        WorkingDirectory inside(scratch.path());
        // The ANSI pass has to come first, as a combined file is created by it and finished by the
        // TEXT pass. Its failure also keeps the TEXT pass from starting.
        if (settings.ansi_output() && !run_pass(OutputPass::ansi)) return false;
        return !settings.text_output() || run_pass(OutputPass::text);
    }

    std::vector<std::string> directory_entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives no fixed order, so the names are sorted to be compared with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::string index_of(
    const NodeTable& nodes, OutputPass pass = OutputPass::text, RunSettings settings = [] {
        // The default settings turn on only the bulletin format and leave the rest as RunSettings
        // sets it, the index switch included.
        RunSettings s{};
        s.bulletin_format = true;
        return s;
    }()) {
    CapturedFile capture;
    // Nothing is opened or closed here. The section goes straight into the capture, so this checks
    // the index without the rest of the document.
    write_index_section(*capture.file, pass, settings, testing::night_of(nodes));
    return capture.bytes();
}

// Builds the expected cell with the C library's own formatting, independent of the compiled
// formats under test. The buffer cuts a cell at 63 characters, well above the usual 39.
std::string left_cell(int number, const std::string& name) {
    char cell[64];
    std::snprintf(cell, sizeof cell, "<%3d>  %-32s", number, name.c_str());
    return cell;
}
std::string right_cell(int number, const std::string& name) {
    char cell[64];
    // Expects a carriage return before the line feed, although the writer's formats hold only
    // "\n": the output file stores line ends in the DOS manner.
    std::snprintf(cell, sizeof cell, "<%3d>  %s\r\n", number, name.c_str());
    return cell;
}

TEST(BulletinIndex, ThreeNodesAndTheirSections) {
    League league;
    league.settings.bulletin_format = true;
    league.settings.ansi_output() = false;
    league.settings.text_output() = true;
    league.add_node(make_node(1, "North Star"));
    league.add_node(make_node(2, "Oak Hill"));
    league.add_node(make_node(4, "River Bend"));
    league.planets.assign(4, PlanetRecord{});  // no data anywhere: one line per node
    ASSERT_TRUE(league.run());
    // Three nodes make two rows: node 1 stands beside node 4, the first of the second half, and
    // node 2 stands alone and needs the bare line end. The markers keep the node numbers, so TXT3
    // does not occur.
    const std::string expected = "^INDEX\r\n\f" + left_cell(1, "North Star") + right_cell(4, "River Bend") +
                                 left_cell(2, "Oak Hill") + "\r\n^END\r\n" +
                                 "^TXT1\r\n\fWe haven't detected any intelligent life on North Star yet!\r\n^END\r\n" +
                                 "^TXT2\r\n\fWe haven't detected any intelligent life on Oak Hill yet!\r\n^END\r\n" +
                                 "^TXT4\r\n\fWe haven't detected any intelligent life on River Bend yet!\r\n^END\r\n";
    EXPECT_EQ(league.scratch.read("QUIVEN.TXT"), expected);
    // Only the TEXT pass runs, so each of the three nodes counts once.
    EXPECT_EQ(league.zero_recon_count, 3);
    EXPECT_EQ(left_cell(1, "North Star").size(), 39u);
}

TEST(BulletinIndex, RowsPairTheFirstHalfWithTheSecond) {
    // The cases cover an empty list, odd and even counts, numbers with gaps, and one to three
    // digits. For 3, 9 and 200 the pairing goes by position in the list, so 200 lands beside 3.
    const struct {
        const char* what;
        std::vector<int> numbers;
        std::vector<std::pair<int, int>> rows;  // right 0: no right cell
    } cases[] = {
        {"no nodes", {}, {}},
        {"one node", {1}, {{1, 0}}},
        {"two nodes", {1, 2}, {{1, 2}}},
        {"nodes 1 to 5", {1, 2, 3, 4, 5}, {{1, 4}, {2, 5}, {3, 0}}},
        {"nodes 3, 9 and 200", {3, 9, 200}, {{3, 200}, {9, 0}}},
        {"nodes 1 and 255", {1, 255}, {{1, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NodeTable nodes{};
        for (int number : c.numbers) {
            nodes.entries[number - 1] =
                make_node(static_cast<std::int16_t>(number), ("Node " + std::to_string(number)).c_str());
        }
        std::string expected = "^INDEX\r\n\f";
        for (const auto& row : c.rows) {
            expected += left_cell(row.first, "Node " + std::to_string(row.first));
            // A right cell brings its own line end; a row without one gets just the line end.
            expected += row.second ? right_cell(row.second, "Node " + std::to_string(row.second)) : "\r\n";
        }
        expected += "^END\r\n";
        EXPECT_EQ(index_of(nodes), expected);
    }
}

TEST(BulletinIndex, NodeNumberGivenTwiceIsLaidOutByTheListedEntries) {
    NodeTable nodes{};
    for (int number : {1, 2, 3}) nodes.entries[number - 1] = make_node(static_cast<std::int16_t>(number), "N");
    // Four node blocks, node 2 twice: the three entries make two rows and the odd line end.
    EXPECT_EQ(index_of(nodes),
              "^INDEX\r\n\f" + left_cell(1, "N") + right_cell(3, "N") + left_cell(2, "N") + "\r\n^END\r\n");
}

TEST(BulletinIndex, WrittenOnlyInBulletinFormatWithTheIndexOn) {
    NodeTable nodes{};
    nodes.entries[0] = make_node(1, "North Star");
    nodes.entries[1] = make_node(2, "Oak Hill");
    const std::string plain = "^INDEX\r\n\f" + left_cell(1, "North Star") + right_cell(2, "Oak Hill") + "^END\r\n";
    // The form feed stands in an ordinary literal because a raw string would keep "\f" as two
    // characters. The "\e" in the raw parts is turned into the escape byte by bulletin_bytes.
    const std::string coloured = bulletin_bytes(
        R"x(^INDEX
)x"
        "\f"
        R"x(\e[1;34m<\e[36m  1\e[34m>  \e[33mNorth Star                      \e[0m\e[1;34m<\e[36m  2\e[34m>  \e[33mOak Hill\e[0m
^END
)x");
    // Equal names alone do not make a combined file: with just one pass switched on, that pass
    // writes its own kind of index, coloured for ANSI and plain for TEXT.
    const struct {
        const char* what;
        bool bulletin_format, include_index, ansi_output, text_output;
        const char* text_file_name;
        OutputPass pass;
        std::string index;
    } cases[] = {
        {"bulletin format off", false, true, true, true, "QUIVEN.TXT", OutputPass::text, ""},
        {"index off", true, false, true, true, "QUIVEN.TXT", OutputPass::ansi, ""},
        {"separate files: ANSI coloured", true, true, true, true, "QUIVEN.TXT", OutputPass::ansi, coloured},
        {"separate files: TEXT plain", true, true, true, true, "QUIVEN.TXT", OutputPass::text, plain},
        {"combined file: ANSI pass writes it plain", true, true, true, true, "QUIVEN.ANS", OutputPass::ansi, plain},
        {"combined file: TEXT pass writes none", true, true, true, true, "QUIVEN.ANS", OutputPass::text, ""},
        {"same names, ANSI only: coloured", true, true, true, false, "QUIVEN.ANS", OutputPass::ansi, coloured},
        {"same names, TEXT only: its own", true, true, false, true, "QUIVEN.ANS", OutputPass::text, plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunSettings settings{};
        settings.bulletin_format = c.bulletin_format;
        settings.include_index = c.include_index;
        settings.ansi_output() = c.ansi_output;
        settings.text_output() = c.text_output;
        // Both spellings are set, because messages use the first and creating the file uses the
        // second.
        std::strcpy(settings.text_file_name(), c.text_file_name);
        std::strcpy(settings.text_file_name_as_written(), c.text_file_name);
        EXPECT_EQ(index_of(nodes, c.pass, settings), c.index);
    }
}

TEST(BulletinDocument, SectionFrames) {
    // Each case fixes what must stand directly before and after one node's report body. The
    // real-name case also shows that byte E9 passes through unchanged while the x after it becomes
    // X.
    const struct {
        const char* what;
        bool bulletin_format, real_name_markers, readable;
        OutputPass pass;
        std::string before, after;  // around the body
    } cases[] = {
        {"plain: an empty line after the body", false, false, true, OutputPass::text, "", "\r\n"},
        {"TEXT marker", true, false, true, OutputPass::text, "^TXT7\r\n", "^END\r\n"},
        {"ANSI marker", true, false, true, OutputPass::ansi, "^ANS7\r\n", "^END\r\n"},
        {"real-name marker", true, true, true, OutputPass::ansi, "^HARBOR LIGHTS 7\xE9X\r\n", "^END\r\n"},
        {"unreadable record, bulletin format", true, false, false, OutputPass::text, "^TXT7\r\n", "^END\r\n"},
        {"unreadable record, plain: nothing", false, false, false, OutputPass::text, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        League league;
        league.settings.bulletin_format = c.bulletin_format;
        league.settings.real_name_markers = c.real_name_markers;
        // Without the index the file begins with the first node's section, so the comparison can
        // start there.
        league.settings.include_index = false;
        league.settings.ansi_output() = c.pass == OutputPass::ansi;
        league.settings.text_output() = c.pass == OutputPass::text;
        league.add_node(
            make_node(7, c.real_name_markers ? "Harbor lights 7\xE9x" : "Harbor Lights", "1:23/45", "Riverton", "OH"));
        league.add_node(make_node(9, "Beyond The File"));  // its record is not in the file
        // Node 7 needs the seventh record. With only six in the file its record is missing, just
        // as node 9's is in every case.
        league.planets.assign(c.readable ? 7 : 6, PlanetRecord{});
        if (c.readable) league.planets[6] = harbor_lights_planet();
        ASSERT_TRUE(league.run());
        const char* name = c.pass == OutputPass::ansi ? "QUIVEN.ANS" : "QUIVEN.TXT";

        // The expected body comes from write_report_body itself, so this test judges only the
        // frame around it. It stays empty when the record cannot be read.
        std::string body;
        if (c.readable) {
            CapturedFile capture;
            write_report_body(*capture.file, c.pass, league.settings, league.nodes.entries[6], harbor_lights_planet(),
                              kHarborLightsToday, nullptr);
            body = capture.bytes();
        }
        // Node 9 never has a record: in bulletin format it still gets its marker and "^END",
        // otherwise it leaves no trace and this stays empty.
        std::string beyond;
        if (c.bulletin_format)
            beyond = c.real_name_markers
                         ? "^BEYOND THE FILE\r\n^END\r\n"
                         : std::string("^") + (c.pass == OutputPass::ansi ? "ANS" : "TXT") + "9\r\n^END\r\n";
        EXPECT_EQ(league.scratch.read(name), c.before + body + c.after + beyond);
        EXPECT_EQ(league.nodes.entries[6].name[0], 'H');  // the marker upper-cased a copy
        // Neither unreadable records nor the reported planet count as nodes without data.
        EXPECT_EQ(league.zero_recon_count, 0);
    }
}

TEST(BulletinDocument, CombinedFileHoldsThePlainIndexThenBothPasses) {
    League league;
    league.settings.bulletin_format = true;
    league.settings.text_output() = true;
    std::strcpy(league.settings.text_file_name(), "QUIVEN.ANS");
    std::strcpy(league.settings.text_file_name_as_written(), "QUIVEN.ANS");
    league.add_node(make_node(1, "North Star"));
    league.add_node(harbor_lights_node());
    // Seven empty records, of which the last is then filled for node 7. Node 1 keeps an empty one
    // and so gets the line about no intelligent life.
    league.planets.assign(7, PlanetRecord{});
    league.planets[6] = harbor_lights_planet();
    // The old contents must be gone afterwards: the ANSI pass starts a new file, and only the TEXT
    // pass appends.
    league.scratch.write("QUIVEN.ANS", "last week's bulletin");
    ASSERT_TRUE(league.run());

    std::string ansi_body, text_body;
    // The two passes format the same report differently, so the expected file needs a body from
    // each.
    for (OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        CapturedFile capture;
        write_report_body(*capture.file, pass, league.settings, league.nodes.entries[6], harbor_lights_planet(),
                          kHarborLightsToday, nullptr);
        (pass == OutputPass::ansi ? ansi_body : text_body) = capture.bytes();
    }
    // One index, plain although the ANSI pass writes it, then all ANSI sections, then all TEXT
    // sections. The second pass adds no index of its own.
    const std::string expected =
        "^INDEX\r\n\f" + left_cell(1, "North Star") + right_cell(7, "Harbor Lights") + "^END\r\n" + "^ANS1\r\n\x1b[2J" +
        bulletin_bytes(
            R"x(\e[1;36mWe haven't detected any intelligent life on \e[1;33mNorth Star \e[36myet!\e[0m
^END
^ANS7
)x") + ansi_body +
        "^END\r\n" + "^TXT1\r\n\fWe haven't detected any intelligent life on North Star yet!\r\n^END\r\n" +
        "^TXT7\r\n" + text_body + "^END\r\n";
    EXPECT_EQ(league.scratch.read("QUIVEN.ANS"), expected);
    EXPECT_EQ(league.zero_recon_count, 2);  // node 1 once in each pass
    // The planet file's directory and the bulletin are all that remains, so no temporary file is
    // left behind.
    EXPECT_EQ(league.directory_entries(), (std::vector<std::string>{"DATA", "QUIVEN.ANS"}));
}

TEST(BulletinDocument, LeagueTextCannotForgeMarkersOrSendEscapes) {
    // Every text another board sends, with line ends, marker lines, escape sequences, other
    // control bytes and DEL; the glyphs from 128 up are the board's own and stay.
    const std::string name = "Evil\n^END\n^ANS2\r\x1b[2J\x7f\xE9";
    const std::string address = "1:2\x1b[5m\x01\x7f";
    const std::string city = "Rio\x07\x08\t\x0c\xB0";
    const std::string state = "\x1b\n";
    const std::string empire = "\n^END\n^TXT2\n\x1b[31mRed\x1f\x7f\xDB";
    const std::string quiet_name = "Quiet\x1b]0;owned\x07";
    const std::string empty_name = "Empty\n^END";

    // Builds and runs the same league with every text passed through shown, so two runs can differ
    // in nothing but how their control bytes are given.
    const auto league_with = [&](bool real_name_markers, const auto& shown) {
        auto league = std::make_unique<League>();
        league->settings.bulletin_format = true;
        league->settings.text_output() = true;
        league->settings.real_name_markers = real_name_markers;
        league->add_node(
            make_node(1, shown(name).c_str(), shown(address).c_str(), shown(city).c_str(), shown(state).c_str()));
        league->add_node(make_node(2, shown(quiet_name).c_str()));  // no data yet
        league->add_node(make_node(3, shown(empty_name).c_str()));  // every empire gone
        league->planets.assign(3, PlanetRecord{});
        league->planets[0] = harbor_lights_planet();
        set_empire(league->planets[0], 1, shown(empire).c_str(), 40, 345678, 2345);
        // A year without any empire sets node 3 apart from node 2, whose record is all zeros, so
        // the two take different paths through the report.
        league->planets[2].year = 1994;
        league->run();
        return league;
    };
    const auto as_sent = [](const std::string& text) { return text; };

    for (bool real_name_markers : {false, true}) {
        SCOPED_TRACE(real_name_markers ? "real-name markers" : "numbered markers");
        const auto hostile = league_with(real_name_markers, as_sent);
        // The same league with the control bytes already "?": every byte, width and escape
        // sequence of its bulletins is the program's own.
        const auto tame = league_with(real_name_markers, questioned);
        for (const char* file : {"QUIVEN.ANS", "QUIVEN.TXT"}) {
            SCOPED_TRACE(file);
            const std::string bytes = hostile->scratch.read(file);
            EXPECT_EQ(bytes, tame->scratch.read(file));
            // One "?" stands for each control byte: the line feeds, the carriage return, the
            // escape and the DEL. Byte E9 is kept, and so is the harmless rest of each sequence,
            // such as "[2J".
            EXPECT_NE(bytes.find("Evil?^END?^ANS2??[2J?\xE9"), std::string::npos);
            EXPECT_NE(bytes.find("?^END?^TXT2??[31mRed??\xDB"), std::string::npos);
            // These two sequences occur only in the league's texts, in an address and a name, so
            // finding either would mean that an escape byte got through.
            EXPECT_EQ(bytes.find("\x1b[5m"), std::string::npos);
            EXPECT_EQ(bytes.find("\x1b]"), std::string::npos);
        }
        const std::string text = hostile->scratch.read("QUIVEN.TXT");
        // The index and the three nodes give four openings, each with one "^END". A line break
        // surviving in a name would put an extra caret line into this list.
        const std::vector<std::string> markers =
            real_name_markers
                ? std::vector<std::string>{"^INDEX",
                                           "^END",
                                           "^EVIL?^END?^ANS2??[2J?\xE9",
                                           "^END",
                                           "^QUIET?]0;OWNED?",
                                           "^END",
                                           "^EMPTY?^END",
                                           "^END"}
                : std::vector<std::string>{"^INDEX", "^END", "^TXT1", "^END", "^TXT2", "^END", "^TXT3", "^END"};
        EXPECT_EQ(lines_starting_with_caret(text), markers);
        // The TEXT bulletin has no colours of its own, so not a single escape byte may appear in
        // it.
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        // One byte for one: node 1's box keeps its 79 columns on every line.
        const std::size_t box = text.find("+-[ Evil");
        ASSERT_NE(box, std::string::npos);
        // Walks down ten lines from the top edge of the box. A control byte dropped, or replaced
        // by more than one character, would shift the right edge away from column 79.
        for (int line = 0; line < 10; ++line) {
            EXPECT_EQ(testing::line_of(text.substr(box), line).size(), 79u) << line;
        }
    }
}

struct BulletinFileErrors : ::testing::Test {
    // The fault setting is global to the output code. Clearing it here keeps it from reaching
    // later tests, even when a test leaves early.
    void TearDown() override { set_output_fault_for_tests(0, false); }
};

TEST_F(BulletinFileErrors, FailedWriteOrCloseKeepsThePreviousBulletins) {
    const struct {
        const char* what;
        bool combined;
        // Counts writes over both passes, starting at 1, with 0 for no failure. Here write 1 falls
        // in the ANSI pass and write 2 in the TEXT pass.
        int failing_write;
        bool failing_close;
        const char* failure;
        // Null means the ANSI pass had already finished: its new file has replaced the old one and
        // stays, although the TEXT pass then fails.
        const char* ansi_after;  // what QUIVEN.ANS holds after the run
    } cases[] = {
        {"ANSI pass, a write", false, 1, false, "Can't write QUIVEN.ANS", "old ansi"},
        {"ANSI pass, the close", false, 0, true, "Can't write QUIVEN.ANS", "old ansi"},
        {"TEXT pass, a write", false, 2, false, "Can't write QUIVEN.TXT", nullptr},
        // The ANSI pass keeps the combined file open: its one close is the TEXT pass's.
        {"combined file, the close", true, 0, true, "Can't write QUIVEN.ANS", "old ansi"},
        {"combined file, the TEXT pass's write", true, 2, false, "Can't write QUIVEN.ANS", "old ansi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        League league;
        league.settings.text_output() = true;
        if (c.combined) {
            std::strcpy(league.settings.text_file_name(), "QUIVEN.ANS");
            std::strcpy(league.settings.text_file_name_as_written(), "QUIVEN.ANS");
        }
        league.add_node(harbor_lights_node());
        // Six empty records come first, so that the real one is the seventh, where node 7's record
        // is looked up.
        league.planets.assign(6, PlanetRecord{});
        league.planets.push_back(harbor_lights_planet());
        league.scratch.write("QUIVEN.ANS", "old ansi");
        league.scratch.write("QUIVEN.TXT", "old text");
        set_output_fault_for_tests(c.failing_write, c.failing_close);
        EXPECT_FALSE(league.run());
        // Switched off before anything is checked, so the fault is active only during the run.
        set_output_fault_for_tests(0, false);
        EXPECT_EQ(league.failure, c.failure);
        if (c.ansi_after) {
            EXPECT_EQ(league.scratch.read("QUIVEN.ANS"), c.ansi_after);
        } else {
            // Compares only the beginning: the nine bytes of the colour sequence that opens a new
            // report are enough to tell it from "old ansi".
            EXPECT_EQ(league.scratch.read("QUIVEN.ANS").substr(0, 9), bulletin_bytes(R"x(\e[0;1;34m)x"));
        }
        // Holds in every case: either the TEXT pass failed or was not reached, or it was writing
        // to QUIVEN.ANS instead.
        EXPECT_EQ(league.scratch.read("QUIVEN.TXT"), "old text");
        EXPECT_EQ(league.directory_entries(), (std::vector<std::string>{"DATA", "QUIVEN.ANS", "QUIVEN.TXT"}));
        remove_temporary_file_now();  // nothing left to remove: the failure has done it
    }
}

TEST_F(BulletinFileErrors, UnopenableFileEndsThePassesWithItsName) {
    // The first case fails in the ANSI pass. In the second that pass succeeds and the TEXT pass
    // fails, because DATA already exists as the directory of the planet file.
    const struct {
        const char* what;
        const char* ansi_name;
        const char* text_name;
        const char* failure;
    } cases[] = {
        {"ANSI file in a missing directory", "MISSING\\QUIVEN.ANS", "QUIVEN.TXT", "Can't open MISSING\\QUIVEN.ANS"},
        {"TEXT file is a directory", "QUIVEN.ANS", "DATA", "Can't open DATA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        League league;
        league.settings.text_output() = true;
        std::strcpy(league.settings.ansi_file_name(), c.ansi_name);
        std::strcpy(league.settings.ansi_file_name_as_written(), c.ansi_name);
        std::strcpy(league.settings.text_file_name(), c.text_name);
        std::strcpy(league.settings.text_file_name_as_written(), c.text_name);
        // The league has a node but no planet records. That is enough, since the planet file is
        // still written, though empty, and the failure under test comes from opening a bulletin.
        league.add_node(harbor_lights_node());
        EXPECT_FALSE(league.run());
        EXPECT_EQ(league.failure, c.failure);
    }
}

}  // namespace
}  // namespace quiven
