#include "history/league_news.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "history/history_test_support.h"

namespace quiven {
namespace {

using testing::make_snapshot;
using testing::TestNode;

// Tonight's places from the snapshot, with the earlier places given in node and slot order (0:
// new), as a lookup in the history would give them.
std::unique_ptr<LeagueMovement> moved_from(const LeagueSnapshot& tonight, const std::vector<int>& earlier_places) {
    auto movement = std::make_unique<LeagueMovement>();
    movement_without_history(tonight, *movement);
    movement->has_earlier = true;
    std::size_t i = 0;
    for (int n = 0; n < tonight.node_count; ++n) {
        for (int e = 0; e < tonight.nodes[n].empire_count; ++e, ++i) {
            EmpireMovement& moved = movement->empires[n][e];
            moved.earlier_place = static_cast<std::uint16_t>(earlier_places.at(i));
            moved.is_new = moved.earlier_place == 0;
        }
    }
    return movement;
}

std::vector<NewsKind> kinds(const NightNews& news) {
    std::vector<NewsKind> out;
    for (int i = 0; i < news.item_count; ++i) out.push_back(news.items[i].kind);
    return out;
}

const NewsItem* item_of(const NightNews& news, NewsKind kind) {
    for (int i = 0; i < news.item_count; ++i) {
        if (news.items[i].kind == kind) return &news.items[i];
    }
    return nullptr;
}

std::string names(const NewsItem& item) {
    std::string out;
    for (int i = 0; i < item.empire_count; ++i) out += std::string(out.empty() ? "" : ",") + item.empires[i].name;
    for (int i = 0; i < item.board_count; ++i) {
        out += std::string(out.empty() ? "" : ",") + item.boards[i].name + "/" + std::to_string(item.boards[i].nights);
    }
    return out;
}

// Places tonight: 1 Cobalt (was 3), 2 Amber (1), 3 Birch (4), 4 Dune (2), 5 Elm (6), 6 Fern
// (5), 7 Gale (new), 8 Haze (new): climbs Cobalt +2, Birch +1, Elm +1; falls Dune -2, Amber -1,
// Fern -1. Between equal moves the higher place tonight wins.
TEST(LeagueNews, RulesInTheirOrderWithTiesByPlace) {
    const auto tonight = make_snapshot(
        {2027, 1, 3}, {TestNode{1, {2027, 1, 3}, {{'A', "Amber", 900}, {'B', "Birch", 800}, {'C', "Cobalt", 950}}},
                       TestNode{2, {2027, 1, 3}, {{'A', "Dune", 700}, {'B', "Elm", 600}, {'C', "Fern", 500}}},
                       TestNode{3, {2027, 1, 3}, {{'A', "Gale", 400}, {'B', "Haze", 300}}}});
    const auto movement = moved_from(*tonight, {1, 4, 3, 2, 6, 5, 0, 0});
    NewsFacts facts{};
    news_facts_of(*tonight, *movement, facts);
    NightNews news{};
    make_news(*tonight, *movement, facts, news);

    EXPECT_EQ(news.state, NewsState::compared);
    EXPECT_EQ(kinds(news), (std::vector<NewsKind>{NewsKind::new_leader, NewsKind::biggest_climb, NewsKind::biggest_fall,
                                                  NewsKind::new_empires}));
    EXPECT_EQ(names(*item_of(news, NewsKind::new_leader)), "Cobalt,Amber");
    const NewsItem& climb = *item_of(news, NewsKind::biggest_climb);
    EXPECT_EQ(names(climb), "Cobalt");
    EXPECT_EQ(climb.amount, 2);
    EXPECT_EQ(climb.empires[0].node, 1);
    EXPECT_EQ(climb.empires[0].slot, 'C');
    EXPECT_EQ(climb.empires[0].place, 1);
    EXPECT_EQ(climb.empires[0].earlier_place, 3);
    EXPECT_EQ(names(*item_of(news, NewsKind::biggest_fall)), "Dune");
    const NewsItem& fresh = *item_of(news, NewsKind::new_empires);
    EXPECT_EQ(fresh.count, 2);
    EXPECT_EQ(names(fresh), "Gale,Haze");

    // Equal moves only: Birch (to 3rd) and Elm (5th) climb one each, Dune (4th) and Fern (6th)
    // fall one each.
    const auto even = moved_from(*tonight, {2, 4, 1, 3, 6, 5, 7, 8});
    news_facts_of(*tonight, *even, facts);
    make_news(*tonight, *even, facts, news);
    EXPECT_EQ(names(*item_of(news, NewsKind::biggest_climb)), "Birch");
    EXPECT_EQ(names(*item_of(news, NewsKind::biggest_fall)), "Dune");
    EXPECT_EQ(item_of(news, NewsKind::new_leader), nullptr);
    EXPECT_EQ(item_of(news, NewsKind::new_empires), nullptr);
}

// A leader new to the league passes the old one; a leader whose predecessor left passes no one.
TEST(LeagueNews, NewLeaderAndWhomItPassed) {
    const auto tonight = make_snapshot({2027, 1, 3}, {TestNode{1, {2027, 1, 3}, {{'A', "Upstart", 900}}},
                                                      TestNode{2, {2027, 1, 3}, {{'A', "Old Guard", 800}}}});
    NewsFacts facts{};
    NightNews news{};
    const auto newcomer_leads = moved_from(*tonight, {0, 1});
    news_facts_of(*tonight, *newcomer_leads, facts);
    make_news(*tonight, *newcomer_leads, facts, news);
    EXPECT_EQ(names(*item_of(news, NewsKind::new_leader)), "Upstart,Old Guard");
    const auto leader_gone = moved_from(*tonight, {2, 3});
    news_facts_of(*tonight, *leader_gone, facts);
    make_news(*tonight, *leader_gone, facts, news);
    EXPECT_EQ(names(*item_of(news, NewsKind::new_leader)), "Upstart");
}

// The highest milestone the leader reached that the season had not, in the planet file's units.
TEST(LeagueNews, MilestonesOnlyTheFirstTimeInASeason) {
    const struct {
        std::uint32_t leader;
        std::uint32_t season_best_before;
        std::int64_t milestone;  // 0: none
    } cases[] = {
        {10'000'000, 9'999'999, 10'000'000},
        {10'000'000, 10'000'000, 0},
        {9'999'999, 0, 0},
        {150'000'000, 5'000'000, 100'000'000},
        {150'000'000, 120'000'000, 0},
        {4'000'000'000u, 999'999'999, 1'000'000'000},
    };
    for (const auto& c : cases) {
        const auto tonight = make_snapshot({2027, 1, 3}, {TestNode{1, {2027, 1, 3}, {{'A', "Titan", c.leader}}}});
        const auto movement = moved_from(*tonight, {1});
        NewsFacts facts{};
        news_facts_of(*tonight, *movement, facts);
        facts.season_best_before = c.season_best_before;
        NightNews news{};
        make_news(*tonight, *movement, facts, news);
        const NewsItem* milestone = item_of(news, NewsKind::milestone);
        EXPECT_EQ(milestone ? milestone->amount : 0, c.milestone) << c.leader << " after " << c.season_best_before;
        if (milestone) {
            EXPECT_EQ(names(*milestone), "Titan");
        }
    }
}

// The movement's earlier figures give the season's best so far: a milestone passed on an earlier
// night is not news again.
TEST(LeagueNews, SeasonBestBeforeComesFromTheEarlierFigures) {
    const auto tonight = make_snapshot(
        {2027, 1, 3}, {TestNode{1, {2027, 1, 3}, {{'A', "Titan", 12'000'000}, {'B', "Rook", 11'000'000}}}});
    auto movement = moved_from(*tonight, {1, 2});
    movement->empires[0][0].net_worth_change = 3'000'000;  // 9,000,000 the night before
    movement->empires[0][1].net_worth_change = 500'000;    // 10,500,000: past it already
    NewsFacts facts{};
    news_facts_of(*tonight, *movement, facts);
    EXPECT_EQ(facts.season_best_before, 10'500'000u);
    NightNews news{};
    make_news(*tonight, *movement, facts, news);
    EXPECT_EQ(item_of(news, NewsKind::milestone), nullptr);
}

// Boards silent three nights or more, the longest first (equal nights in node order), three
// named; boards back after such a silence likewise; a shorter silence is no news.
TEST(LeagueNews, SilentBoardsAndBoardsBack) {
    std::vector<TestNode> nodes;
    const char* const names_of[] = {"Five", "Three", "Two", "Back4", "Back3", "Seven", "AlsoThree", "Back2"};
    for (int i = 0; i < 8; ++i) {
        nodes.push_back(TestNode{i + 1, {2027, 1, 1}, {}, names_of[i]});
    }
    nodes[0].empires = {{'A', "Solo", 500}};
    const auto tonight = make_snapshot({2027, 1, 3}, nodes);
    const auto movement = moved_from(*tonight, {1});
    NewsFacts facts{};
    news_facts_of(*tonight, *movement, facts);
    const int silent[] = {5, 3, 2, 0, 0, 7, 3, 0};
    const int before[] = {4, 2, 1, 4, 3, 6, 2, 2};
    for (int n = 0; n < 8; ++n) {
        facts.silent_nights[n] = silent[n];
        facts.earlier_silent_nights[n] = before[n];
    }
    NightNews news{};
    make_news(*tonight, *movement, facts, news);
    const NewsItem& quiet = *item_of(news, NewsKind::boards_silent);
    EXPECT_EQ(quiet.count, 4);
    EXPECT_EQ(names(quiet), "Seven/7,Five/5,Three/3");
    EXPECT_EQ(quiet.boards[0].node, 6);
    const NewsItem& back = *item_of(news, NewsKind::boards_back);
    EXPECT_EQ(back.count, 2);
    EXPECT_EQ(names(back), "Back4/4,Back3/3");
    EXPECT_EQ(kinds(news), (std::vector<NewsKind>{NewsKind::boards_silent, NewsKind::boards_back}));
}

// Every empire new against an earlier night starts a season: one item with the league's size
// and its leader instead of a leader, moves and newcomers; a first night has no news at all.
TEST(LeagueNews, SeasonStartAndFirstNight) {
    const auto tonight =
        make_snapshot({2027, 1, 3}, {TestNode{1, {2027, 1, 3}, {{'A', "Fresh", 20'000'000}}},
                                     TestNode{2, {2027, 1, 3}, {{'A', "Start", 100}}}, TestNode{3, {0, 0, 0}, {}}});
    const auto movement = moved_from(*tonight, {0, 0});
    movement->new_season = true;
    NewsFacts facts{};
    news_facts_of(*tonight, *movement, facts);
    EXPECT_TRUE(facts.season_start);
    NightNews news{};
    make_news(*tonight, *movement, facts, news);
    EXPECT_EQ(kinds(news), (std::vector<NewsKind>{NewsKind::season_start, NewsKind::milestone}));
    const NewsItem& start = news.items[0];
    EXPECT_EQ(start.count, 2);
    EXPECT_EQ(start.amount, 2);
    EXPECT_EQ(names(start), "Fresh");

    movement->has_earlier = false;
    news_facts_of(*tonight, *movement, facts);
    EXPECT_FALSE(facts.season_start);
    make_news(*tonight, *movement, facts, news);
    EXPECT_EQ(news.state, NewsState::first_night);
    EXPECT_EQ(news.item_count, 0);
}

}  // namespace
}  // namespace quiven
