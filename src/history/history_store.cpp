#include "history/history_store.h"

#include <sqlite3.h>

#include <cstring>
#include <initializer_list>

#include "history/prepared_statement.h"
#include "platform/ending_signals.h"

namespace quiven {
namespace {

LeaguePlaces g_places;

// The statements of one store, finalized together whatever happens.
struct StoreStatements {
    PreparedStatement find_date;
    PreparedStatement remove_nodes;
    PreparedStatement remove_empires;
    PreparedStatement remove_snapshot;
    PreparedStatement add_snapshot;
    PreparedStatement add_node;
    PreparedStatement add_empire;
};

bool prepare(sqlite3* connection, const char* text, PreparedStatement& statement) {
    return sqlite3_prepare_v3(connection, text, -1, SQLITE_PREPARE_PERSISTENT, &statement.handle, nullptr) == SQLITE_OK;
}

bool prepare_all(sqlite3* connection, StoreStatements& s) {
    return prepare(connection, "SELECT id FROM snapshots WHERE run_date = ?1", s.find_date) &&
           prepare(connection, "DELETE FROM nodes WHERE snapshot_id = ?1", s.remove_nodes) &&
           prepare(connection, "DELETE FROM empires WHERE snapshot_id = ?1", s.remove_empires) &&
           prepare(connection, "DELETE FROM snapshots WHERE id = ?1", s.remove_snapshot) &&
           prepare(connection, "INSERT INTO snapshots (run_date, run_time) VALUES (?1, ?2)", s.add_snapshot) &&
           prepare(connection,
                   "INSERT INTO nodes (snapshot_id, number, name, city, state, address, last_data, stale,"
                   " total_net_worth) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                   s.add_node) &&
           prepare(connection,
                   "INSERT INTO empires (snapshot_id, node, slot, name, regions, net_worth, score, place)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   s.add_empire);
}

// Runs a statement that returns no row, ready for its next bindings.
bool run(sqlite3_stmt* statement) {
    const int step = sqlite3_step(statement);
    sqlite3_reset(statement);
    return step == SQLITE_DONE;
}

void bind_text(sqlite3_stmt* statement, int index, const char* text) {
    sqlite3_bind_text(statement, index, text, static_cast<int>(std::strlen(text)), SQLITE_STATIC);
}

// The earlier snapshot of this date, if any, goes first.
bool remove_same_date(StoreStatements& s, const char* date) {
    bind_text(s.find_date, 1, date);
    const int step = sqlite3_step(s.find_date);
    const sqlite3_int64 id = step == SQLITE_ROW ? sqlite3_column_int64(s.find_date, 0) : 0;
    sqlite3_reset(s.find_date);
    if (step != SQLITE_ROW) return step == SQLITE_DONE;
    for (sqlite3_stmt* statement : {s.remove_nodes.handle, s.remove_empires.handle, s.remove_snapshot.handle}) {
        sqlite3_bind_int64(statement, 1, id);
        if (!run(statement)) return false;
    }
    return true;
}

bool add_node(StoreStatements& s, sqlite3_int64 snapshot_id, const SnapshotNode& node, int n) {
    sqlite3_bind_int64(s.add_node, 1, snapshot_id);
    sqlite3_bind_int(s.add_node, 2, node.number);
    bind_text(s.add_node, 3, node.name);
    bind_text(s.add_node, 4, node.city);
    bind_text(s.add_node, 5, node.state);
    bind_text(s.add_node, 6, node.address);
    char last_data[kIsoTextCapacity];
    if (node.last_data.year == 0) {
        sqlite3_bind_null(s.add_node, 7);
    } else {
        format_iso_date(node.last_data.year, node.last_data.month, node.last_data.day, last_data);
        bind_text(s.add_node, 7, last_data);
    }
    sqlite3_bind_int(s.add_node, 8, node.stale ? 1 : 0);
    sqlite3_int64 total_net_worth = 0;
    for (int e = 0; e < node.empire_count; ++e) total_net_worth += node.empires[e].net_worth;
    sqlite3_bind_int64(s.add_node, 9, total_net_worth);
    if (!run(s.add_node)) return false;
    sqlite3_bind_int64(s.add_empire, 1, snapshot_id);
    sqlite3_bind_int(s.add_empire, 2, node.number);
    for (int e = 0; e < node.empire_count; ++e) {
        const SnapshotEmpire& empire = node.empires[e];
        sqlite3_bind_text(s.add_empire, 3, &empire.slot, 1, SQLITE_STATIC);
        bind_text(s.add_empire, 4, empire.name);
        sqlite3_bind_int64(s.add_empire, 5, empire.regions);
        sqlite3_bind_int64(s.add_empire, 6, empire.net_worth);
        sqlite3_bind_int64(s.add_empire, 7, empire.score);
        sqlite3_bind_int(s.add_empire, 8, g_places.place[n][e]);
        if (!run(s.add_empire)) return false;
    }
    return true;
}

bool store_rows(HistoryDatabase& history, const LeagueSnapshot& snapshot, StoreStatements& s) {
    if (!prepare_all(history.connection, s)) return false;
    char date[kIsoTextCapacity];
    char time[kIsoTextCapacity];
    format_iso_date(snapshot.date.year, snapshot.date.month, snapshot.date.day, date);
    format_iso_time(snapshot.time, time);
    if (!remove_same_date(s, date)) return false;
    bind_text(s.add_snapshot, 1, date);
    bind_text(s.add_snapshot, 2, time);
    if (!run(s.add_snapshot)) return false;
    const sqlite3_int64 snapshot_id = sqlite3_last_insert_rowid(history.connection);
    for (int n = 0; n < snapshot.node_count; ++n) {
        if (!add_node(s, snapshot_id, snapshot.nodes[n], n)) return false;
    }
    return true;
}

// SQLite's words are taken while the failed statement is still there.
bool store_in_transaction(HistoryDatabase& history, const LeagueSnapshot& snapshot, HistoryFailure& failure) {
    StoreStatements s;
    return store_rows(history, snapshot, s) || history_failed(history, failure);
}

}  // namespace

bool store_snapshot(HistoryDatabase& history, const LeagueSnapshot& snapshot, HistoryFailure& failure) {
    rank_league(snapshot, g_places);
    // A signal that ends the run waits for the transaction's end, committed or rolled back, so
    // that no reader meets a hot journal it may not roll back. The wait is bounded: the lock
    // by the busy timeout, the work by the progress handler.
    hold_ending_signals();
    bool stored = begin_history_write(history, failure);
    if (stored && !store_in_transaction(history, snapshot, failure)) {
        roll_back_history_write(history);
        stored = false;
    }
    stored = stored && commit_history_write(history, failure);
    release_ending_signals();
    return stored;
}

}  // namespace quiven
