// Builders of the league's files for tests, benchmarks and the sample league: node lists,
// planet records and files, BBS.CFG and RESOURCE.DAT texts, and whole leagues on disk.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bulletin/run_settings.h"
#include "league/planet_record.h"

namespace quiven::testing {

// One block of BRNODES.DAT.
struct FixtureNode {
    int number = 0;
    std::string name;
    std::string address;
    std::string city;
    std::string state;
    std::string line6;
};

// The six lines of every node, each ended by line_end (CR LF, as the host game writes them).
// An empty field makes a blank line, which the reader skips: every later line moves up.
std::string node_list_text(const std::vector<FixtureNode>& nodes, const std::string& line_end = "\r\n");

struct FixtureEmpire {
    std::string name;  // more than 30 characters are written only up to the slot's room
    std::uint32_t score = 0;
    std::uint32_t regions = 0;  // 0 leaves the slot unoccupied
    std::uint32_t net_worth = 0;
    int raw_name_length = -1;  // 0-255 writes this length byte instead of the name's length
};

struct FixturePlanet {
    std::uint16_t year = 0;  // 0: the node has sent no data
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    FixtureEmpire slots[kEmpireSlots];
    unsigned char filler = 0;  // every byte the program does not interpret
};

// A record of year-month-day with the empires in slots A, B, ... in their order.
FixturePlanet dated_planet(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                           const std::vector<FixtureEmpire>& empires);

// The 1448 bytes of one record, little-endian.
std::string encode_planet_record(const FixturePlanet& planet);
// A decoded record, written back in the file's form.
std::string encode_planet_record(const PlanetRecord& record);

// Records for nodes 1 to covered_nodes (0: up to the highest node given); a node without a
// planet within that range gets a year-0 record, and planets beyond it are left out.
std::string planet_file_bytes(const std::map<int, FixturePlanet>& planets_by_node, int covered_nodes = 0);

// BBS.CFG: the sysop's name, the BBS's name, the network address and further lines, each
// ended by line_end.
struct FixtureHost {
    std::string sysop_name = "Dana Whitlow";
    std::string bbs_name = "The Lamplighter BBS";
    std::string network_address = "1:261/1000";
    std::vector<std::string> further_lines = {"C:\\BBS\\DOORS\\BRE", "COM1", "38400", "LOCKED"};
};
std::string bbs_cfg_text(const FixtureHost& host, const std::string& line_end = "\r\n");

// RESOURCE.DAT from its lines, each ended by line_end.
std::string resource_dat_text(const std::vector<std::string>& lines, const std::string& line_end = "\r\n");
// Lines that read back as these settings; file names are read in capitals, so give them so.
std::vector<std::string> resource_dat_lines(const RunSettings& settings);

struct League {
    std::vector<FixtureNode> nodes;        // in file order
    std::map<int, FixturePlanet> planets;  // by node number
    int covered_nodes = 0;                 // see planet_file_bytes
    FixtureHost host;
    bool has_resource_dat = false;
    std::vector<std::string> resource_lines;
};

// 255 nodes of 25 empires each, with realistic names and figures, all dated year-month-day.
League full_league(std::uint16_t year = 2026, std::uint16_t month = 12, std::uint16_t day = 20);

// A league that moves from night to night, for the history's outputs: nodes 1, 2 and 5 of
// December 2026, node 5 without data, node 2 (the home node) with one empire and data of the
// 20th, node 1 with data of the given day, Borealis's net worth as given, and a newcomer from
// the 22nd on. Node 2's name and its empire's are the caller's.
struct MovingLeagueNames {
    std::string node_two;
    std::string node_two_empire;
};
League moving_league(int node_one_day, std::uint32_t borealis_net_worth, const MovingLeagueNames& names,
                     const std::vector<std::string>& resource_lines);
// Node 2's names with markup, quotes, "é" in code page 437 and a control byte: what the outputs
// must show as text.
inline const MovingLeagueNames kMarkupNames{"Caf\x82 <Oak>", "<b>Smith</b> & \"Jones\"\x01"};

// BRNODES.DAT, DATA/PLANET.BRE, BBS.CFG and, when it has one, RESOURCE.DAT below directory
// (made when missing).
void write_league(const std::string& directory, const League& league);

}  // namespace quiven::testing
