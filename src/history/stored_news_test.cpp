/*
 * Checks that news remade from the history equals the news made when each night was stored. Four
 * nights are stored one by one and each one's news is kept as a line of text; the same nights are
 * then looked up through a read-only history and described in the same way. Comparing text lets
 * one equality cover the items, their order and their figures, and shows the difference when it
 * fails.
 */
#include "history/stored_news.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "history/history_test_support.h"

namespace quiven {
namespace {

using testing::make_snapshot;
using testing::TestNode;

// A night's news in words of the test's own: its state, then each item's kind, count, amount
// and names with their figures.
std::string described(const NightNews& news) {
    // The day alone tells the nights apart, as the test's nights all fall in one month.
    std::string out = std::to_string(news.date.day) + " " + std::to_string(static_cast<int>(news.state)) + " " +
                      std::to_string(news.time.hour) + ":" + std::to_string(news.time.minute);
    for (int i = 0; i < news.item_count; ++i) {
        const NewsItem& item = news.items[i];
        out += " | " + std::to_string(static_cast<int>(item.kind)) + " " + std::to_string(item.count) + " " +
               std::to_string(item.amount);
        for (int e = 0; e < item.empire_count; ++e) {
            const NewsEmpire& empire = item.empires[e];
            out += std::string(" ") + empire.name + "@" + std::to_string(empire.node) + empire.slot + " " +
                   std::to_string(empire.place) + "/" + std::to_string(empire.earlier_place) + " " +
                   std::to_string(empire.net_worth);
        }
        for (int b = 0; b < item.board_count; ++b) out += std::string(" ") + item.boards[b].name;
    }
    return out;
}

// The nights are chosen to differ in what they have to tell. On the 1st Alpha leads Beta,
// 9,000,000 to 8,000,000, and node 2 has no data.
std::unique_ptr<LeagueSnapshot> night(int day) {
    const CalendarDate date{2026, 12, static_cast<std::uint8_t>(day)};
    const DataDate data{2026, 12, static_cast<std::uint16_t>(day)};
    switch (day) {
        case 1:
            return make_snapshot(date, {TestNode{1, data, {{'A', "Alpha", 9'000'000}, {'B', "Beta", 8'000'000}}},
                                        TestNode{2, {0, 0, 0}, {}, "Never"}});
        case 2:
        case 3:
            // Beta overtakes with 10,200,000, and node 3 joins with an empire of 9,500,000, which
            // puts Alpha third. The 3rd repeats these figures with a later data date, so it is a
            // night without changes in the standings.
            return make_snapshot(
                date, {TestNode{1, data, {{'A', "Alpha", 9'100'000}, {'B', "Beta", 10'200'000}}},
                       TestNode{2, {0, 0, 0}, {}, "Never"}, TestNode{3, data, {{'A', "Caf\xC3\xA9 <b>", 9'500'000}}}});
        // Alpha, Beta and node 2 are gone, Nova is new, and node 3 is left without empires.
        default:
            return make_snapshot(date, {TestNode{1, data, {{'A', "Nova", 500}}}, TestNode{3, data, {}}});
    }
}

// Each stored night's news, made again on a later night, is the news its own run made, however
// many nights are asked for; a night before any stored has none.
TEST(StoredNews, EarlierNightsToldAsTheirOwnRunsToldThem) {
    const testing::ScratchDirectory directory;
    std::vector<std::string> told;
    auto movement = std::make_unique<LeagueMovement>();
    auto news = std::make_unique<NightNews>();
    for (int day = 1; day <= 4; ++day) {
        ASSERT_EQ(testing::store_and_make_news(directory.path(), *night(day), *movement, *news), "");
        // Inserted at the front so that told runs newest first, as the lookup does: after the loop
        // told[0] is the 4th and told[2] the 2nd.
        told.insert(told.begin(), described(*news));
    }
    // Makes sure that the name with a two-byte letter and markup signs really is in the news of
    // the 2nd, so that the comparison below covers it.
    EXPECT_NE(told[2].find("Caf\xC3\xA9 <b>@3A"), std::string::npos) << told[2];

    auto earlier = std::make_unique<NightNews[]>(4);
    // Asking for 2 gives the 4th and the 3rd; the 3rd must still be compared with the 2nd, though
    // that night is not among those asked for.
    for (const int most : {4, 2}) {
        int count = -1;
        ASSERT_EQ(testing::with_history_in(
                      directory.path(), HistoryAccess::read_only,
                      [&](HistoryDatabase& history, HistoryFailure& failure) {
                          return look_up_earlier_news(history, {2026, 12, 5}, most, earlier.get(), count, failure);
                      }),
                  "");
        ASSERT_EQ(count, most);
        for (int i = 0; i < count; ++i) EXPECT_EQ(described(earlier[i]), told[i]) << "night " << 4 - i;
    }
    int count = -1;
    ASSERT_EQ(testing::with_history_in(
                  directory.path(), HistoryAccess::read_only,
                  [&](HistoryDatabase& history, HistoryFailure& failure) {
                      // The 1st is itself stored, but only nights before the date count. The -1
                      // shows that count is set to 0 even when nothing is found.
                      return look_up_earlier_news(history, {2026, 12, 1}, 30, earlier.get(), count, failure);
                  }),
              "");
    EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace quiven
