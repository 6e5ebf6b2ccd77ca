// Writes a full league for timing the whole program and for the web page's browser checks:
//
//   make_full_league [--hostile-names | --long-names | --no-data] [--date YYYY-MM-DD [--nodes-away]] [--nodes N]
//   DIRECTORY
//
// 255 nodes (or the first N) of 25 empires each, the sample league's settings (both bulletins, bulletin format
// with the index) and a BBS.CFG whose address is one of the league's.
//   --hostile-names  texts that must reach a page only as text: markup, quotes, escape
//                    sequences, control bytes, and names of 30 characters with no space to
//                    break at, in the board's, nodes' and empires' names
//   --long-names     every node's and empire's name as long as its field allows, 30
//                    characters, in words
//   --no-data        no node has sent data: every node's planet record is empty
//   --date           the data is of that day, and the figures move with it, so that the
//                    leagues of a few nights in a row make a history with changes
//   --nodes-away     with --date, a few nodes (never the home node) are away from the node
//                    list on some days, so that a history has nights they missed
//   --nodes          the league's first N nodes alone (8 to 255)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "testing/league_fixture.h"

namespace {

using quiven::testing::League;

// Each text starts where a page could go wrong: a tag, an attribute, an entity, an ANSI
// sequence, a byte no terminal shows, a word too long for a phone's line.
void give_hostile_names(League& league) {
    league.host.bbs_name = "<b>Bold</b> & \"Co\" \x1b[1;5mBBS\x1b[0m";
    const std::string node_names[] = {
        "<script>alert(\"x\")</script>",
        "\x1b[2J\x1b[31mRed\x1b[0m 'single' \"double\"",
        std::string(30, '\xDB'),
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "Bell\x07 Back\x08 Tab\t Form\x0C Del\x7F",
        "&amp; &lt;not a tag&gt; &#0; &",
        "</section></main><h1>Gone</h1>",
        "]]><!-- --> <![CDATA[ x",
    };
    for (std::size_t i = 0; i < std::size(node_names); ++i) {
        league.nodes[i].name = node_names[i];
        league.nodes[i].city = "<i>City</i> \x1b[5m\x01\x02";
        league.nodes[i].state = "\"'&";
    }
    // The home node is the one with the widest name: its heading is the longest.
    league.host.network_address = league.nodes[2].address;
    const std::string empire_names[] = {
        "<img src=x onerror=alert(1)>",   "\x1b[5;31mBlink\x1b[0m \x1b[2J",
        "Line\r\nend\r\n^END\r\n| <B> x", std::string("Nul\0inside", 10),
        "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM", "\xB0\xB1\xB2" + std::string(27, '\xDB'),
        "\"quoted\" 'apostrophe' `tick`", "\x01\x02\x03\x04\x05\x06\x0B\x0E\x0F\x10\x1A\x1C\x1D\x1E\x1F\x7F",
    };
    int slot = 0;
    for (auto& [number, planet] : league.planets) {
        if (number > 8) break;
        for (const std::string& name : empire_names) planet.slots[slot++ % quiven::kEmpireSlots].name = name;
    }
}

// "Node 007 of the Long Names BBS" and "Empire C of Node 007 Long Name": 30 characters each.
void give_long_names(League& league) {
    for (auto& node : league.nodes) {
        char name[32];
        std::snprintf(name, sizeof name, "Node %03d of the Long Names BBS", node.number % 1000);
        node.name = name;
    }
    for (auto& [number, planet] : league.planets) {
        for (int slot = 0; slot < quiven::kEmpireSlots; ++slot) {
            char name[32];
            std::snprintf(name, sizeof name, "Empire %c of Node %03d Long Name", 'A' + slot, number % 1000);
            planet.slots[slot].name = name;
        }
    }
}

// The nodes away tonight: one in thirteen, by its number and the day, so that a history of
// nights has gaps; never the home node.
void leave_nodes_out(League& league, int day) {
    std::vector<quiven::testing::FixtureNode> kept;
    for (const auto& node : league.nodes) {
        if ((node.number * 5 + day) % 13 == 0 && node.address != league.host.network_address) continue;
        kept.push_back(node);
    }
    league.nodes = kept;
}

void clear_data(League& league) {
    for (auto& [number, planet] : league.planets) planet = quiven::testing::FixturePlanet{};
}

// Tonight's figures: each empire's net worth up or down by up to a tenth, by its node, its
// slot and the day, so that places change from one night to the next.
void move_figures(League& league, int day) {
    for (auto& [number, planet] : league.planets) {
        for (int slot = 0; slot < quiven::kEmpireSlots; ++slot) {
            auto& empire = planet.slots[slot];
            const int percent = 90 + (number * 7 + slot * 13 + day * 31) % 21;
            empire.net_worth = static_cast<std::uint32_t>(static_cast<std::uint64_t>(empire.net_worth) * percent / 100);
        }
    }
}

int usage() {
    std::fprintf(
        stderr,
        "usage: make_full_league [--hostile-names | --long-names | --no-data] [--date YYYY-MM-DD [--nodes-away]] "
        "[--nodes N] DIRECTORY\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool hostile = false, long_names = false, no_data = false, nodes_away = false;
    int year = 2026, month = 12, day = 20;
    bool dated = false;
    int nodes = 255;
    const char* directory = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hostile-names") == 0) {
            hostile = true;
        } else if (std::strcmp(argv[i], "--nodes-away") == 0) {
            nodes_away = true;
        } else if (std::strcmp(argv[i], "--long-names") == 0) {
            long_names = true;
        } else if (std::strcmp(argv[i], "--no-data") == 0) {
            no_data = true;
        } else if (std::strcmp(argv[i], "--date") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d-%d", &year, &month, &day) != 3) return usage();
            dated = true;
        } else if (std::strcmp(argv[i], "--nodes") == 0 && i + 1 < argc) {
            nodes = std::atoi(argv[++i]);
            if (nodes < 8 || nodes > 255) return usage();
        } else if (argv[i][0] != '-' && !directory) {
            directory = argv[i];
        } else {
            return usage();
        }
    }
    if (!directory || hostile + long_names + no_data > 1 || (nodes_away && !dated)) return usage();
    try {
        League league = quiven::testing::full_league(
            static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(day));
        league.host.network_address = "1:261/1000";
        league.has_resource_dat = true;
        league.resource_lines = {"QuivenANSI \"BRSCORES.ANS\"", "QuivenText \"BRSCORES.TXT\"", "QuivenBulletin TRUE"};
        league.nodes.resize(static_cast<std::size_t>(nodes));
        league.planets.erase(league.planets.upper_bound(nodes), league.planets.end());
        if (dated) move_figures(league, day);
        if (hostile) give_hostile_names(league);
        if (long_names) give_long_names(league);
        if (no_data) clear_data(league);
        if (nodes_away) leave_nodes_out(league, day);
        quiven::testing::write_league(directory, league);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_full_league: %s\n", error.what());
        return 1;
    }
    return 0;
}
