// Writes a full league for timing the whole program: make_full_league <directory>
//
// 255 nodes of 25 empires each, the sample league's settings (both bulletins, bulletin format
// with the index) and a BBS.CFG whose address is one of the league's.
#include <cstdio>
#include <exception>

#include "testing/league_fixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_full_league DIRECTORY\n");
        return 2;
    }
    try {
        quiven::testing::League league = quiven::testing::full_league();
        league.host.network_address = "1:261/1000";
        league.has_resource_dat = true;
        league.resource_lines = {"QuivenANSI \"BRSCORES.ANS\"", "QuivenText \"BRSCORES.TXT\"", "QuivenBulletin TRUE"};
        quiven::testing::write_league(argv[1], league);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_full_league: %s\n", error.what());
        return 1;
    }
    return 0;
}
