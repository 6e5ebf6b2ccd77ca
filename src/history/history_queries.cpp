#include "history/history_queries.h"

#include <sqlite3.h>

#include "history/prepared_statement.h"

namespace quiven {
namespace {

const char* text_of(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Steps the query to its end, calling row for every row; false on a failed step.
template <typename Row>
bool each_row(HistoryDatabase& history, sqlite3_stmt* statement, Row row, HistoryFailure& failure) {
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) row(statement);
    return step == SQLITE_DONE || history_failed(history, failure);
}

bool prepare(HistoryDatabase& history, const char* query, PreparedStatement& statement, HistoryFailure& failure) {
    return sqlite3_prepare_v2(history.connection, query, -1, &statement.handle, nullptr) == SQLITE_OK ||
           history_failed(history, failure);
}

}  // namespace

bool for_each_node_night(HistoryDatabase& history, int node, void (*each)(const NodeNight&, void*), void* context,
                         HistoryFailure& failure) {
    PreparedStatement statement;
    if (!check_history_schema(history, failure) ||
        !prepare(history,
                 "SELECT s.run_date, s.run_time, n.number, b.name, b.city, b.state, b.address, n.last_data, n.stale,"
                 " n.empire_count, n.total_regions, n.total_net_worth, n.total_score"
                 " FROM snapshots s JOIN nodes n ON n.snapshot_id = s.id AND n.number = ?1"
                 " JOIN boards b ON b.id = n.board_id ORDER BY s.run_date",
                 statement, failure)) {
        return false;
    }
    sqlite3_bind_int(statement, 1, node);
    return each_row(
        history, statement,
        [&](sqlite3_stmt* row) {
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
                                  sqlite3_column_int64(row, 12)};
            each(night, context);
        },
        failure);
}

bool for_each_empire_night(HistoryDatabase& history, const char* name, int node,
                           void (*each)(const EmpireNight&, void*), void* context, HistoryFailure& failure) {
    PreparedStatement statement;
    if (!check_history_schema(history, failure) ||
        !prepare(history,
                 "SELECT s.run_date, s.run_time, e.node, e.slot, e.name, n.regions, n.net_worth, n.score, n.place"
                 " FROM empires e JOIN snapshots s JOIN empire_nights n ON n.snapshot_id = s.id AND n.empire_id = e.id"
                 " WHERE e.name = ?1 AND (?2 = 0 OR e.node = ?2) ORDER BY s.run_date, e.node, e.slot",
                 statement, failure)) {
        return false;
    }
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_int(statement, 2, node);
    return each_row(
        history, statement,
        [&](sqlite3_stmt* row) {
            EmpireNight night{text_of(row, 0),
                              text_of(row, 1),
                              sqlite3_column_int(row, 2),
                              {text_of(row, 3)[0], '\0'},
                              text_of(row, 4),
                              sqlite3_column_int64(row, 5),
                              sqlite3_column_int64(row, 6),
                              sqlite3_column_int64(row, 7),
                              sqlite3_column_int(row, 8)};
            each(night, context);
        },
        failure);
}

}  // namespace quiven
