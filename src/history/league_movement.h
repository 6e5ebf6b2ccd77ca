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
    bool has_earlier;  // false: every empire is new (a first night)
    CalendarDate earlier_date;
    // Tonight starts a season: every empire is new against the earlier snapshot, or the league's
    // total net worth is below a tenth of its. Movement is then not measured across it.
    bool new_season;
    CalendarDate season_start;  // the date of the season's first night (tonight's when it starts one)
    // [n][e] for tonight's snapshot.nodes[n].empires[e].
    EmpireMovement empires[kNodeTableSize][kEmpireSlots];
    // The node sent no new data since the earlier snapshot: its date of last data is the one it
    // had then (no data both times counts as the same), or it has never sent data.
    bool silent[kNodeTableSize];
    // The nights in a row, tonight's the last, on which the node was silent; 0 when it is not.
    int silent_nights[kNodeTableSize];
    // The same on the earlier night, for a board back after silence; 0 when it is new.
    int earlier_silent_nights[kNodeTableSize];
    NodeMovement nodes[kNodeTableSize];  // [n] for tonight's snapshot.nodes[n]
    // For the store: the history's id of each of tonight's empires that the earlier snapshot
    // holds, 0 for the others.
    std::int64_t identity[kNodeTableSize][kEmpireSlots];
};

// The lookups: the latest snapshot after a date and before it,
// its empires with their identities and figures, its nodes with their total net worths, dates
// of last data and silent nights.
extern const char* const kMovementQueries[4];

// Tonight's places with nothing to compare them with: every empire and node new, a node silent
// only when it has never sent data.
void movement_without_history(const LeagueSnapshot& tonight, LeagueMovement& movement);
void movement_without_history(const Night& tonight, LeagueMovement& movement);

// The earlier snapshot is the latest stored of another date than tonight's: the night before
// tonight's, or the latest of all when tonight's date is before it (a night that is then not
// stored). An empire is the one of the earlier snapshot with the same node, slot letter and
// name: a slot that changed hands holds a new empire. The earlier snapshot's empires are read
// as one range and each node is one lookup by key, so the time taken does not grow with the
// nights stored.
bool look_up_movement(HistoryDatabase& history, const LeagueSnapshot& tonight, LeagueMovement& movement,
                      HistoryFailure& failure);
// The same inside a write transaction, on a history of the current schema the caller has checked
// (or is making, night by night).
bool measure_movement(HistoryDatabase& history, const LeagueSnapshot& tonight, LeagueMovement& movement,
                      HistoryFailure& failure);

// The same for a night already stored, read back from the history: against the latest night
// stored before it, so that its movement is the one its own run looked up.
bool look_up_stored_movement(HistoryDatabase& history, const LeagueSnapshot& night, LeagueMovement& movement,
                             HistoryFailure& failure);

}  // namespace quiven
