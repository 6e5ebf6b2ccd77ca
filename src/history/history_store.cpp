/*
 * Stores one night of the league as a single transaction. store_snapshot takes the write lock, has
 * the movement measured against what is already stored, decides whether the night is kept, writes
 * it and counts the nights, then commits, or rolls back on a failure. Writing first removes a
 * snapshot of the same date, then adds the snapshot row, whose id the node and empire rows carry.
 * Boards and empires have rows of their own, looked up before they are added, so that nights share
 * them. write_night does the writing alone and opens no transaction itself.
 */
#include "history/history_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "history/prepared_statement.h"
#include "platform/ending_signals.h"

namespace quiven {
namespace {

// Sizes are the powers of two from 16 down to 1, so whatever the count of empires, the batches add
// up to it exactly.
constexpr int kRowBatches = 5;
constexpr int kLargestRowBatch = 1 << (kRowBatches - 1);
// Must equal the number of question marks in each row of the insert text and of the bindings in
// add_node, since it spaces the parameter numbers.
constexpr int kEmpireNightColumns = 6;

// The statements of one night's rows, finalized together whatever happens.
struct StoreStatements {
    PreparedStatement find_date;
    PreparedStatement remove_empire_nights;
    PreparedStatement remove_nodes;
    // Removes empires by the snapshot that first recorded them, the id empire_identity stores as
    // first_snapshot.
    PreparedStatement remove_first_seen;
    PreparedStatement remove_snapshot;
    PreparedStatement add_snapshot;
    PreparedStatement find_board;
    PreparedStatement add_board;
    PreparedStatement add_node;
    PreparedStatement find_empire;
    PreparedStatement add_empire;
    // A node's figures go in by as few statements as its empires allow: rows of 16, 8, 4, 2, 1.
    PreparedStatement add_empire_nights[kRowBatches];
};

// SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused, as these are
// for node after node.
bool prepare(sqlite3* connection, const char* text, PreparedStatement& statement) {
    return sqlite3_prepare_v3(connection, text, -1, SQLITE_PREPARE_PERSISTENT, &statement.handle, nullptr) == SQLITE_OK;
}

// Builds one insert for each batch size, largest first, so that index b here and in add_node means
// the same size: 16 >> b rows.
bool prepare_empire_nights(sqlite3* connection, StoreStatements& s) {
    for (int b = 0; b < kRowBatches; ++b) {
        const int rows = kLargestRowBatch >> b;
        // The longest text just fits: 92 characters of opening, 13 for the first row and 14 for
        // each of 15 more make 315, and the terminator 316 of 320 bytes. A longer column list
        // needs a larger array.
        char text[64 + kLargestRowBatch * 16] =
            "INSERT INTO empire_nights (snapshot_id, empire_id, regions, net_worth, score, place) VALUES ";
        std::size_t length = std::strlen(text);
        for (int r = 0; r < rows; ++r) {
            // length stays at the end of the text, so each row is written over the last
            // terminator; the comma goes before each row but the first.
            length += static_cast<std::size_t>(
                std::snprintf(text + length, sizeof text - length, "%s(?,?,?,?,?,?)", r == 0 ? "" : ","));
        }
        if (!prepare(connection, text, s.add_empire_nights[b])) return false;
    }
    return true;
}

// Stops at the first statement that fails. SQLite resolves table and column names while preparing,
// so the schema must already be the current one, which begin_history_write sees to for
// store_snapshot.
bool prepare_all(sqlite3* connection, StoreStatements& s) {
    return prepare(connection, "SELECT id FROM snapshots WHERE run_date = ?1", s.find_date) &&
           prepare(connection, "DELETE FROM empire_nights WHERE snapshot_id = ?1", s.remove_empire_nights) &&
           prepare(connection, "DELETE FROM nodes WHERE snapshot_id = ?1", s.remove_nodes) &&
           prepare(connection, "DELETE FROM empires WHERE first_snapshot = ?1", s.remove_first_seen) &&
           prepare(connection, "DELETE FROM snapshots WHERE id = ?1", s.remove_snapshot) &&
           prepare(connection, "INSERT INTO snapshots (run_date, run_time, season_start) VALUES (?1, ?2, ?3)",
                   s.add_snapshot) &&
           prepare(connection,
                   "SELECT id FROM boards WHERE number = ?1 AND name = ?2 AND city = ?3 AND state = ?4"
                   " AND address = ?5",
                   s.find_board) &&
           prepare(connection, "INSERT INTO boards (number, name, city, state, address) VALUES (?1, ?2, ?3, ?4, ?5)",
                   s.add_board) &&
           prepare(connection,
                   "INSERT INTO nodes (snapshot_id, number, board_id, last_data, stale, silent_nights, empire_count,"
                   " total_regions, total_net_worth, total_score) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                   s.add_node) &&
           prepare(connection, "SELECT id FROM empires WHERE node = ?1 AND slot = ?2 AND name = ?3", s.find_empire) &&
           prepare(connection, "INSERT INTO empires (node, slot, name, first_snapshot) VALUES (?1, ?2, ?3, ?4)",
                   s.add_empire) &&
           prepare_empire_nights(connection, s);
}

// Runs a statement that returns no row, ready for its next bindings.
bool run(sqlite3_stmt* statement) {
    // The step's code is kept because the reset follows on success and failure alike: SQLite
    // refuses new bindings on a statement that has been stepped and not reset.
    const int step = sqlite3_step(statement);
    sqlite3_reset(statement);
    return step == SQLITE_DONE;
}

// SQLite keeps the pointer, not a copy, so the text must stay in place until the statement has
// been run.
void bind_text(sqlite3_stmt* statement, int index, const char* text) {
    sqlite3_bind_text(statement, index, text, static_cast<int>(std::strlen(text)), SQLITE_STATIC);
}

// The earlier snapshot of this date, if any, goes first: it is the latest night, so its rows
// are the tables' last, and so are the empires first seen on it.
bool remove_same_date(StoreStatements& s, const char* date) {
    bind_text(s.find_date, 1, date);
    const int step = sqlite3_step(s.find_date);
    // Read before the reset, after which the row's columns are no longer there.
    const sqlite3_int64 id = step == SQLITE_ROW ? sqlite3_column_int64(s.find_date, 0) : 0;
    sqlite3_reset(s.find_date);
    // No snapshot of this date is the usual case and a success with nothing to remove; a code
    // other than row or done is a failure.
    if (step != SQLITE_ROW) return step == SQLITE_DONE;
    // Rows that carry the snapshot's id go first and the snapshot itself last, so none is left
    // pointing at a missing one. Boards are left alone, and board_identity finds them again if the
    // night is rewritten.
    for (sqlite3_stmt* statement :
         {s.remove_empire_nights.handle, s.remove_nodes.handle, s.remove_first_seen.handle, s.remove_snapshot.handle}) {
        sqlite3_bind_int64(statement, 1, id);
        if (!run(statement)) return false;
    }
    return true;
}

// The empire's identity, made when it is new tonight.
bool empire_identity(StoreStatements& s, sqlite3_int64 snapshot_id, int node, const SnapshotEmpire& empire,
                     sqlite3_int64& id) {
    sqlite3_bind_int(s.find_empire, 1, node);
    // The slot is a single character without a terminator, so it is bound by its address with a
    // length of 1.
    sqlite3_bind_text(s.find_empire, 2, &empire.slot, 1, SQLITE_STATIC);
    bind_text(s.find_empire, 3, empire.name);
    const int step = sqlite3_step(s.find_empire);
    id = step == SQLITE_ROW ? sqlite3_column_int64(s.find_empire, 0) : 0;
    sqlite3_reset(s.find_empire);
    // A found row returns here with its id and an error returns false; just a clean end without a
    // row goes on to add the empire.
    if (step != SQLITE_DONE) return step == SQLITE_ROW;
    sqlite3_bind_int(s.add_empire, 1, node);
    sqlite3_bind_text(s.add_empire, 2, &empire.slot, 1, SQLITE_STATIC);
    bind_text(s.add_empire, 3, empire.name);
    // Marks the empire as first seen in this snapshot, so that replacing the night removes it too.
    sqlite3_bind_int64(s.add_empire, 4, snapshot_id);
    if (!run(s.add_empire)) return false;
    // Must be read straight after the insert, as the connection remembers just its latest one.
    id = sqlite3_last_insert_rowid(sqlite3_db_handle(s.add_empire));
    return true;
}

// The board's texts, stored when they are new (a board that renames itself gets new ones).
bool board_identity(StoreStatements& s, const SnapshotNode& node, sqlite3_int64& id) {
    // Both statements number their five parameters alike, so one loop binds them. The insert's
    // bindings go unused when the board is found.
    for (sqlite3_stmt* statement : {s.find_board.handle, s.add_board.handle}) {
        sqlite3_bind_int(statement, 1, node.number);
        bind_text(statement, 2, node.name);
        bind_text(statement, 3, node.city);
        bind_text(statement, 4, node.state);
        bind_text(statement, 5, node.address);
    }
    const int step = sqlite3_step(s.find_board);
    id = step == SQLITE_ROW ? sqlite3_column_int64(s.find_board, 0) : 0;
    sqlite3_reset(s.find_board);
    // As in empire_identity, only a clean end without a row leads on to the insert.
    if (step != SQLITE_DONE) return step == SQLITE_ROW;
    if (!run(s.add_board)) return false;
    id = sqlite3_last_insert_rowid(sqlite3_db_handle(s.add_board));
    return true;
}

// Adds the node's row, then its empires' figures. n is the node's index in the snapshot, and
// movement's arrays are read by that same index and the empire's, so the two must describe the
// same night in the same order.
bool add_node(StoreStatements& s, sqlite3_int64 snapshot_id, const SnapshotNode& node, const LeagueMovement& movement,
              int n) {
    // Summed here and stored in the node's row, where the node queries read the totals without
    // adding up empires. A node without empires is still stored, with zeros.
    sqlite3_int64 regions = 0, net_worth = 0, score = 0;
    for (int e = 0; e < node.empire_count; ++e) {
        regions += node.empires[e].regions;
        net_worth += node.empires[e].net_worth;
        score += node.empires[e].score;
    }
    sqlite3_int64 board_id = 0;
    if (!board_identity(s, node, board_id)) return false;
    sqlite3_bind_int64(s.add_node, 1, snapshot_id);
    sqlite3_bind_int(s.add_node, 2, node.number);
    sqlite3_bind_int64(s.add_node, 3, board_id);
    char last_data[kDataDateTextCapacity];
    // A year of 0 means the node has sent no data; it is stored as NULL, which the queries hand on
    // as an empty text.
    if (node.last_data.year == 0) {
        sqlite3_bind_null(s.add_node, 4);
    } else {
        format_data_date(node.last_data, last_data);
        bind_text(s.add_node, 4, last_data);
    }
    sqlite3_bind_int(s.add_node, 5, node.stale ? 1 : 0);
    sqlite3_bind_int(s.add_node, 6, movement.silent_nights[n]);
    sqlite3_bind_int(s.add_node, 7, node.empire_count);
    sqlite3_bind_int64(s.add_node, 8, regions);
    sqlite3_bind_int64(s.add_node, 9, net_worth);
    sqlite3_bind_int64(s.add_node, 10, score);
    if (!run(s.add_node)) return false;
    // Filled before the batches start, because one insert needs the ids of up to 16 empires at
    // once. A node's empire_count must not exceed kEmpireSlots.
    sqlite3_int64 empire_ids[kEmpireSlots];
    for (int e = 0; e < node.empire_count; ++e) {
        empire_ids[e] = movement.identity[n][e];
        // An id of 0 means the movement supplied none; the empire is then looked up by node, slot
        // and name, or added.
        if (empire_ids[e] == 0 && !empire_identity(s, snapshot_id, node.number, node.empires[e], empire_ids[e])) {
            return false;
        }
    }
    int e = 0;
    // Takes the largest batch that still fits, with e running on across sizes. 21 empires go in as
    // 16, 4 and 1: three statements instead of 21.
    for (int b = 0; b < kRowBatches; ++b) {
        const int rows = kLargestRowBatch >> b;
        sqlite3_stmt* statement = s.add_empire_nights[b];
        while (node.empire_count - e >= rows) {
            for (int r = 0; r < rows; ++r, ++e) {
                const SnapshotEmpire& empire = node.empires[e];
                // SQLite numbers parameters from 1, so row r = 2 starts after 12 and fills 13 to
                // 18.
                const int first = r * kEmpireNightColumns;
                sqlite3_bind_int64(statement, first + 1, snapshot_id);
                sqlite3_bind_int64(statement, first + 2, empire_ids[e]);
                sqlite3_bind_int64(statement, first + 3, empire.regions);
                sqlite3_bind_int64(statement, first + 4, empire.net_worth);
                sqlite3_bind_int64(statement, first + 5, empire.score);
                sqlite3_bind_int(statement, first + 6, movement.empires[n][e].place);
            }
            if (!run(statement)) return false;
        }
    }
    return true;
}

bool write_rows(HistoryDatabase& history, const LeagueSnapshot& snapshot, const LeagueMovement& movement,
                StoreStatements& s) {
    if (!prepare_all(history.connection, s)) return false;
    char date[kIsoTextCapacity];
    char time[kIsoTextCapacity];
    char season_start[kIsoTextCapacity];
    format_iso_date(snapshot.date.year, snapshot.date.month, snapshot.date.day, date);
    format_iso_time(snapshot.time, time);
    format_iso_date(movement.season_start.year, movement.season_start.month, movement.season_start.day, season_start);
    // Comes before the insert, so that running a date again replaces its night instead of adding a
    // second one.
    if (!remove_same_date(s, date)) return false;
    bind_text(s.add_snapshot, 1, date);
    bind_text(s.add_snapshot, 2, time);
    bind_text(s.add_snapshot, 3, season_start);
    if (!run(s.add_snapshot)) return false;
    // Taken before the nodes are added, since inserts of boards, nodes and empires change the
    // connection's last row id.
    const sqlite3_int64 snapshot_id = sqlite3_last_insert_rowid(history.connection);
    for (int n = 0; n < snapshot.node_count; ++n) {
        if (!add_node(s, snapshot_id, snapshot.nodes[n], movement, n)) return false;
    }
    return true;
}

// Strictly before: equal dates give false, which lets whether_kept accept a second run on the same
// date.
bool date_before(CalendarDate a, CalendarDate b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

// A snapshot without a single empire is turned away first, whatever its date. Then a date before
// the movement's earlier one is refused: against an earlier date of 4 May, a snapshot of 3 May
// gives before_latest, while 4 or 5 May is stored.
NightKept whether_kept(const LeagueSnapshot& snapshot, const LeagueMovement& movement) {
    int empires = 0;
    for (int n = 0; n < snapshot.node_count; ++n) empires += snapshot.nodes[n].empire_count;
    if (empires == 0) return NightKept::no_empire;
    if (movement.has_earlier && date_before(snapshot.date, movement.earlier_date)) return NightKept::before_latest;
    return NightKept::stored;
}

bool count_nights(HistoryDatabase& history, long long& nights) {
    PreparedStatement count;
    // count(*) returns one row even for an empty table, so a step without a row is a failure and
    // not a count of zero.
    if (sqlite3_prepare_v2(history.connection, "SELECT count(*) FROM snapshots", -1, &count.handle, nullptr) !=
            SQLITE_OK ||
        sqlite3_step(count) != SQLITE_ROW) {
        return false;
    }
    nights = sqlite3_column_int64(count, 0);
    return true;
}

// SQLite's words are taken while the failed statement is still there.
bool store_in_transaction(HistoryDatabase& history, const LeagueSnapshot& snapshot, LeagueMovement& movement,
                          StoredNight& stored, HistoryFailure& failure) {
    // Measured before the write, because the rows take their places, silent nights, known
    // identities and season start from it, and whether_kept needs the earlier date.
    if (!measure_movement(history, snapshot, movement, failure)) return false;
    stored.kept = whether_kept(snapshot, movement);
    // The latest night after this call: tonight when it is stored, else the earlier one, else
    // zeros for a history with none.
    stored.latest = stored.kept == NightKept::stored ? snapshot.date
                    : movement.has_earlier           ? movement.earlier_date
                                                     : CalendarDate{0, 0, 0};
    if (stored.kept == NightKept::stored && !write_night(history, snapshot, movement)) {
        return history_failed(history, failure);
    }
    // Counted after the write, so tonight is included. A night that is not kept also ends in true:
    // it is an outcome told in stored.kept, not a failure.
    return count_nights(history, stored.nights) || history_failed(history, failure);
}

}  // namespace

// Leaves the transaction and the failure's words to the caller. A false return may follow some
// rows already written, so the caller has to roll back.
bool write_night(HistoryDatabase& history, const LeagueSnapshot& snapshot, const LeagueMovement& movement) {
    StoreStatements s;
    return write_rows(history, snapshot, movement, s);
}

bool store_snapshot(HistoryDatabase& history, const LeagueSnapshot& snapshot, LeagueMovement& movement,
                    StoredNight& stored_night, HistoryFailure& failure) {
    // Set before the lock is tried, so the caller finds defined values even when the lock is
    // refused; kept then says stored, and the return value has to be checked first.
    stored_night = StoredNight{NightKept::stored, CalendarDate{0, 0, 0}, 0};
    // A signal that ends the run waits for the transaction's end, committed or rolled back, so
    // that no reader meets a hot journal it may not roll back. The wait is bounded: the lock
    // by the busy timeout, the work by the progress handler.
    hold_ending_signals();
    bool stored = begin_history_write(history, failure);
    // A refused lock skips this block, so the rollback is for a transaction that did begin.
    if (stored && !store_in_transaction(history, snapshot, movement, stored_night, failure)) {
        roll_back_history_write(history);
        stored = false;
    }
    stored = stored && commit_history_write(history, failure);
    // Reached on success and failure alike; a return added between hold_ending_signals and here
    // would leave the signals held.
    release_ending_signals();
    return stored;
}

bool store_night(HistoryDatabase& history, const Night& night, LeagueMovement& movement, StoredNight& stored,
                 HistoryFailure& failure) {
    // The view is a temporary that lives until store_snapshot has returned.
    return store_snapshot(history, view_of_tonight(night), movement, stored, failure);
}

}  // namespace quiven
