/*
 * Collects the total net worth stored for each of tonight's nodes over the latest nights of a
 * season. read_latest_nights first puts the nights' ids and dates into g_nights, then read_totals
 * runs the second query once for each of them and appends a point to every node it finds. Both
 * public overloads share one template and differ only in how a node number becomes an index.
 */
#include "history/net_worth_trend.h"

#include <sqlite3.h>

#include "history/prepared_statement.h"

namespace quiven {

// Bindings follow the numbers, not the order in the text: ?1 is the last night, ?2 the limit, ?3
// the season's start. Dates stored as "YYYY-MM-DD" sort as text in calendar order, and descending
// order makes the limit drop the oldest nights.
const char* const kTrendQueries[2] = {
    "SELECT id, run_date FROM snapshots WHERE run_date <= ?1 AND run_date >= ?3 ORDER BY run_date DESC LIMIT ?2",
    "SELECT number, total_net_worth FROM nodes WHERE snapshot_id = ?1",
};

namespace {

struct TrendNight {
    sqlite3_int64 id;
    CalendarDate date;
};

// The latest nights, newest first.
struct LatestNights {
    int count;
    TrendNight night[kTrendNights];
};
LatestNights g_nights;

bool read_latest_nights(sqlite3* connection, const TrendNights& span, LatestNights& nights) {
    PreparedStatement latest;
    if (sqlite3_prepare_v2(connection, kTrendQueries[0], -1, &latest.handle, nullptr) != SQLITE_OK) return false;
    char date[kIsoTextCapacity];
    char season_start[kIsoTextCapacity];
    format_iso_date(span.last_night.year, span.last_night.month, span.last_night.day, date);
    format_iso_date(span.season_start.year, span.season_start.month, span.season_start.day, season_start);
    // SQLITE_STATIC means SQLite reads the buffer in place without a copy, so both date texts must
    // stay unchanged until the stepping ends.
    sqlite3_bind_text(latest, 1, date, -1, SQLITE_STATIC);
    sqlite3_bind_int(latest, 2, kTrendNights);
    sqlite3_bind_text(latest, 3, season_start, -1, SQLITE_STATIC);
    nights.count = 0;
    int step;
    while ((step = sqlite3_step(latest)) == SQLITE_ROW && nights.count < kTrendNights) {
        nights.night[nights.count++] =
            TrendNight{sqlite3_column_int64(latest, 0),
                       iso_date_of(reinterpret_cast<const char*>(sqlite3_column_text(latest, 1)))};
    }
    // SQLITE_ROW is a success too: the loop also ends on a row when the array is full.
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

// Node numbers start at 1 and table entries at 0, so node 7 is entry 6.
int index_of_number(const Night& tonight, int number) { return listed_index_of_entry(tonight, number - 1); }
int index_of_number(const LeagueSnapshot& tonight, int number) { return node_index_of(tonight, number); }

// Oldest night first, so that each node's points come in the order of the nights.
template <typename League>
bool read_totals(sqlite3* connection, const League& tonight, const LatestNights& nights, NetWorthTrends& trends) {
    PreparedStatement totals;
    if (sqlite3_prepare_v2(connection, kTrendQueries[1], -1, &totals.handle, nullptr) != SQLITE_OK) return false;
    for (int i = nights.count - 1; i >= 0; --i) {
        sqlite3_bind_int64(totals, 1, nights.night[i].id);
        int step;
        while ((step = sqlite3_step(totals)) == SQLITE_ROW) {
            const int n = index_of_number(tonight, sqlite3_column_int(totals, 0));
            // A node stored that night but not listed tonight is skipped. A listed node without a
            // row gets no point, so nodes can differ in count and each point carries its own date.
            if (n < 0) continue;
            NodeTrend& trend = trends.nodes[n];
            trend.date[trend.count] = nights.night[i].date;
            trend.total_net_worth[trend.count] = sqlite3_column_int64(totals, 1);
            ++trend.count;
        }
        if (step != SQLITE_DONE) return false;
        // A statement must be reset before the next night's id can be bound to it.
        sqlite3_reset(totals);
    }
    return true;
}

template <typename League>
bool look_up(HistoryDatabase& history, const League& tonight, const TrendNights& span, NetWorthTrends& trends,
             HistoryFailure& failure) {
    // read_totals appends at count, so points of an earlier look-up must be dropped first. After a
    // failure the trends may hold only some of the nights.
    for (int n = 0; n < tonight.node_count; ++n) trends.nodes[n].count = 0;
    return (read_latest_nights(history.connection, span, g_nights) &&
            read_totals(history.connection, tonight, g_nights, trends)) ||
           history_failed(history, failure);
}

}  // namespace

bool look_up_trends(HistoryDatabase& history, const Night& tonight, const TrendNights& span, NetWorthTrends& trends,
                    HistoryFailure& failure) {
    return look_up(history, tonight, span, trends, failure);
}

bool look_up_trends(HistoryDatabase& history, const LeagueSnapshot& tonight, const TrendNights& span,
                    NetWorthTrends& trends, HistoryFailure& failure) {
    return look_up(history, tonight, span, trends, failure);
}

}  // namespace quiven
