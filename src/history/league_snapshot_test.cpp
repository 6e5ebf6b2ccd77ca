#include "history/league_snapshot.h"

#include <gtest/gtest.h>

#include <string>

#include "history/history_test_support.h"

namespace quiven {
namespace {

TEST(LeagueText, IsStoredAsTheBulletinsShowItInUtf8) {
    struct Case {
        std::string field;
        std::size_t width;
        std::string stored;
    } cases[] = {
        {"Red Dawn", 30, "Red Dawn"},
        {"Caf\x82 \xB0\xDB", 30, "Caf\xC3\xA9 \xE2\x96\x91\xE2\x96\x88"},  // e acute, light shade, full block
        {"Bell\x07"
         "and\x1B[2J",
         30, "Bell?and?[2J"},  // control bytes drive no terminal
        {"Del\x7F", 30, "Del?"},
        {"ends at its NUL\0hidden", 30, "ends at its NUL"},
        {"longer than the field", 6, "longer"},
    };
    for (const Case& c : cases) {
        char out[league_text_capacity(30)];
        store_league_text(c.field.c_str(), c.width, out);
        EXPECT_EQ(std::string(out), c.stored) << c.field;
    }
}

TEST(LeagueRanking, HighestNetWorthLeadsAndTiesGoByNodeThenSlot) {
    using testing::TestNode;
    const auto snapshot = testing::make_snapshot(
        CalendarDate{2026, 12, 1},
        {TestNode{3, {2026, 12, 1}, {{'A', "Tie three A", 500}, {'C', "Top", 900}, {'B', "Tie three B", 500}}},
         TestNode{7, {2026, 12, 1}, {{'A', "Tie seven", 500}, {'D', "Low", 1}}},
         TestNode{1, {2026, 12, 1}, {{'Y', "Tie one", 500}}}});
    // The snapshot's order is node number order; this one is not, to show that ties go by node
    // number and not by where a node stands in the snapshot.
    LeaguePlaces places{};
    rank_league(*snapshot, places);
    EXPECT_EQ(places.place[0][1], 1);  // Top
    EXPECT_EQ(places.place[2][0], 2);  // node 1's tie, the lowest node number
    EXPECT_EQ(places.place[0][0], 3);  // node 3 slot A
    EXPECT_EQ(places.place[0][2], 4);  // node 3 slot B
    EXPECT_EQ(places.place[1][0], 5);  // node 7
    EXPECT_EQ(places.place[1][1], 6);
}

}  // namespace
}  // namespace quiven
