// What the league standings show, for every output that shows them (the standings bulletin and
// the web page): tonight's empires and nodes in standings order, the night's biggest gainers
// and losers, and each row's figures as the node reports print them.
#pragma once

#include <cstdint>

#include "history/league_movement.h"
#include "league/night.h"
#include "league/node_table.h"
#include "league/planet_record.h"

namespace quiven {

// Rows of the top empires' table, and of the gainers' and the losers'.
constexpr int kStandingsTopEmpires = 25;
constexpr int kStandingsGainersAndLosers = 5;

// Tonight's league and its places; the movement figures count only when the run keeps a
// history. Nodes go by their index in night.nodes, empires by their index among their node's
// occupied slots, as the movement's do.
struct StandingsContext {
    const Night& night;
    const LeagueMovement& movement;
    bool has_history;
};

// Tonight's empires and nodes in standings order ([place - 1]).
struct StandingsOrder {
    int empire_node[kMostLeagueEmpires];
    int empire_index[kMostLeagueEmpires];
    int empire_count;
    int node[kNodeTableSize];
};
void order_standings(const StandingsContext& context, StandingsOrder& order);

// An empire of tonight's league: the empire-th occupied slot of night.nodes[node].
struct StandingsEmpire {
    int node;
    int empire;
};

// The night's biggest gainers (sign 1) or losers (-1): those whose net worth changed that way,
// the larger change first, then the higher place. Returns how many.
int pick_movers(const StandingsContext& context, int sign, StandingsEmpire (&movers)[kStandingsGainersAndLosers]);

// Tonight's new empires in standings order, at most capacity of them. Returns how many there are
// in all (with a history and an earlier night of the same season; 0 otherwise).
int pick_new_empires(const StandingsContext& context, const StandingsOrder& order, StandingsEmpire* picked,
                     int capacity);

// A row's mark: '!' for a board whose data is stale, as the node reports mark it, '*' for the
// board's own node, ' ' otherwise (stale wins: it is the one the sysop must act on).
char board_mark(const StandingsContext& context, int node);

// The silent boards, as indexes into night.nodes: the longest silent first, equal silences in
// the node list's order. Returns how many.
int silent_longest_first(const Night& night, const LeagueMovement& movement, int (&silent)[kNodeTableSize]);

// How a row's place moved.
enum class PlaceMove { unknown, new_here, up, down, same };  // unknown: no history
PlaceMove place_move(bool has_history, bool is_new, int place, int earlier_place);

// A net worth's change as the standings show it, in thousands as the net worth beside it, or
// in millions past eight digits of thousands, which no column holds (a node's total can change
// by a hundred billion); less than a thousand either way keeps its sign in a word.
struct ShownChange {
    const char* word;  // "no history", "new", "+0k", "-0k" or "0k"; nullptr for a figure
    std::int64_t amount;
    char unit;  // 'k' or 'M'
};
ShownChange shown_change(bool has_history, bool is_new, std::int64_t change);

// A row's name, node and net worth as the node reports print them, from tonight's records (the
// empire's from its record, a node's from the node table). False when the node has no record.
struct StandingsFigures {
    const char* name;
    std::size_t name_capacity;
    int node_number;
    std::uint32_t net_worth;
    char unit;  // 'k' or, for a node's total, 'M'
};
bool empire_figures(const Night& night, StandingsEmpire empire, StandingsFigures& figures);
void node_figures(const Night& night, int node, StandingsFigures& figures);

}  // namespace quiven
