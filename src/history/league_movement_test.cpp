#include "history/league_movement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "history/history_store.h"
#include "history/history_test_support.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::make_snapshot;
using testing::TestNode;

// Three nights of a small league: night 2 has a fall, a climb, a newcomer, a silent node, a
// node that never sent data and a node new to the league; on night 3 slot B changes hands.
std::unique_ptr<LeagueSnapshot> night(int day) {
    const CalendarDate date{2026, 12, static_cast<std::uint8_t>(day)};
    if (day == 1) {
        return make_snapshot(date, {TestNode{1, {2026, 12, 1}, {{'A', "Alpha", 1000}, {'B', "Beta", 800}}},
                                    TestNode{2, {2026, 12, 1}, {{'A', "Gamma", 900}}}, TestNode{3, {0, 0, 0}, {}}});
    }
    if (day == 2) {
        return make_snapshot(
            date, {TestNode{1, {2026, 12, 2}, {{'A', "Alpha", 700}, {'B', "Beta", 1200}, {'C', "Delta", 50}}},
                   TestNode{2, {2026, 12, 1}, {{'A', "Gamma", 900}}}, TestNode{3, {0, 0, 0}, {}},
                   TestNode{4, {2026, 12, 2}, {{'A', "Echo", 100}}}});
    }
    return make_snapshot(date, {TestNode{1, {2026, 12, 3}, {{'A', "Alpha", 750}, {'B', "Usurper", 1200}}},
                                TestNode{2, {2026, 12, 3}, {{'A', "Gamma", 950}}}, TestNode{3, {2026, 12, 3}, {}},
                                TestNode{4, {2026, 12, 2}, {{'A', "Echo", 100}}}});
}

struct Moved {
    int node;
    char slot;
    bool is_new;
    int place;
    int earlier_place;
    long long change;
};

class LeagueMovementTest : public ::testing::Test {
protected:
    void store(const LeagueSnapshot& snapshot) { ASSERT_EQ(testing::store_in(directory.path(), snapshot), ""); }
    void look_up(const LeagueSnapshot& tonight) {
        ASSERT_EQ(testing::with_history_in(directory.path(), HistoryAccess::read_only,
                                           [&](HistoryDatabase& history, HistoryFailure& failure) {
                                               return look_up_movement(history, tonight, *movement, failure);
                                           }),
                  "");
    }
    std::vector<Moved> moved(const LeagueSnapshot& tonight) const {
        std::vector<Moved> all;
        for (int n = 0; n < tonight.node_count; ++n) {
            for (int e = 0; e < tonight.nodes[n].empire_count; ++e) {
                const EmpireMovement& m = movement->empires[n][e];
                all.push_back(Moved{tonight.nodes[n].number, tonight.nodes[n].empires[e].slot, m.is_new, m.place,
                                    m.earlier_place, static_cast<long long>(m.net_worth_change)});
            }
        }
        return all;
    }
    std::vector<bool> silent(const LeagueSnapshot& tonight) const {
        return std::vector<bool>(movement->silent, movement->silent + tonight.node_count);
    }

    testing::ScratchDirectory directory;
    std::unique_ptr<LeagueMovement> movement = std::make_unique<LeagueMovement>();
};

void expect_moved(const std::vector<Moved>& got, const std::vector<Moved>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(std::to_string(want[i].node) + want[i].slot);
        EXPECT_EQ(got[i].is_new, want[i].is_new);
        EXPECT_EQ(got[i].place, want[i].place);
        EXPECT_EQ(got[i].earlier_place, want[i].earlier_place);
        EXPECT_EQ(got[i].change, want[i].change);
    }
}

