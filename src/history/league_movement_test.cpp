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
    // Stores tonight's night as a run does, with the movement the store looks up.
    void store_and_look_up(const LeagueSnapshot& tonight) {
        StoredNight stored{};
        ASSERT_EQ(testing::with_history_in(directory.path(), HistoryAccess::read_write,
                                           [&](HistoryDatabase& history, HistoryFailure& failure) {
                                               return store_snapshot(history, tonight, *movement, stored, failure);
                                           }),
                  "");
        ASSERT_EQ(stored.kept, NightKept::stored);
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
    EXPECT_EQ(silent(*first), (std::vector<bool>{false, false, true})) << "node 3 has never sent data";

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

// Silence counts the nights in a row without new data: a node that never sent any is silent from
// its first night, also when it is new to the node list, and a record that loses its date is
// silent too.
TEST_F(LeagueMovementTest, SilenceCountsTheNightsSinceTheDataLastChanged) {
    const DataDate none{0, 0, 0};
    const DataDate first{2026, 12, 1};
    // Nodes 1 (never sends), 2 (sends on the 1st, then nothing, then on the 4th), 3 (its date
    // goes on the 3rd), and from the 2nd node 4, new without data.
    const std::vector<std::vector<int>> expected_nights = {{1, 0, 0}, {2, 1, 0, 1}, {3, 2, 1, 2}, {4, 0, 2, 3}};
    for (int day = 1; day <= 4; ++day) {
        std::vector<TestNode> nodes = {
            TestNode{1, none, {{'A', "Alpha", 10}}},
            TestNode{2, day == 4 ? DataDate{2026, 12, 4} : first, {{'A', "Beta", 20}}},
            TestNode{3, day >= 3 ? none : DataDate{2026, 12, static_cast<std::uint16_t>(day)}, {{'A', "Gamma", 30}}}};
        if (day >= 2) nodes.push_back(TestNode{4, none, {}});
        const auto tonight = make_snapshot(CalendarDate{2026, 12, static_cast<std::uint8_t>(day)}, nodes);
        store_and_look_up(*tonight);
        SCOPED_TRACE(day);
        const std::vector<int> want = expected_nights[static_cast<std::size_t>(day - 1)];
        for (std::size_t n = 0; n < want.size(); ++n) {
            EXPECT_EQ(movement->silent_nights[n], want[n]) << "node " << nodes[n].number;
            EXPECT_EQ(movement->silent[n], want[n] > 0) << "node " << nodes[n].number;
        }
    }
}

// A date of last data is stored and compared whole, however many digits a record's figures
// give it: a change in its last digit is new data, the same date again is not.
TEST_F(LeagueMovementTest, TheWholeDateOfLastDataIsStoredAndCompared) {
    const std::uint16_t last_day[] = {65534, 65535, 65535};
    const bool silent_tonight[] = {false, false, true};
    for (int night = 0; night < 3; ++night) {
        SCOPED_TRACE(night);
        const auto tonight =
            make_snapshot(CalendarDate{2026, 12, static_cast<std::uint8_t>(night + 1)},
                          {TestNode{1, DataDate{65535, 65535, last_day[night]}, {{'A', "Alpha", 10}}}});
        store_and_look_up(*tonight);
        EXPECT_EQ(movement->silent[0], silent_tonight[night]);
    }
    EXPECT_EQ(testing::query_rows(directory.file("QUIVEN.DB"), "SELECT last_data FROM nodes ORDER BY snapshot_id"),
              (std::vector<std::string>{"65535-65535-65534", "65535-65535-65535", "65535-65535-65535"}));
}

// A night on which every empire is new, or the league holds less than a tenth of the net worth
// it held the night before, starts a season: nothing is measured across it, and the nights
// after it belong to it.
TEST_F(LeagueMovementTest, AResetGameStartsANewSeason) {
    struct Night {
        int day;
        const char* name;  // of slot A; slot B or C holds Steady, 100
        std::uint32_t net_worth;
        char steady_slot;
        bool new_season;
        int season_start;
    };
    // The 2nd falls below a tenth of the 1st; the 3rd holds a tenth of the 2nd exactly; on the
    // 5th no empire of the 3rd is there (Steady's slot changed).
    const Night nights[] = {{1, "Alpha", 1000000, 'B', false, 1},
                            {2, "Alpha", 1000, 'B', true, 2},
                            {3, "Alpha", 10, 'B', false, 2},
                            {5, "Omega", 5000000, 'C', true, 5}};
    for (const Night& n : nights) {
        SCOPED_TRACE(n.day);
        const auto tonight =
            make_snapshot(CalendarDate{2026, 12, static_cast<std::uint8_t>(n.day)},
                          {TestNode{1, {2026, 12, 1}, {{'A', n.name, n.net_worth}, {n.steady_slot, "Steady", 100}}}});
        store_and_look_up(*tonight);
        EXPECT_EQ(movement->new_season, n.new_season);
        EXPECT_EQ(movement->season_start.day, n.season_start);
        const bool nothing_before = n.new_season || n.day == 1;
        EXPECT_EQ(movement->empires[0][1].is_new, nothing_before) << "Steady is measured within a season only";
        EXPECT_EQ(movement->nodes[0].is_new, nothing_before);
    }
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
