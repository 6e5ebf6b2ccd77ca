/*
 * Builds small leagues in memory, by setting table entries and planet records directly, and checks
 * the list and the ranking made from them. The fixture's helpers take node numbers, while the
 * arrays go by entry, one less. Entries and records must be set before the night is listed, and it
 * must be listed before it is ranked.
 */
#include "league/night.h"

#include <gtest/gtest.h>

#include <memory>

namespace quiven {
namespace {

struct NightFixture {
    std::unique_ptr<Night> night = std::make_unique<Night>();

    void list(int number) { night->table.entries[number - 1].number = static_cast<std::int16_t>(number); }
    PlanetRecord& record(int number, std::uint16_t year, std::uint16_t month, std::uint16_t day) {
        // The count of whole records only grows here, so nodes can be given their records in any
        // order.
        if (night->planets.whole_records < number) night->planets.whole_records = number;
        PlanetRecord& planet = night->planets.records[number - 1];
        planet.year = year;
        planet.month = month;
        planet.day = day;
        return planet;
    }
};

// Regions above 0 are what make a slot an empire; a net worth alone does not.
void occupy(PlanetRecord& planet, int slot, std::uint32_t regions, std::uint32_t net_worth) {
    planet.regions[slot] = regions;
    planet.net_worth[slot] = net_worth;
}

TEST(NightTest, ListsTheTableInNumberOrderWithEachNodesSlotsFiguresAndStaleness) {
    NightFixture f;
    f.night->date = CalendarDate{2026, 12, 24};
    // Listed out of order on purpose: the result must follow the table, not the order of these
    // calls.
    for (const int number : {9, 2, 5, 7}) f.list(number);
    PlanetRecord& fresh = f.record(2, 2026, 12, 22);  // two days old: not yet stale
    occupy(fresh, 3, 10, 5000);
    occupy(fresh, 0, 4, 1000);
    occupy(fresh, 1, 0, 9999);  // no regions: not an empire
    // Three days before the 24th, the first age that counts as stale.
    occupy(f.record(5, 2026, 12, 21), 0, 1, 1);
    occupy(f.record(7, 0, 12, 21), 0, 1, 1);  // undated: no data, whatever it holds
    // Node 9 is past the records read.
    f.night->planets.whole_records = 7;
    list_night_nodes(*f.night);

    const Night& night = *f.night;
    ASSERT_EQ(night.node_count, 4);
    EXPECT_EQ(night.home, -1);
    const int entries[] = {1, 4, 6, 8};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(night.nodes[n].entry, entries[n]);
        EXPECT_EQ(listed_index_of_entry(night, entries[n]), n);
    }
    // Both are below the lowest listed entry, so the search stops at the first node and the test
    // for equality turns them down.
    EXPECT_EQ(listed_index_of_entry(night, 0), -1);
    EXPECT_EQ(listed_index_of_entry(night, -1), -1);

    EXPECT_TRUE(night.nodes[0].has_data);
    EXPECT_FALSE(night.nodes[0].stale);
    ASSERT_EQ(night.nodes[0].empire_count, 2);
    // Slot 3 was filled first, yet the slots come in slot order, and slot 1 is left out for having
    // no regions.
    EXPECT_EQ(night.nodes[0].slots[0], 0);
    EXPECT_EQ(night.nodes[0].slots[1], 3);
    EXPECT_EQ(night.nodes[0].figures.players, 2);
    // 5000 + 1000; the 9999 of the slot without regions is not added.
    EXPECT_EQ(night.nodes[0].figures.total_net_worth, 6000);
    EXPECT_TRUE(night.nodes[1].stale);
    const DataDate last = last_data_of(night, 1);
    EXPECT_EQ(last.year, 2026);
    EXPECT_EQ(last.day, 21);

    EXPECT_TRUE(night.nodes[2].has_record);
    EXPECT_FALSE(night.nodes[2].has_data);
    EXPECT_FALSE(night.nodes[2].stale);
    // Its slot 0 has a region, but an undated record's slots are not counted.
    EXPECT_EQ(night.nodes[2].empire_count, 0);
    EXPECT_EQ(last_data_of(night, 2).year, 0);
    // Node 9 is still listed, because the table alone decides which nodes are.
    EXPECT_FALSE(night.nodes[3].has_record);
    EXPECT_EQ(record_of(night, 3), nullptr);
}

// Two empires of 700 on different nodes test the tie, with a higher and a lower one around them to
// show that net worth comes first.
TEST(NightTest, RanksEqualNetWorthsByNodeNumberThenSlot) {
    NightFixture f;
    f.night->date = CalendarDate{2026, 12, 24};
    f.list(3);
    f.list(8);
    PlanetRecord& three = f.record(3, 2026, 12, 24);
    occupy(three, 4, 1, 500);
    occupy(three, 1, 1, 700);
    PlanetRecord& eight = f.record(8, 2026, 12, 24);
    occupy(eight, 0, 1, 700);
    occupy(eight, 2, 1, 900);
    list_night_nodes(*f.night);
    static LeaguePlaces places;
    rank_league(*f.night, places);
    // The second index counts occupied slots, not letters: node 8 holds only A and C, so C is 1.
    EXPECT_EQ(places.place[1][1], 1);  // node 8, slot C: 900
    EXPECT_EQ(places.place[0][0], 2);  // node 3, slot B: 700, the lower node number
    EXPECT_EQ(places.place[1][0], 3);  // node 8, slot A: 700
    EXPECT_EQ(places.place[0][1], 4);  // node 3, slot E: 500
}

}  // namespace
}  // namespace quiven