TEST_F(LeagueMovementTest, NightsInARowMoveEachEmpireFromItsPlaceOnTheLatestEarlierNight) {
    const auto first = night(1);
    store(*first);
    look_up(*first);  // nothing before the first night
    EXPECT_FALSE(movement->has_earlier);
    expect_moved(moved(*first), {{1, 'A', true, 1, 0, 0}, {1, 'B', true, 3, 0, 0}, {2, 'A', true, 2, 0, 0}});
    EXPECT_EQ(silent(*first), (std::vector<bool>{false, false, false}));

    const auto second = night(2);
    look_up(*second);
    EXPECT_TRUE(movement->has_earlier);
    EXPECT_EQ(movement->earlier_date.day, 1);
    expect_moved(moved(*second), {{1, 'A', false, 3, 1, -300},
                                  {1, 'B', false, 1, 3, 400},
                                  {1, 'C', true, 5, 0, 0},
                                  {2, 'A', false, 2, 2, 0},
                                  {4, 'A', true, 4, 0, 0}});
    // Node 2 sent nothing new, node 3 never sent anything, node 4 was not in the league.
    EXPECT_EQ(silent(*second), (std::vector<bool>{false, true, true, false}));
    store(*second);

    // The third night is measured against the second, not the first; a slot that changed
    // hands holds a new empire.
    const auto third = night(3);
    store(*third);
    look_up(*third);  // a second run on the third night still looks back to the second
    EXPECT_EQ(movement->earlier_date.day, 2);
    expect_moved(
        moved(*third),
        {{1, 'A', false, 3, 3, 50}, {1, 'B', true, 1, 0, 0}, {2, 'A', false, 2, 2, 50}, {4, 'A', false, 4, 4, 0}});
    EXPECT_EQ(silent(*third), (std::vector<bool>{false, false, false, true}));
}

// Nodes by total net worth, equal totals by number: on night 2 node 4 (100) passes node 3
// (nothing), which the earlier night ranked third; node 4 is new.
TEST_F(LeagueMovementTest, NodesMoveByTheirTotalNetWorth) {
    struct NodeMoved {
        bool is_new;
        int place;
        int earlier_place;
        long long total;
        long long change;
    };
    const auto nodes_moved = [&](const LeagueSnapshot& tonight) {
        std::vector<NodeMoved> all;
        for (int n = 0; n < tonight.node_count; ++n) {
            const NodeMovement& m = movement->nodes[n];
            all.push_back(NodeMoved{m.is_new, m.place, m.earlier_place, static_cast<long long>(m.total_net_worth),
                                    static_cast<long long>(m.net_worth_change)});
        }
        return all;
    };
    const auto expect_nodes = [](const std::vector<NodeMoved>& got, const std::vector<NodeMoved>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].is_new, want[i].is_new);
            EXPECT_EQ(got[i].place, want[i].place);
            EXPECT_EQ(got[i].earlier_place, want[i].earlier_place);
            EXPECT_EQ(got[i].total, want[i].total);
            EXPECT_EQ(got[i].change, want[i].change);
        }
    };
    const auto first = night(1);
    store(*first);
    const auto second = night(2);
    look_up(*second);
    expect_nodes(nodes_moved(*second),
                 {{false, 1, 1, 1950, 150}, {false, 2, 2, 900, 0}, {false, 4, 3, 0, 0}, {true, 3, 0, 100, 0}});
    store(*second);
    const auto third = night(3);
    look_up(*third);
    expect_nodes(nodes_moved(*third),
                 {{false, 1, 1, 1950, 0}, {false, 2, 2, 950, 50}, {false, 4, 4, 0, 0}, {false, 3, 3, 100, 0}});
    // Without a history, tonight's places alone.
    movement_without_history(*third, *movement);
    expect_nodes(nodes_moved(*third),
                 {{true, 1, 0, 1950, 0}, {true, 2, 0, 950, 0}, {true, 4, 0, 0, 0}, {true, 3, 0, 100, 0}});
}

TEST_F(LeagueMovementTest, AnEmptyHistoryHasNoEarlierNight) {
    directory.write("QUIVEN.DB", "");
    const auto first = night(1);
    look_up(*first);
    EXPECT_FALSE(movement->has_earlier);
    expect_moved(moved(*first), {{1, 'A', true, 1, 0, 0}, {1, 'B', true, 3, 0, 0}, {2, 'A', true, 2, 0, 0}});
}

// The lookups go by key: SQLite's plan for each searches an index and scans no table, so the
// nights stored do not slow a run.
TEST_F(LeagueMovementTest, EveryLookupSearchesAnIndex) {
    store(*night(1));
    for (const char* query : kMovementQueries) {
        EXPECT_EQ(testing::steps_not_by_index(directory.file("QUIVEN.DB"), query), std::vector<std::string>{}) << query;
    }
}

}  // namespace
}  // namespace quiven
