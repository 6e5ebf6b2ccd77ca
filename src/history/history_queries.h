// A node's or an empire's figures over the stored nights, oldest first, for the history command.
#pragma once

#include <cstdint>

#include "history/history_database.h"
#include "history/league_snapshot.h"

namespace quiven {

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
};

// Calls each for every night the node is in, with its empires' totals. The texts live until
// each returns.
bool for_each_node_night(HistoryDatabase& history, int node, void (*each)(const NodeNight&, void*), void* context,
                         HistoryFailure& failure);

// Calls each for every night and every empire of that name (on the given node only, unless
// node is 0), by date, then node and slot.
bool for_each_empire_night(HistoryDatabase& history, const char* name, int node,
                           void (*each)(const EmpireNight&, void*), void* context, HistoryFailure& failure);

}  // namespace quiven
