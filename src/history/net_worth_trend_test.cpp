#include "history/net_worth_trend.h"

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

class NetWorthTrendTest : public ::testing::Test {
protected:
    void store(const LeagueSnapshot& snapshot) { ASSERT_EQ(testing::store_in(directory.path(), snapshot), ""); }
    // The nights of the season that began on season_start, up to tonight's.
    void look_up(const LeagueSnapshot& tonight, CalendarDate season_start = CalendarDate{0, 0, 0}) {
        const TrendNights span{season_start, tonight.date};
        ASSERT_EQ(testing::with_history_in(directory.path(), HistoryAccess::read_only,
                                           [&](HistoryDatabase& history, HistoryFailure& failure) {
                                               return look_up_trends(history, tonight, span, *trends, failure);
                                           }),
                  "");
    }
    // A node's points as "day:total".
    std::vector<std::string> points(int n) const {
        std::vector<std::string> all;
        const NodeTrend& trend = trends->nodes[n];
        for (int i = 0; i < trend.count; ++i) {
            all.push_back(std::to_string(trend.date[i].day) + ":" + std::to_string(trend.total_net_worth[i]));
        }
        return all;
    }

    testing::ScratchDirectory directory;
    std::unique_ptr<NetWorthTrends> trends = std::make_unique<NetWorthTrends>();
};

using Points = std::vector<std::string>;

// A node's points are the nights it was in, oldest first, tonight's last; a node that left the
// league has none tonight, one that joined has its nights only, and a night after tonight's
// date (a clock set back) is no part of tonight's trend.
TEST_F(NetWorthTrendTest, EachNodesTotalsOnTheNightsItWasIn) {
    const DataDate sent{2026, 12, 1};
    for (int day = 1; day <= 4; ++day) {
        std::vector<TestNode> nodes = {TestNode{1, sent, {{'A', "Alpha", 1000u * day}, {'C', "Gamma", 5}}}};
        if (day != 2) nodes.push_back(TestNode{2, sent, {}});
        if (day >= 3) nodes.push_back(TestNode{7, sent, {{'B', "Beta", 4000000000u}, {'D', "Delta", 4000000000u}}});
        if (day == 1) nodes.push_back(TestNode{9, sent, {{'A', "Gone", 1}}});
        store(*make_snapshot(CalendarDate{2026, 12, static_cast<std::uint8_t>(day)}, nodes));
    }
    store(*make_snapshot(CalendarDate{2026, 12, 9}, {TestNode{1, sent, {{'A', "Alpha", 1}}}}));
    const auto tonight =
        make_snapshot(CalendarDate{2026, 12, 4}, {TestNode{1, sent, {}}, TestNode{2, sent, {}}, TestNode{7, sent, {}}});
    look_up(*tonight);
    EXPECT_EQ(points(0), (Points{"1:1005", "2:2005", "3:3005", "4:4005"}));
    EXPECT_EQ(points(1), (Points{"1:0", "3:0", "4:0"})) << "no empires: a total of 0; away on the 2nd";
    EXPECT_EQ(points(2), (Points{"3:8000000000", "4:8000000000"}));
}

TEST_F(NetWorthTrendTest, ReachesBackThirtyNightsAtMost) {
    for (int day = 1; day <= 35; ++day) {
        const CalendarDate date{2027, static_cast<std::uint8_t>(day <= 31 ? 1 : 2),
                                static_cast<std::uint8_t>(day <= 31 ? day : day - 31)};
        store(*make_snapshot(date, {TestNode{3, {0, 0, 0}, {{'A', "Alpha", static_cast<std::uint32_t>(day)}}}}));
    }
    const auto tonight = make_snapshot(CalendarDate{2027, 2, 4}, {TestNode{3, {0, 0, 0}, {}}});
    look_up(*tonight);
    ASSERT_EQ(trends->nodes[0].count, kTrendNights);
    EXPECT_EQ(points(0).front(), "6:6") << "January 6th, the 30th night back";
    EXPECT_EQ(points(0).back(), "4:35");
    EXPECT_EQ(trends->nodes[0].date[kTrendNights - 1].month, 2);
}

// Every lookup searches an index and scans no table, so that the nights stored do not slow a
// run.
TEST_F(NetWorthTrendTest, EveryLookupSearchesAnIndex) {
    store(*make_snapshot(CalendarDate{2026, 12, 1}, {TestNode{1, {0, 0, 0}, {{'A', "Alpha", 1}}}}));
    for (const char* query : kTrendQueries) {
        EXPECT_EQ(testing::steps_not_by_index(directory.file("QUIVEN.DB"), query), std::vector<std::string>{}) << query;
    }
}

}  // namespace
}  // namespace quiven
