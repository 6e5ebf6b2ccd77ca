// What the history command shows: a node's or an empire's figures over the stored nights, oldest
// first; the latest night's nodes and empires; the seasons.
#pragma once

#include <cstdint>

#include "history/history_database.h"
#include "history/league_snapshot.h"

namespace quiven {

// A night's net worth against the night stored before it, as the standings measure movement:
// none before it at all (has_earlier_night false), or it was not there that night or that night
// is of an earlier season (is_new), or the change.
struct NightChange {
    bool has_earlier_night;
    bool is_new;
    std::int64_t net_worth_change;
};

struct NodeNight {
    const char* date;  // of the run, "YYYY-MM-DD"
    const char* time;  // "HH:MM:SS"
    int number;
    const char* name;
    const char* city;
    const char* state;
    const char* address;
    const char* last_data;  // "YYYY-MM-DD", or empty when the node had sent no data
    bool stale;
    int empires;
    std::int64_t regions;
    std::int64_t net_worth;
    std::int64_t score;
    NightChange change;
};

struct EmpireNight {
    const char* date;
    const char* time;
    int node;
    char slot[2];
    const char* name;
    std::int64_t regions;
    std::int64_t net_worth;
    std::int64_t score;
    int place;  // in the league standings of that night
    NightChange change;
};

struct SeasonNights {
    const char* first_night;  // "YYYY-MM-DD"
    const char* last_night;
    int nights;
};

// Calls each for every night the node is in, with its empires' totals. The texts live until
// each returns.
bool for_each_node_night(HistoryDatabase& history, int node, void (*each)(const NodeNight&, void*), void* context,
                         HistoryFailure& failure);

// Calls each for every night and every empire of that name, letter case aside as DOS takes it
// (on the given node only, unless node is 0), by date, then node and slot.
bool for_each_empire_night(HistoryDatabase& history, const char* name, int node,
                           void (*each)(const EmpireNight&, void*), void* context, HistoryFailure& failure);

// The latest stored night's nodes, by number, and its empires, by place.
bool for_each_latest_node(HistoryDatabase& history, void (*each)(const NodeNight&, void*), void* context,
                          HistoryFailure& failure);
bool for_each_latest_empire(HistoryDatabase& history, void (*each)(const EmpireNight&, void*), void* context,
                            HistoryFailure& failure);

// Every season, oldest first.
bool for_each_season(HistoryDatabase& history, void (*each)(const SeasonNights&, void*), void* context,
                     HistoryFailure& failure);

}  // namespace quiven
