// A schema-1 history rewritten in the current schema inside the run's transaction: each night,
// oldest first, read back into a snapshot and stored as a run stores one, so that identities,
// silence and seasons come out as the nights had been stored by this Quiven.
#include <sqlite3.h>

#include <cstdio>

#include "history/history_database.h"
#include "history/history_store.h"
#include "history/league_movement.h"
#include "history/prepared_statement.h"

namespace quiven {
namespace {

// The old tables step aside for the new ones, which have some of their names.
const char kSetOldTablesAside[] =
    "DROP INDEX IF EXISTS nodes_by_number;"
    "DROP INDEX IF EXISTS empires_by_name;"
    "ALTER TABLE snapshots RENAME TO old_snapshots;"
    "ALTER TABLE nodes RENAME TO old_nodes;"
    "ALTER TABLE empires RENAME TO old_empires;";
const char kDropOldTables[] = "DROP TABLE old_empires; DROP TABLE old_nodes; DROP TABLE old_snapshots;";

// The nights are the outer loop; the other two run again for each night with its id bound.
struct OldNightStatements {
    PreparedStatement nights;
    PreparedStatement nodes;
    PreparedStatement empires;
};

// Can be prepared only after the old tables are renamed. The orders matter: nights by date,
// because each is measured against those already rewritten, and nodes and empires both by node
// number, because read_old_empires walks them side by side.
bool prepare_old(sqlite3* connection, OldNightStatements& s) {
    return sqlite3_prepare_v2(connection, "SELECT id, run_date, run_time FROM old_snapshots ORDER BY run_date", -1,
                              &s.nights.handle, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(connection,
                              "SELECT number, name, city, state, address, last_data, stale FROM old_nodes"
                              " WHERE snapshot_id = ?1 ORDER BY number",
                              -1, &s.nodes.handle, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(connection,
                              "SELECT node, slot, name, regions, net_worth, score FROM old_empires"
                              " WHERE snapshot_id = ?1 ORDER BY node, slot",
                              -1, &s.empires.handle, nullptr) == SQLITE_OK;
}

// Missing or unreadable text leaves zeros, and a year of 0 is what the movement takes for a node
// that has never sent data. "2026-11-27" gives 2026, 11, 27.
DataDate data_date_of(const unsigned char* text) {
    unsigned year = 0, month = 0, day = 0;
    if (text) std::sscanf(reinterpret_cast<const char*>(text), "%u-%u-%u", &year, &month, &day);
    return DataDate{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                    static_cast<std::uint16_t>(day)};
}

// Fills the night's nodes in number order. Stopping at a full table leaves the step at SQLITE_ROW,
// which counts as success; any result but a row or the end is a failure.
bool read_old_nodes(sqlite3_stmt* nodes, LeagueSnapshot& night) {
    night.node_count = 0;
    int step;
    while ((step = sqlite3_step(nodes)) == SQLITE_ROW && night.node_count < kNodeTableSize) {
        SnapshotNode& node = night.nodes[night.node_count++];
        node.number = static_cast<std::int16_t>(sqlite3_column_int(nodes, 0));
        copy_column_text(nodes, 1, node.name);
        copy_column_text(nodes, 2, node.city);
        copy_column_text(nodes, 3, node.state);
        copy_column_text(nodes, 4, node.address);
        node.last_data = data_date_of(sqlite3_column_text(nodes, 5));
        node.stale = sqlite3_column_int(nodes, 6) != 0;
        // The snapshot is reused from night to night, so the count of the night before must go
        // before empires are added.
        node.empire_count = 0;
    }
    // A statement must be reset before the next night's id can be bound to it; the step's result
    // was saved beforehand.
    sqlite3_reset(nodes);
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

// Each empire joins its node's (both come in node order).
bool read_old_empires(sqlite3_stmt* empires, LeagueSnapshot& night) {
    // Moves forward only, through both ordered lists at once: with nodes 1, 2 and 5, an empire of
    // node 5 takes it from 0 to 2.
    int n = 0;
    int step;
    while ((step = sqlite3_step(empires)) == SQLITE_ROW) {
        const int number = sqlite3_column_int(empires, 0);
        while (n < night.node_count && night.nodes[n].number < number) ++n;
        // An empire whose node is not in the night is passed over, and the place in the nodes is
        // kept for the next row.
        if (n == night.node_count || night.nodes[n].number != number) continue;
        SnapshotNode& node = night.nodes[n];
        if (node.empire_count == kEmpireSlots) continue;
        SnapshotEmpire& empire = node.empires[node.empire_count++];
        const unsigned char* slot = sqlite3_column_text(empires, 1);
        // A missing slot becomes '?', which lies outside the slot letters, so move_empires matches
        // it with no earlier empire.
        empire.slot = slot ? static_cast<char>(slot[0]) : '?';
        copy_column_text(empires, 2, empire.name);
        // Read as 64 bits because an unsigned 32-bit figure above 2147483647 does not fit the int
        // that sqlite3_column_int returns.
        empire.regions = static_cast<std::uint32_t>(sqlite3_column_int64(empires, 3));
        empire.net_worth = static_cast<std::uint32_t>(sqlite3_column_int64(empires, 4));
        empire.score = static_cast<std::uint32_t>(sqlite3_column_int64(empires, 5));
    }
    sqlite3_reset(empires);
    return step == SQLITE_DONE;
}

// One old night at a time: no more than one night's snapshot in memory.
LeagueSnapshot g_night;
LeagueMovement g_movement;

// Reads from the old tables while writing to the new ones, so the open query over the nights is
// not disturbed by the rows it causes.
bool rewrite_nights(HistoryDatabase& history, OldNightStatements& s, HistoryFailure& failure) {
    int step;
    while ((step = sqlite3_step(s.nights)) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(s.nights, 0);
        g_night.date = iso_date_of(reinterpret_cast<const char*>(sqlite3_column_text(s.nights, 1)));
        SnapshotTime& time = g_night.time;
        // Fields that sscanf cannot read stay as they are, so without this they would keep the
        // time of the night before.
        time = SnapshotTime{0, 0, 0};
        const unsigned char* run_time = sqlite3_column_text(s.nights, 2);
        if (run_time)
            std::sscanf(reinterpret_cast<const char*>(run_time), "%d:%d:%d", &time.hour, &time.minute, &time.second);
        sqlite3_bind_int64(s.nodes, 1, id);
        sqlite3_bind_int64(s.empires, 1, id);
        if (!read_old_nodes(s.nodes, g_night) || !read_old_empires(s.empires, g_night)) {
            return history_failed(history, failure);
        }
        // Each night is bounded work of its own, as a run's night is.
        history.work_steps = 0;
        // Measured before it is written, against the nights rewritten so far. As they come oldest
        // first, that is the night just before it, whose silence and season carry on into this
        // one.
        if (!measure_movement(history, g_night, g_movement, failure)) return false;
        // write_night has no failure argument, so its failure is put into words here;
        // measure_movement has already done so for its own.
        if (!write_night(history, g_night, g_movement)) return history_failed(history, failure);
    }
    return step == SQLITE_DONE || history_failed(history, failure);
}

}  // namespace

// Needs an open transaction around it: a failure returns with the tables half moved, and only a
// rollback brings the old history back.
bool upgrade_history_from_schema_1(HistoryDatabase& history, HistoryFailure& failure) {
    if (!execute(history, kSetOldTablesAside, failure) || !execute(history, kHistorySchema, failure)) return false;
    {
        // The statements live only in this block and are gone before their tables are dropped;
        // SQLite refuses to drop a table that an unfinished read is still using.
        OldNightStatements s;
        if (!prepare_old(history.connection, s)) return history_failed(history, failure);
        if (!rewrite_nights(history, s, failure)) return false;
    }
    return execute(history, kDropOldTables, failure);
}

}  // namespace quiven
