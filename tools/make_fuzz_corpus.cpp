// Writes the fuzzers' seed corpora: make_fuzz_corpus <directory>
//
// One subdirectory per fuzzer (settings_fuzzer, node_list_fuzzer, bbs_cfg_fuzzer,
// node_report_fuzzer) with a few small inputs each, made by the league fixture builders so
// that the fuzzers start from files shaped as the game and the sysop write them.
#include <sys/stat.h>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/league_fixture.h"

namespace {

using namespace quiven::testing;

void write_seed(const std::string& directory, const std::string& target, const std::string& name,
                const std::string& bytes) {
    const std::string folder = directory + "/" + target;
    mkdir(directory.c_str(), 0777);
    mkdir(folder.c_str(), 0777);
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + folder + "/" + name);
}

void settings_seeds(const std::string& directory) {
    const std::string target = "settings_fuzzer";
    quiven::RunSettings defaults;
    write_seed(directory, target, "defaults", resource_dat_text(resource_dat_lines(defaults)));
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
    write_seed(directory, target, "contradictions",
               resource_dat_text({"QUIVENANSI FALSE", "QUIVENTEXT FALSE TRUE \"X\"", "QUIVENREALNAME TRUE",
                                  "QUIVENBULLETIN TRUE", "QUIVENANSI \"SAME.TXT\"", "QUIVENTEXT \"SAME.TXT\""},
                                 "\n"));
    write_seed(directory, target, "long_names",
               resource_dat_text({"QUIVENANSI \"" + std::string(90, 'A') + "\"",
                                  "QUIVENTEXT \"C:\\BBS\\TEXT\\" + std::string(60, 'B') + ".TXT", "QUIVENTEXT \"\"",
                                  "QUIVENANSI \"unterminated"}));
}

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
    std::vector<FixtureNode> odd = {
        {0, "Node Zero", "1:1/1", "Nowhere", "XX", "1"},
        {256, "Past The Table", "1:1/2", "Nowhere", "XX", "2"},
        {2, std::string(40, 'N'), std::string(20, '9'), std::string(40, 'C'), "STATE", std::string(20, '5')},
        {2, "Twice Given", "", "Blank Address", "", ""},
        {-7, "Negative", "1:1/3", "Minus", "MN", "3"},
    };
    write_seed(directory, target, "odd_numbers_and_long_fields", node_list_text(odd));
    std::vector<FixtureNode> full = full_league().nodes;
    full.resize(20);
    write_seed(directory, target, "twenty_nodes", node_list_text(full));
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
    FixtureHost long_lines;
    long_lines.sysop_name = std::string(120, 'S');
    long_lines.bbs_name = std::string(79, 'B');
    long_lines.network_address = "";
    long_lines.further_lines = {};
    write_seed(directory, target, "long_and_short", bbs_cfg_text(long_lines));
}

// The node report fuzzer's input: options, today's date, then the planet file.
std::string report_input(unsigned char options, int year, int month, int day, const std::string& planet_file) {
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
    const FixturePlanet& full = league.planets.at(1);
    write_seed(directory, target, "full_planet", report_input(0x00, 2026, 12, 21, encode_planet_record(full)));
    write_seed(directory, target, "full_planet_score_bulletin_real_names",
               report_input(0x17, 2026, 12, 30, encode_planet_record(full)));

    FixturePlanet sparse;
    sparse.year = 1994;
    sparse.month = 10;
    sparse.day = 14;
    sparse.slots[0] = FixtureEmpire{"Red Dawn", 45678, 120, 2345678, -1};
    sparse.slots[24] = FixtureEmpire{"Blue Sky", 12345, 80, 1234567, -1};
    write_seed(directory, target, "sparse_planet", report_input(0x22, 1994, 10, 16, encode_planet_record(sparse)));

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

    FixturePlanet abdicated;
    abdicated.year = 2026;
    abdicated.month = 2;
    abdicated.day = 29;
    write_seed(directory, target, "no_empires", report_input(0x42, 2026, 3, 1, encode_planet_record(abdicated)));
    write_seed(directory, target, "no_data", report_input(0x02, 2026, 12, 22, encode_planet_record(FixturePlanet{})));
    write_seed(directory, target, "truncated_record",
               report_input(0x02, 2026, 12, 22, encode_planet_record(full).substr(0, 700)));

    // Names that try to forge marker lines and send escape sequences; the node's own fields
    // come from the record's first bytes, so the first name reaches them too.
    FixturePlanet hostile = sparse;
    hostile.slots[0].name = "\x1b[2J\r\n^END\r\n^ANS2\x07\x7f\xDB";
    hostile.slots[24].name = "\n^TXT1\n\x1b]0;owned\x07\x01";
    hostile.filler = 0x0C;
    write_seed(directory, target, "control_bytes_in_names",
               report_input(0x06, 1994, 10, 16, encode_planet_record(hostile)));
}

}  // namespace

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
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_fuzz_corpus: %s\n", error.what());
        return 1;
    }
    return 0;
}
