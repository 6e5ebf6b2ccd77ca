// The night's news: what happened in the league since the latest earlier night, as a short list
// of items by fixed rules, each with its kind and its figures, for every output that tells it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "history/league_movement.h"
#include "history/league_snapshot.h"

namespace quiven {

// The kinds in the order the news tells them; a night has at most one item of each kind.
enum class NewsKind : std::uint8_t {
    season_start,   // every empire is new: count empires on boards boards, empires[0] the leader
    new_leader,     // empires[0] leads tonight, empires[1] led the earlier night (empire_count 1: gone)
    milestone,      // empires[0] is the season's first past amount (10,000,000, 100,000,000, ...)
    biggest_climb,  // empires[0] climbed amount places, the most tonight
    biggest_fall,   // empires[0] fell amount places, the most tonight
    new_empires,    // count new empires, empires[] the first three by place
    boards_silent,  // count boards silent for three nights or more, boards[] the longest silent
    boards_back,    // count boards back after silence, boards[] the longest silent before
};
constexpr int kNewsKinds = 8;
constexpr int kMostNewsItems = kNewsKinds;
constexpr int kNewsNamesShown = 3;
constexpr int kSilentNightsForNews = 3;

// Names as the history keeps them (UTF-8, control bytes as "?"), copied, so that a night's
// news stands on its own beside other nights'.
constexpr std::size_t kNewsNameCapacity = league_text_capacity(kEmpireNameCapacity);
static_assert(sizeof SnapshotNode::name <= kNewsNameCapacity, "a board's name fits");

struct NewsEmpire {
    char name[kNewsNameCapacity];
    std::int16_t node;
    char slot;
    std::uint16_t place;          // tonight, 1 for the leader
    std::uint16_t earlier_place;  // 0 when new
    std::uint32_t net_worth;      // in the planet file's units
};

struct NewsBoard {
    char name[kNewsNameCapacity];
    std::int16_t node;
    int nights;  // silent tonight, or silent before tonight's data (back after silence)
};

struct NewsItem {
    NewsKind kind;
    int count;
    std::int64_t amount;
    int empire_count;
    NewsEmpire empires[kNewsNamesShown];
    int board_count;
    NewsBoard boards[kNewsNamesShown];
};

// No history to compare with, a first night (nothing earlier stored), or a night with news
// (which may still hold no item: a quiet night).
enum class NewsState : std::uint8_t { no_history, first_night, compared };

struct NightNews {
    NewsState state;
    CalendarDate date;
    SnapshotTime time;  // the run's time of that night
    int item_count;
    NewsItem items[kMostNewsItems];
};

// What the rules need beyond tonight's places: whether tonight starts a season, each node's
// silent nights tonight and on the earlier night (in a row, that night the last; 0 when it sent
// data), and the highest net worth of the season before tonight.
struct NewsFacts {
    bool season_start;
    int silent_nights[kNodeTableSize];          // [n] for tonight's snapshot.nodes[n]
    int earlier_silent_nights[kNodeTableSize];  // [n] likewise
    std::uint32_t season_best_before;
};

// The facts as the movement gives them.
void news_facts_of(const LeagueSnapshot& tonight, const LeagueMovement& movement, NewsFacts& facts);

// The night's items, in kind order. The movement must be tonight's, looked up for snapshot.
void make_news(const LeagueSnapshot& tonight, const LeagueMovement& movement, const NewsFacts& facts, NightNews& news);

// Tonight's items, from the night and its movement.
void make_tonights_news(const Night& night, const LeagueMovement& movement, NightNews& news);

// The news of a run without a history: its outputs say that the news needs one.
void news_without_history(CalendarDate date, NightNews& news);

}  // namespace quiven
