// Each node's total net worth over the league's latest nights, tonight's included, for the
// web page's charts.
#pragma once

#include <cstdint>

#include "history/history_database.h"
#include "history/league_snapshot.h"
#include "league/night.h"
#include "platform/calendar_date.h"

namespace quiven {

// The nights a trend reaches back.
constexpr int kTrendNights = 30;

// A node's totals on the nights it was in the league, oldest first; its last is tonight's when
// tonight was stored.
struct NodeTrend {
    int count;
    CalendarDate date[kTrendNights];
    std::int64_t total_net_worth[kTrendNights];  // the sum of its empires' net worths
};

struct NetWorthTrends {
    NodeTrend nodes[kNodeTableSize];  // [n] for tonight's night.nodes[n]
};

// The lookups: the latest snapshots of a season up to a date, and each node's total in one of
// them.
extern const char* const kTrendQueries[2];

// The nights a trend is drawn from: those of the current season, up to the last one stored
// (tonight's, unless tonight was not stored).
struct TrendNights {
    CalendarDate season_start;
    CalendarDate last_night;
};

// Reads the trends of tonight's nodes from the latest kTrendNights snapshots of the span. One
// query per night, each by key, so that the time taken does not grow with the nights stored.
bool look_up_trends(HistoryDatabase& history, const Night& tonight, const TrendNights& span, NetWorthTrends& trends,
                    HistoryFailure& failure);
// The same for a night as the history holds it.
bool look_up_trends(HistoryDatabase& history, const LeagueSnapshot& tonight, const TrendNights& span,
                    NetWorthTrends& trends, HistoryFailure& failure);

}  // namespace quiven
