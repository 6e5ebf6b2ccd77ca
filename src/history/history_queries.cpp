/*
 * Answers questions about the stored nights with SQL, handing each row to the caller's callback as
 * a struct. A public function prepares its query behind the schema check, binds any parameters,
 * then has the rows stepped to the end before it returns. The node and empire SELECT texts are
 * macros completed by each function's WHERE and ORDER BY. Their columns are read by position, so a
 * macro's column list and the reader that unpacks it must change together. Texts in a struct point
 * into SQLite's current row and die at the next step.
 */
#include "history/history_queries.h"

#include <sqlite3.h>

#include "history/prepared_statement.h"

namespace quiven {
namespace {

// A NULL column comes back as an empty string, so callbacks need no null check; a node without
// data has its last_data stored as NULL. The pointer belongs to the statement and must not be kept
// past the row.
const char* text_of(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Steps the query to its end, calling row for every row; false on a failed step.
template <typename Row>
bool each_row(HistoryDatabase& history, sqlite3_stmt* statement, Row row, HistoryFailure& failure) {
    // Holds the code that ended the loop. SQLITE_DONE is the normal end, even with no row at all;
    // another code is a failure, though rows already handed over are not taken back.
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    return step == SQLITE_DONE || history_failed(history, failure);
}

// The schema check comes first and short-circuits, so a refused history keeps the check's own
// failure and the query is never compiled against it.
bool prepare(HistoryDatabase& history, const char* query, PreparedStatement& statement, HistoryFailure& failure) {
    return check_history_schema(history, failure) &&
           (sqlite3_prepare_v2(history.connection, query, -1, &statement.handle, nullptr) == SQLITE_OK ||
            history_failed(history, failure));
}

// The night stored before each row's (b), and the row's own of that night (p) when that night
// is of the row's season: movement never crosses a season's start. One text each, built when
// the program is, as SQLite takes it.
// clang-format off
#define QUIVEN_NIGHT_BEFORE(rows, key)                                                                    \
    " LEFT JOIN snapshots b ON b.run_date = (SELECT MAX(run_date) FROM snapshots WHERE run_date < s.run_date)" \
    " LEFT JOIN " rows " p ON p.snapshot_id = b.id AND p." key " = n." key " AND b.run_date >= s.season_start"
// Yields three columns in the order change_of reads them: was there an earlier night, was this row
// in it, and the difference. A net worth of 1200 after 1000 gives 1, 1, 200; with no matching p
// row the last two are 0 and NULL.
#define QUIVEN_NIGHT_CHANGE(column) ", b.id IS NOT NULL, p.snapshot_id IS NOT NULL, n." column " - p." column

// Columns 0 to 12 are the node's own and the change starts at 13, the index node_rows passes to
// change_of. A column added before it shifts that index.
#define QUIVEN_NODE_NIGHTS                                                                                 \
    "SELECT s.run_date, s.run_time, n.number, d.name, d.city, d.state, d.address, n.last_data, n.stale,"   \
    " n.empire_count, n.total_regions, n.total_net_worth, n.total_score"                                   \
    QUIVEN_NIGHT_CHANGE("total_net_worth")                                                                 \
    " FROM snapshots s JOIN nodes n ON n.snapshot_id = s.id JOIN boards d ON d.id = n.board_id"            \
    QUIVEN_NIGHT_BEFORE("nodes", "number")

// Columns 0 to 8 are the empire's own and the change starts at 9. Empires and snapshots are joined
// without a condition between them; the empire_nights join then keeps just the pairs that have a
// row.
#define QUIVEN_EMPIRE_NIGHTS                                                                               \
    "SELECT s.run_date, s.run_time, e.node, e.slot, e.name, n.regions, n.net_worth, n.score, n.place"      \
    QUIVEN_NIGHT_CHANGE("net_worth")                                                                       \
    " FROM empires e JOIN snapshots s JOIN empire_nights n ON n.snapshot_id = s.id AND n.empire_id = e.id" \
    QUIVEN_NIGHT_BEFORE("empire_nights", "empire_id")

// Dates are stored as YYYY-MM-DD, so the greatest text is the latest night. With no snapshots MAX
// is NULL, nothing matches, and the callback is not called.
#define QUIVEN_LATEST_NIGHT " WHERE s.run_date = (SELECT MAX(run_date) FROM snapshots)"
// clang-format on

NightChange change_of(sqlite3_stmt* row, int column) {
    // The second flag is inverted: no p row means new. On the first stored night this gives false,
    // true and 0, since SQLite reads a NULL number as 0, so has_earlier_night has to be looked at
    // before is_new.
    return {sqlite3_column_int(row, column) != 0, sqlite3_column_int(row, column + 1) == 0,
            sqlite3_column_int64(row, column + 2)};
}

bool node_rows(HistoryDatabase& history, PreparedStatement& statement, void (*each)(const NodeNight&, void*),
               void* context, HistoryFailure& failure) {
    return each_row(
        history, statement,
        [&](sqlite3_stmt* row) {
            // The indexes follow the column order of QUIVEN_NODE_NIGHTS.
            const NodeNight night{text_of(row, 0),
                                  text_of(row, 1),
                                  sqlite3_column_int(row, 2),
                                  text_of(row, 3),
                                  text_of(row, 4),
                                  text_of(row, 5),
                                  text_of(row, 6),
                                  text_of(row, 7),
                                  sqlite3_column_int(row, 8) != 0,
                                  sqlite3_column_int(row, 9),
                                  sqlite3_column_int64(row, 10),
                                  sqlite3_column_int64(row, 11),
                                  sqlite3_column_int64(row, 12),
                                  change_of(row, 13)};
            each(night, context);
        },
        failure);
}

bool empire_rows(HistoryDatabase& history, PreparedStatement& statement, void (*each)(const EmpireNight&, void*),
                 void* context, HistoryFailure& failure) {
    return each_row(
        history, statement,
        [&](sqlite3_stmt* row) {
            // The indexes follow QUIVEN_EMPIRE_NIGHTS. The slot is copied as one character and a
            // terminator, so unlike the texts beside it, it does not point into the row; an empty
            // slot text gives an empty string.
            const EmpireNight night{text_of(row, 0),
                                    text_of(row, 1),
                                    sqlite3_column_int(row, 2),
                                    {text_of(row, 3)[0], '\0'},
                                    text_of(row, 4),
                                    sqlite3_column_int64(row, 5),
                                    sqlite3_column_int64(row, 6),
                                    sqlite3_column_int64(row, 7),
                                    sqlite3_column_int(row, 8),
                                    change_of(row, 9)};
            each(night, context);
        },
        failure);
}

}  // namespace

bool for_each_node_night(HistoryDatabase& history, int node, void (*each)(const NodeNight&, void*), void* context,
                         HistoryFailure& failure) {
    PreparedStatement statement;
    if (!prepare(history, QUIVEN_NODE_NIGHTS " WHERE n.number = ?1 ORDER BY s.run_date", statement, failure)) {
        return false;
    }
    // Bound after preparing and before the first step, as SQLite requires.
    sqlite3_bind_int(statement, 1, node);
    return node_rows(history, statement, each, context, failure);
}

// NOCASE folds the letters A to Z alone, as DOS does: code page 437's accented letters (stored
// as UTF-8) stay as they are.
bool for_each_empire_night(HistoryDatabase& history, const char* name, int node,
                           void (*each)(const EmpireNight&, void*), void* context, HistoryFailure& failure) {
    PreparedStatement statement;
    // Parameter 2 appears twice but is bound once; a node of 0 makes the first half true and so
    // lifts the node filter.
    if (!prepare(history,
                 QUIVEN_EMPIRE_NIGHTS " WHERE e.name = ?1 COLLATE NOCASE AND (?2 = 0 OR e.node = ?2)"
                                      " ORDER BY s.run_date, e.node, e.slot",
                 statement, failure)) {
        return false;
    }
    // SQLITE_STATIC makes no copy of the name. That holds because the query is stepped to its end
    // before this function, and so the caller's string, is done with.
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_int(statement, 2, node);
    return empire_rows(history, statement, each, context, failure);
}

bool for_each_latest_node(HistoryDatabase& history, void (*each)(const NodeNight&, void*), void* context,
                          HistoryFailure& failure) {
    PreparedStatement statement;
    // The statement is declared outside the expression so that it outlives both calls.
    return prepare(history, QUIVEN_NODE_NIGHTS QUIVEN_LATEST_NIGHT " ORDER BY n.number", statement, failure) &&
           node_rows(history, statement, each, context, failure);
}

bool for_each_latest_empire(HistoryDatabase& history, void (*each)(const EmpireNight&, void*), void* context,
                            HistoryFailure& failure) {
    PreparedStatement statement;
    // Node and slot settle the order of empires that share a place, so the listing is the same
    // from one call to the next.
    return prepare(history, QUIVEN_EMPIRE_NIGHTS QUIVEN_LATEST_NIGHT " ORDER BY n.place, e.node, e.slot", statement,
                   failure) &&
           empire_rows(history, statement, each, context, failure);
}

bool for_each_season(HistoryDatabase& history, void (*each)(const SeasonNights&, void*), void* context,
                     HistoryFailure& failure) {
    PreparedStatement statement;
    // Nights of one season carry the same season_start, so grouping by it gives one row a season.
    // Three nights on the 1st, 2nd and 5th give the 1st, the 5th and a count of 3: stored nights
    // are counted, not calendar days.
    if (!prepare(history,
                 "SELECT MIN(run_date), MAX(run_date), COUNT(*) FROM snapshots GROUP BY season_start"
                 " ORDER BY MIN(run_date)",
                 statement, failure)) {
        return false;
    }
    return each_row(
        history, statement,
        [&](sqlite3_stmt* row) {
            const SeasonNights season{text_of(row, 0), text_of(row, 1), sqlite3_column_int(row, 2)};
            each(season, context);
        },
        failure);
}

}  // namespace quiven
