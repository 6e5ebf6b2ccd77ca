/*
 * Turns one night's league snapshot and its measured movement into a short list of news items. The
 * facts about silence and the season's best net worth are drawn from the movement first. The
 * empires are then laid out by place in a file-level table, which has to be filled before any item
 * about empires is made, because those steps read it instead of sorting. Items are appended in a
 * fixed order, and a season's first night takes a different path from a night that can be compared
 * with the one before.
 */
#include "history/league_news.h"

#include <cstring>

namespace quiven {
namespace {

// Tonight's empires by place: [place - 1] is {node, empire} of the snapshot.
struct EmpireAt {
    std::int16_t node;
    std::int8_t empire;
};
// Refilled by order_by_place on each compared night. Entries past the count it returns are left
// from an earlier call, so readers stop at empire_count.
EmpireAt g_by_place[kMostLeagueEmpires];

// Net worth milestones, each ten times the one before, within what a record holds.
constexpr std::uint32_t kMilestones[] = {10'000'000u, 100'000'000u, 1'000'000'000u};

template <std::size_t Size>
void copy_name(const char* name, char (&out)[Size]) {
    // A name that fills the field without a terminator is cut at Size - 1 characters, which leaves
    // room for the one added here.
    const std::size_t length = strnlen(name, Size - 1);
    std::memcpy(out, name, length);
    out[length] = '\0';
}

// Needs the places to be exactly 1 to the number of empires, each used once: a place of 0 would
// index before the table, and a shared one would leave a gap. With places 3, 1, 5 for node 0 and
// 2, 4 for two later nodes, entry 0 becomes {0, 1} and the result is 5.
int order_by_place(const LeagueSnapshot& tonight, const LeagueMovement& movement) {
    int count = 0;
    for (int n = 0; n < tonight.node_count; ++n) {
        for (int e = 0; e < tonight.nodes[n].empire_count; ++e) {
            const int place = movement.empires[n][e].place;
            g_by_place[place - 1] = EmpireAt{static_cast<std::int16_t>(n), static_cast<std::int8_t>(e)};
            ++count;
        }
    }
    return count;
}

NewsEmpire news_empire(const LeagueSnapshot& tonight, const LeagueMovement& movement, EmpireAt at) {
    const SnapshotNode& node = tonight.nodes[at.node];
    const SnapshotEmpire& empire = node.empires[at.empire];
    const EmpireMovement& moved = movement.empires[at.node][at.empire];
    NewsEmpire out{};
    copy_name(empire.name, out.name);
    out.node = node.number;
    out.slot = empire.slot;
    out.place = moved.place;
    // 0 for a new empire, so that a test for earlier place 1 can't match it.
    out.earlier_place = moved.is_new ? std::uint16_t{0} : moved.earlier_place;
    out.net_worth = empire.net_worth;
    return out;
}

// Clears the slot before use, since news may still hold another night's items. A compared night
// adds at most seven items, and items must have room for them.
NewsItem& add_item(NightNews& news, NewsKind kind) {
    NewsItem& item = news.items[news.item_count++];
    item = NewsItem{};
    item.kind = kind;
    return item;
}

void add_empire(NewsItem& item, const NewsEmpire& empire) {
    // Names past the limit are dropped; where an item has a count, that still covers them all.
    if (item.empire_count < kNewsNamesShown) item.empires[item.empire_count++] = empire;
}

void add_season_start(const LeagueSnapshot& tonight, const LeagueMovement& movement, int empire_count,
                      NightNews& news) {
    NewsItem& item = add_item(news, NewsKind::season_start);
    item.count = empire_count;
    // Here amount is the number of nodes with at least one empire, beside count for the empires.
    for (int n = 0; n < tonight.node_count; ++n) item.amount += tonight.nodes[n].empire_count > 0 ? 1 : 0;
    if (empire_count > 0) add_empire(item, news_empire(tonight, movement, g_by_place[0]));
}

// The leader, when it did not lead the earlier night, with the one that did if it is still here.
void add_new_leader(const LeagueSnapshot& tonight, const LeagueMovement& movement, int empire_count, NightNews& news) {
    if (empire_count == 0) return;
    const NewsEmpire leader = news_empire(tonight, movement, g_by_place[0]);
    if (leader.earlier_place == 1) return;
    NewsItem& item = add_item(news, NewsKind::new_leader);
    add_empire(item, leader);
    // If Beta climbs from 3 to 1 and Alpha falls from 1 to 3, the item names Beta, then Alpha.
    // When the earlier leader is gone, it names the new leader alone.
    for (int place = 2; place <= empire_count; ++place) {
        const NewsEmpire passed = news_empire(tonight, movement, g_by_place[place - 1]);
        if (passed.earlier_place == 1) {
            add_empire(item, passed);
            break;
        }
    }
}

// The highest milestone the leader reached tonight that no empire of the season had reached.
void add_milestone(const LeagueSnapshot& tonight, const LeagueMovement& movement, const NewsFacts& facts,
                   int empire_count, NightNews& news) {
    if (empire_count == 0) return;
    const NewsEmpire leader = news_empire(tonight, movement, g_by_place[0]);
    std::uint32_t reached = 0;
    for (const std::uint32_t milestone : kMilestones) {
        // The milestones ascend, so the last match is the highest: from a best of 9,000,000, a
        // leader at 120,000,000 gives 100,000,000 alone. A best already equal to a milestone rules
        // it out.
        if (leader.net_worth >= milestone && facts.season_best_before < milestone) reached = milestone;
    }
    if (reached == 0) return;
    NewsItem& item = add_item(news, NewsKind::milestone);
    item.amount = reached;
    add_empire(item, leader);
}

// The most places moved up (sign 1) or down (-1); of equal moves the first in the standings.
void add_biggest_move(const LeagueSnapshot& tonight, const LeagueMovement& movement, int sign, int empire_count,
                      NightNews& news) {
    int best_place = 0;
    int best_move = 0;
    for (int place = 1; place <= empire_count; ++place) {
        const EmpireAt at = g_by_place[place - 1];
        const EmpireMovement& moved = movement.empires[at.node][at.empire];
        if (moved.is_new) continue;
        // Positive for a move in the wanted direction: 3 to 1 is 2 with sign 1 and -2 with sign
        // -1. Starting from 0 with a strict comparison skips unmoved empires and keeps the first
        // of equals.
        const int move = sign * (moved.earlier_place - moved.place);
        if (move > best_move) {
            best_move = move;
            best_place = place;
        }
    }
    if (best_place == 0) return;
    NewsItem& item = add_item(news, sign > 0 ? NewsKind::biggest_climb : NewsKind::biggest_fall);
    item.amount = best_move;
    add_empire(item, news_empire(tonight, movement, g_by_place[best_place - 1]));
}

void add_new_empires(const LeagueSnapshot& tonight, const LeagueMovement& movement, int empire_count, NightNews& news) {
    // Built aside and appended only if something was counted, so a night without newcomers leaves
    // no empty item.
    NewsItem item{};
    item.kind = NewsKind::new_empires;
    for (int place = 1; place <= empire_count; ++place) {
        const EmpireAt at = g_by_place[place - 1];
        if (!movement.empires[at.node][at.empire].is_new) continue;
        ++item.count;
        add_empire(item, news_empire(tonight, movement, at));
    }
    if (item.count > 0) news.items[news.item_count++] = item;
}

// The boards whose nights (silent tonight, or silent before they came back) reach the news's
// threshold, the longest first, equal nights in the node list's order.
void add_boards(const LeagueSnapshot& tonight, const int* nights, const int* tonights_silence, NewsKind kind,
                NightNews& news) {
    NewsItem item{};
    item.kind = kind;
    const auto counts = [&](int n) {
        // A board is back only if it is not silent tonight; for silent boards, nights is already
        // tonight's figure.
        return nights[n] >= kSilentNightsForNews && (kind == NewsKind::boards_silent || tonights_silence[n] == 0);
    };
    for (int n = 0; n < tonight.node_count; ++n) item.count += counts(n) ? 1 : 0;
    if (item.count == 0) return;
    // Each is the longest of those after the one before, so that nothing is sorted.
    int last = -1;
    for (; item.board_count < kNewsNamesShown && item.board_count < item.count; ++item.board_count) {
        int best = -1;
        for (int n = 0; n < tonight.node_count; ++n) {
            if (!counts(n)) continue;
            // The order is nights descending, then index ascending. Nights of 9, 12, 9, all at the
            // threshold or above, give nodes 1, 0, 2. Since board_count is below item.count, a
            // board is left to find and best can't stay -1.
            const bool after_last = last < 0 || nights[n] < nights[last] || (nights[n] == nights[last] && n > last);
            if (after_last && (best < 0 || nights[n] > nights[best])) best = n;
        }
        NewsBoard& board = item.boards[item.board_count];
        copy_name(tonight.nodes[best].name, board.name);
        board.node = tonight.nodes[best].number;
        board.nights = nights[best];
        last = best;
    }
    news.items[news.item_count++] = item;
}

}  // namespace

void news_facts_of(const LeagueSnapshot& tonight, const LeagueMovement& movement, NewsFacts& facts) {
    facts.season_start = movement.has_earlier && movement.new_season;
    facts.season_best_before = 0;
    for (int n = 0; n < tonight.node_count; ++n) {
        facts.silent_nights[n] = movement.silent_nights[n];
        facts.earlier_silent_nights[n] = movement.earlier_silent_nights[n];
        // Silence is copied before this, because boards are reported on a season's first night
        // too. The best stays 0 there, so net worths from before the season don't hold back a
        // milestone.
        if (facts.season_start) continue;
        for (int e = 0; e < tonight.nodes[n].empire_count; ++e) {
            const EmpireMovement& moved = movement.empires[n][e];
            if (moved.is_new) continue;
            // Recovers the earlier night's net worth: 700 tonight after a change of -300 was 1000.
            // New empires are skipped above because their change of 0 would pass tonight's figure
            // off as an earlier one.
            const std::int64_t earlier = tonight.nodes[n].empires[e].net_worth - moved.net_worth_change;
            if (earlier > facts.season_best_before) facts.season_best_before = static_cast<std::uint32_t>(earlier);
        }
    }
}

void make_news(const LeagueSnapshot& tonight, const LeagueMovement& movement, const NewsFacts& facts, NightNews& news) {
    news.date = tonight.date;
    news.time = tonight.time;
    news.item_count = 0;
    // With no earlier night there are no items at all, not even for silent boards.
    if (!movement.has_earlier) {
        news.state = NewsState::first_night;
        return;
    }
    news.state = NewsState::compared;
    const int empire_count = order_by_place(tonight, movement);
    if (facts.season_start) {
        add_season_start(tonight, movement, empire_count, news);
    } else {
        add_new_leader(tonight, movement, empire_count, news);
    }
    add_milestone(tonight, movement, facts, empire_count, news);
    // At a season's start every empire counts as new, so there are no moves to compare and a list
    // of newcomers would name the whole league.
    if (!facts.season_start) {
        add_biggest_move(tonight, movement, 1, empire_count, news);
        add_biggest_move(tonight, movement, -1, empire_count, news);
        add_new_empires(tonight, movement, empire_count, news);
    }
    add_boards(tonight, facts.silent_nights, facts.silent_nights, NewsKind::boards_silent, news);
    // The earlier night's silence sets the length shown, and tonight's decides whether the board
    // is back.
    add_boards(tonight, facts.earlier_silent_nights, facts.silent_nights, NewsKind::boards_back, news);
}

void news_without_history(CalendarDate date, NightNews& news) {
    news.state = NewsState::no_history;
    news.date = date;
    news.time = SnapshotTime{0, 0, 0};
    news.item_count = 0;
}

// The movement must be the one measured for this same night, since both are read by the same node
// and empire indices.
void make_tonights_news(const Night& night, const LeagueMovement& movement, NightNews& news) {
    const LeagueSnapshot& tonight = view_of_tonight(night);
    NewsFacts facts{};
    news_facts_of(tonight, movement, facts);
    make_news(tonight, movement, facts, news);
}

}  // namespace quiven
