/*
 * Checks the league builders by reading their output back with the program's own readers. One test
 * writes a full league into a scratch directory, enters it and reads the node list, the host
 * identity and the planet file in turn. The readers are given no path, so the working directory
 * leads them to the files. The other test needs no disk: it encodes one record, decodes it and
 * encodes it again.
 */
#include "testing/league_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "league/node_list.h"
#include "league/planet_file.h"
#include "run/host_identity.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

TEST(FullLeague, WritesAFullTableOfFullPlanetsThatReadBackWhole) {
    testing::ScratchDirectory scratch;
    testing::write_league(scratch.path(), testing::full_league(2026, 12, 20));
    // Declared after scratch and so destroyed before it: the process has left the directory by the
    // time it is removed.
    testing::WorkingDirectory inside(scratch.path());

    NodeTable nodes;
    std::int16_t node_count = 0;
    int error_number = 0;
    ASSERT_EQ(read_node_list(nodes, node_count, error_number), InputOutcome::read);
    ASSERT_EQ(node_count, kNodeTableSize);
    std::set<std::string> names;
    for (int k = 0; k < kNodeTableSize; ++k) {
        const NodeRecord& node = nodes.entries[k];
        // Entries count from 0 and nodes from 1, so entry 0 must hold node 1.
        ASSERT_EQ(node.number, k + 1);
        EXPECT_GT(std::strlen(node.name), 0u);
        EXPECT_EQ(std::strlen(node.state), 2u);
        EXPECT_GT(std::strlen(node.line6), 0u);
        names.insert(node.name);
    }
    // The set drops duplicates, so the sizes agree only when no two nodes share a name.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kNodeTableSize));

    HostIdentity host;
    EXPECT_EQ(read_host_identity(host, error_number), InputOutcome::read);
    EXPECT_FALSE(matches_target_marks(host));

    static PlanetFile planets;
    ASSERT_EQ(read_planet_file(planets, error_number), InputOutcome::read);
    for (int k = 0; k < kNodeTableSize; ++k) {
        ASSERT_NE(planet_record(planets, k), nullptr) << k;
        const PlanetRecord& record = *planet_record(planets, k);
        EXPECT_EQ(record.year, 2026);
        EXPECT_EQ(record.month, 12);
        EXPECT_EQ(record.day, 20);
        for (int slot = 0; slot < kEmpireSlots; ++slot) {
            EXPECT_NE(record.regions[slot], 0u);
            EXPECT_GE(record.net_worth[slot], record.regions[slot]);
            EXPECT_GT(std::strlen(record.empire_name[slot]), 0u);
        }
    }
    // The index just past the last node must give no record.
    EXPECT_EQ(planet_record(planets, kNodeTableSize), nullptr);
}

TEST(PlanetRecordEncoder, ADecodedRecordEncodesToItsOwnBytes) {
    testing::FixturePlanet planet;
    planet.year = 1994;
    planet.month = 10;
    planet.day = 14;
    planet.slots[0] = {"Red Dawn", 45678, 120, 2345678, -1};
    // Slot 1 stays unoccupied between two empires, so the round trip also covers a gap.
    planet.slots[2] = {"Blue Sky", 12345, 80, 1234567, -1};
    const std::string bytes = testing::encode_planet_record(planet);
    unsigned char raw[kPlanetRecordSize];
    std::memcpy(raw, bytes.data(), sizeof raw);
    PlanetRecord record;
    decode_planet_record(raw, record);
    EXPECT_TRUE(testing::encode_planet_record(record) == bytes);
}

}  // namespace
}  // namespace quiven
