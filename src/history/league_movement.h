// How the league moved since the latest earlier snapshot: each empire's place in the league
// standings then and now and its net worth's change, and the nodes that sent nothing new.
#pragma once

#include <cstdint>

#include "history/history_database.h"
#include "history/league_snapshot.h"

namespace quiven {

struct EmpireMovement {
    bool is_new;                    // not in the earlier snapshot (or none): no place before, no change
    std::uint16_t place;            // tonight, 1 for the leader
    std::uint16_t earlier_place;    // 0 when new
    std::int64_t net_worth_change;  // tonight's net worth less the earlier one; 0 when new
};

// A node by its total net worth, the sum of its empires', ranked as the empires are: highest
// first, equal totals by node number.
struct NodeMovement {
    bool is_new;                    // not in the earlier snapshot (or none)
    std::uint16_t place;            // tonight, 1 for the richest node
    std::uint16_t earlier_place;    // among the earlier snapshot's nodes; 0 when new
    std::int64_t total_net_worth;   // tonight
    std::int64_t net_worth_change;  // tonight's total less the earlier one; 0 when new
};

struct LeagueMovement {
    bool has_earlier;  // false: every empire is new and no node is silent
    CalendarDate earlier_date;
    // [n][e] for tonight's snapshot.nodes[n].empires[e].
    EmpireMovement empires[kNodeTableSize][kEmpireSlots];
    // The node is in the earlier snapshot with the same date of last data (no data both times
    // counts as the same).
    bool silent[kNodeTableSize];
    NodeMovement nodes[kNodeTableSize];  // [n] for tonight's snapshot.nodes[n]
};

// The lookups: the latest snapshot before a date, a node's date of last data in it, an empire
// by node, slot and name in it, its nodes with their total net worths.
extern const char* const kMovementQueries[4];

// Tonight's places with nothing to compare them with: every empire and node new, none silent.
void movement_without_history(const LeagueSnapshot& tonight, LeagueMovement& movement);

// An empire is the one of the earlier snapshot with the same node, slot letter and name: a
// slot that changed hands holds a new empire. Each empire and node is one lookup by key, so
// the time taken does not grow with the nights stored.
bool look_up_movement(HistoryDatabase& history, const LeagueSnapshot& tonight, LeagueMovement& movement,
                      HistoryFailure& failure);

}  // namespace quiven
