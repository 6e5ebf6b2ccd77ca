// Each node's total net worth over the league's latest nights, tonight's included, for the
// web page's charts.
#pragma once

#include <cstdint>

#include "history/history_database.h"
#include "history/league_snapshot.h"
#include "platform/calendar_date.h"

namespace quiven {

// The nights a trend reaches back.
constexpr int kTrendNights = 30;

// A node's totals on the nights it was in the league, oldest first; its last is tonight's.
struct NodeTrend {
    int count;
    CalendarDate date[kTrendNights];
    std::int64_t total_net_worth[kTrendNights];  // the sum of its empires' net worths
};

struct NetWorthTrends {
    NodeTrend nodes[kNodeTableSize];  // [n] for tonight's snapshot.nodes[n]
};

// The lookups: the latest snapshots up to a date, and each node's total in one of them.
extern const char* const kTrendQueries[2];

// Reads the trends of tonight's nodes from the latest kTrendNights snapshots up to tonight's
// date, which the history must hold already. One query per night, each by key, so that the
// time taken does not grow with the nights stored.
bool look_up_trends(HistoryDatabase& history, const LeagueSnapshot& tonight, NetWorthTrends& trends,
                    HistoryFailure& failure);

}  // namespace quiven
