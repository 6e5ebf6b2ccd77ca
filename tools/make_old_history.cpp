// Makes a history of a few nights by running the program night after night on a small league
// that changes as leagues do, for the upgrade test of testing/history-schema-1.db:
//
//   make_old_history PROGRAM OUTPUT
//
// PROGRAM is the fault-injection build of quiven (it takes tonight's date from QUIVEN_DATE).
// The committed file was made with the program as it was when it wrote schema 1; run with a
// newer program, the tool makes a history of that program's schema from the same nights.
//
// The nights: ties of net worth, a second run on one date, a gap of a night, a renamed empire, a
// slot that changed hands, a node that left the node list and came back, a node that never
// sent data, stale data, and league text in code page 437.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "testing/league_fixture.h"
#include "testing/program_runner.h"

namespace {

using quiven::testing::FixtureEmpire;
using quiven::testing::FixtureNode;
using quiven::testing::League;

struct Night {
    const char* date;
    bool node_three_listed;
    int node_one_day;
    int node_three_day;
    std::uint32_t growth;
    const char* node_one_b;  // slot B of node 1: renamed on the 4th
    const char* node_two_a;  // slot A of node 2: changes hands on the 6th
};

const Night kNights[] = {
    {"2026-12-01", true, 1, 1, 0, "Red Dawn", "Smith, \"Iron\" Jones"},
    {"2026-12-02", true, 2, 1, 10000, "Red Dawn", "Smith, \"Iron\" Jones"},
    {"2026-12-02", true, 2, 2, 25000, "Red Dawn", "Smith, \"Iron\" Jones"},
    {"2026-12-04", false, 4, 2, 40000, "Red Sunset", "Smith, \"Iron\" Jones"},
    {"2026-12-05", true, 5, 5, 55000, "Red Sunset", "Smith, \"Iron\" Jones"},
    {"2026-12-06", true, 6, 5, 70000, "Red Sunset", "Caf\x82 Noir"},
};

League league_of(const Night& night) {
    League league;
    league.nodes = {FixtureNode{1, "North Star", "1:261/1", "Duluth", "MN", "5551212"},
                    FixtureNode{2, "Caf\x82 Oak", "1:261/2", "Ames", "IA", "5551212"}};
    if (night.node_three_listed) {
        league.nodes.push_back(FixtureNode{3, "Harbor Light", "1:261/3", "Erie", "PA", "5551212"});
    }
    league.nodes.push_back(FixtureNode{5, "River Bend", "1:261/5", "Cairo", "IL", "5551212"});
    const std::uint32_t g = night.growth;
    league.planets[1] = quiven::testing::dated_planet(
        2026, 12, static_cast<std::uint16_t>(night.node_one_day),
        {FixtureEmpire{"Borealis", 5000, 40, 800000 + 2 * g, -1},
         FixtureEmpire{night.node_one_b, 4000, 30, 500000 + g, -1}, FixtureEmpire{"=SUM(A1)", 10, 3, 900, -1}});
    // Node 2's data stays of the 1st: stale from the 4th on. Its empire ties with node 1's B.
    league.planets[2] =
        quiven::testing::dated_planet(2026, 12, 1, {FixtureEmpire{night.node_two_a, 7000, 60, 500000 + g, -1}});
    league.planets[3] = quiven::testing::dated_planet(2026, 12, static_cast<std::uint16_t>(night.node_three_day),
                                                      {FixtureEmpire{"Polar Dominion", 3000, 20, 300000 + 3 * g, -1},
                                                       FixtureEmpire{"Caf\x82 Au Lait", 100, 2, 300000 + 3 * g, -1}});
    league.host.network_address = "1:261/2";
    league.has_resource_dat = true;
    league.resource_lines = {"QuivenText TRUE", "QuivenHistory TRUE"};
    return league;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_old_history PROGRAM OUTPUT\n");
        return 2;
    }
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("make-old-history-" + std::to_string(::getpid()));
    std::filesystem::remove_all(directory);
    for (const Night& night : kNights) {
        quiven::testing::write_league(directory.string(), league_of(night));
        quiven::testing::RunArrangements arrangements;
        arrangements.environment = {std::string("QUIVEN_DATE=") + night.date};
        const quiven::testing::ProgramResult result =
            quiven::testing::run_program_arranged(argv[1], directory.string(), arrangements);
        if (result.exit_status != 0) {
            std::fprintf(stderr, "the run of %s failed (%d, signal %d): %s%s\n", night.date, result.exit_status,
                         result.signal, result.standard_output.c_str(), result.standard_error.c_str());
            return 1;
        }
    }
    std::filesystem::copy_file(directory / "QUIVEN.DB", argv[2], std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(directory);
    return 0;
}
