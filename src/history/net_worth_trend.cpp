/*
 * Builds each node's run of nightly totals in two stages. The first query picks the latest
 * snapshots up to tonight, newest first; the second runs once per snapshot, from the oldest on,
 * and appends a point to each node that is also in tonight's league. The chosen nights pass
 * between the stages in a static buffer, so lookups must not overlap. When the second stage fails
 * partway, the points already added stay in trends.
 */
#include "history/net_worth_trend.h"

#include <sqlite3.h>

#include "history/prepared_statement.h"

namespace quiven {

const char* const kTrendQueries[2] = {
    "SELECT id, run_date FROM snapshots WHERE run_date <= ?1 ORDER BY run_date DESC LIMIT ?2",
    "SELECT number, total_net_worth FROM nodes WHERE snapshot_id = ?1",
};

namespace {

struct Night {
    sqlite3_int64 id;
    CalendarDate date;
};

// The latest nights, newest first.
struct LatestNights {
    int count;
    Night night[kTrendNights];
};
LatestNights g_nights;

// Tonight's node of that number (tonight's nodes are in number order), or -1.
int tonights_node(const LeagueSnapshot& tonight, int number) {
    // With no nodes, high starts at -1, so the loop is skipped and the result is -1.
    int low = 0, high = tonight.node_count - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int found = tonight.nodes[middle].number;
        if (found == number) return middle;
        if (found < number)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

bool read_latest_nights(sqlite3* connection, const LeagueSnapshot& tonight, LatestNights& nights) {
    PreparedStatement latest;
    if (sqlite3_prepare_v2(connection, kTrendQueries[0], -1, &latest.handle, nullptr) != SQLITE_OK) return false;
    char date[kIsoTextCapacity];
    format_iso_date(tonight.date.year, tonight.date.month, tonight.date.day, date);
    // SQLITE_STATIC makes SQLite use date in place, so it must stay alive while the query is
    // stepped. As zero-padded text, dates compare in calendar order.
    sqlite3_bind_text(latest, 1, date, -1, SQLITE_STATIC);
    sqlite3_bind_int(latest, 2, kTrendNights);
    nights.count = 0;
    int step;
    while ((step = sqlite3_step(latest)) == SQLITE_ROW && nights.count < kTrendNights) {
        nights.night[nights.count++] =
            Night{sqlite3_column_int64(latest, 0),
                  iso_date_of(reinterpret_cast<const char*>(sqlite3_column_text(latest, 1)))};
    }
    // The loop can also stop with a row in hand once the array is full, so a last step of
    // SQLITE_ROW counts as success too.
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

// Oldest night first, so that each node's points come in the order of the nights.
bool read_totals(sqlite3* connection, const LeagueSnapshot& tonight, const LatestNights& nights,
                 NetWorthTrends& trends) {
    PreparedStatement totals;
    if (sqlite3_prepare_v2(connection, kTrendQueries[1], -1, &totals.handle, nullptr) != SQLITE_OK) return false;
    for (int i = nights.count - 1; i >= 0; --i) {
        sqlite3_bind_int64(totals, 1, nights.night[i].id);
        int step;
        while ((step = sqlite3_step(totals)) == SQLITE_ROW) {
            const int n = tonights_node(tonight, sqlite3_column_int(totals, 0));
            if (n < 0) continue;
            NodeTrend& trend = trends.nodes[n];
            trend.date[trend.count] = nights.night[i].date;
            trend.total_net_worth[trend.count] = sqlite3_column_int64(totals, 1);
            ++trend.count;
        }
        if (step != SQLITE_DONE) return false;
        // A statement that has been stepped refuses new bindings until it is reset.
        sqlite3_reset(totals);
    }
    return true;
}

}  // namespace

bool look_up_trends(HistoryDatabase& history, const LeagueSnapshot& tonight, NetWorthTrends& trends,
                    HistoryFailure& failure) {
    // Only the counts are cleared: dates and totals past count can be left from an earlier lookup.
    for (int n = 0; n < tonight.node_count; ++n) trends.nodes[n].count = 0;
    return (read_latest_nights(history.connection, tonight, g_nights) &&
            read_totals(history.connection, tonight, g_nights, trends)) ||
           history_failed(history, failure);
}

}  // namespace quiven
