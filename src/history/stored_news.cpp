/*
 * Remakes the news of nights stored before a date. One query picks the nights, newest first; for
 * each of them two more fill a snapshot with its nodes and empires, the movement since the night
 * before is looked up, and the news is made from both. The three statements are prepared once and
 * run again for each night, so each reading must leave its two reset. The snapshot and the
 * movement are file-wide buffers overwritten night by night, so two calls must not overlap.
 */
#include "history/stored_news.h"

#include <sqlite3.h>

#include <cstring>

#include "history/league_movement.h"
#include "history/prepared_statement.h"

namespace quiven {
namespace {

// Dates are stored as text with the year first, so comparing and sorting the text orders them by
// date. The comparison is strict: a night on the date itself is left out.
const char kNightsBefore[] =
    "SELECT id, run_date, run_time FROM snapshots WHERE run_date < ?1 ORDER BY run_date DESC LIMIT ?2";
// The order by number is needed by read_night, which walks nodes and empires side by side.
const char kNodesOfNight[] =
    "SELECT n.number, b.name, n.last_data, n.stale FROM nodes n JOIN boards b ON b.id = n.board_id"
    " WHERE n.snapshot_id = ?1 ORDER BY n.number";
// A night's empires in one range, node by node in the nodes' order.
const char kEmpiresOfNight[] =
    "SELECT e.node, e.slot, e.name, n.regions, n.net_worth, n.score FROM empire_nights n JOIN empires e"
    " ON e.id = n.empire_id WHERE n.snapshot_id = ?1 ORDER BY e.node, e.slot";

// One stored night at a time: the snapshot and its movement are too large for the stack.
LeagueSnapshot g_night;
LeagueMovement g_movement;

// A null gives "", and a longer text is cut to capacity - 1 bytes to leave room for the NUL;
// capacity must be at least 1.
void copy_text(const unsigned char* text, char* out, std::size_t capacity) {
    const char* from = text ? reinterpret_cast<const char*>(text) : "";
    const std::size_t length = strnlen(from, capacity - 1);
    std::memcpy(out, from, length);
    out[length] = '\0';
}

// A null date becomes all zeros, since a year of 0 is how DataDate says that there is no data.
DataDate data_date_of(const unsigned char* text) {
    if (!text) return DataDate{0, 0, 0};
    const CalendarDate date = iso_date_of(reinterpret_cast<const char*>(text));
    return DataDate{date.year, date.month, date.day};
}

// The stored night's nodes, then its empires, each given to its node, the figures its news is
// made from.
bool read_night(sqlite3_stmt* nodes, sqlite3_stmt* empires, sqlite3_int64 id, LeagueSnapshot& night) {
    // SQLite refuses to bind to a statement that has been stepped and not reset, so this relies on
    // the resets made below for the night before.
    sqlite3_bind_int64(nodes, 1, id);
    sqlite3_bind_int64(empires, 1, id);
    night.node_count = 0;
    int step;
    // The step comes before the test for room: with the table full, one more row ends the loop
    // with SQLITE_ROW, which is why the check below accepts that code as well as SQLITE_DONE.
    while ((step = sqlite3_step(nodes)) == SQLITE_ROW && night.node_count < kNodeTableSize) {
        SnapshotNode& node = night.nodes[night.node_count++];
        // The snapshot still holds the previous night, so the node is cleared; otherwise its old
        // empire_count would carry on.
        node = SnapshotNode{};
        node.number = static_cast<std::int16_t>(sqlite3_column_int(nodes, 0));
        copy_text(sqlite3_column_text(nodes, 1), node.name, sizeof node.name);
        node.last_data = data_date_of(sqlite3_column_text(nodes, 2));
        node.stale = sqlite3_column_int(nodes, 3) != 0;
    }
    sqlite3_reset(nodes);
    if (step != SQLITE_ROW && step != SQLITE_DONE) return false;
    int n = 0;
    while ((step = sqlite3_step(empires)) == SQLITE_ROW) {
        const int number = sqlite3_column_int(empires, 0);
        while (n < night.node_count && night.nodes[n].number < number) ++n;
        // Both lists ascend by node number, so n only moves forward. With nodes 1 and 3, rows for
        // 1, 1 and 3 take n from 0 to 1 at the third row; a row for node 2 would find node 3 there
        // and be skipped. Past the last node no later row can match.
        if (n == night.node_count) break;
        SnapshotNode& node = night.nodes[n];
        if (node.number != number || node.empire_count == kEmpireSlots) continue;
        SnapshotEmpire& empire = node.empires[node.empire_count++];
        const unsigned char* slot = sqlite3_column_text(empires, 1);
        empire.slot = slot ? static_cast<char>(slot[0]) : '?';
        copy_text(sqlite3_column_text(empires, 2), empire.name, sizeof empire.name);
        // The figures are unsigned and may pass 2147483647, the most a signed int holds, so they
        // are read as 64 bits and then narrowed.
        empire.regions = static_cast<std::uint32_t>(sqlite3_column_int64(empires, 3));
        empire.net_worth = static_cast<std::uint32_t>(sqlite3_column_int64(empires, 4));
        empire.score = static_cast<std::uint32_t>(sqlite3_column_int64(empires, 5));
    }
    sqlite3_reset(empires);
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

// Reads fixed positions of an eight-character text, passing over the separators at 2 and 5:
// "21:05:09" gives 21, 5 and 9. A null or a text of another length gives midnight.
SnapshotTime time_of(const unsigned char* text) {
    int hour = 0, minute = 0, second = 0;
    if (text && std::strlen(reinterpret_cast<const char*>(text)) == 8) {
        const auto digit = [&](int at) { return text[at] - '0'; };
        hour = digit(0) * 10 + digit(1);
        minute = digit(3) * 10 + digit(4);
        second = digit(6) * 10 + digit(7);
    }
    return SnapshotTime{hour, minute, second};
}

}  // namespace

// The array must have room for most nights. After a failure, count still tells how many were
// finished before it.
bool look_up_earlier_news(HistoryDatabase& history, CalendarDate date, int most, NightNews* nights, int& count,
                          HistoryFailure& failure) {
    count = 0;
    long long version = 0;
    if (!read_history_schema_version(history, version, failure)) return false;
    // Both cases are a success with no nights. SQLite takes a negative LIMIT as no limit, so such
    // a value must not reach the query.
    if (version == 0 || most <= 0) return true;
    PreparedStatement before;
    PreparedStatement nodes;
    PreparedStatement empires;
    if (sqlite3_prepare_v2(history.connection, kNightsBefore, -1, &before.handle, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(history.connection, kNodesOfNight, -1, &nodes.handle, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(history.connection, kEmpiresOfNight, -1, &empires.handle, nullptr) != SQLITE_OK) {
        return history_failed(history, failure);
    }
    char iso[kIsoTextCapacity];
    format_iso_date(date.year, date.month, date.day, iso);
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so iso must stay
    // unchanged until the last step of this statement.
    sqlite3_bind_text(before, 1, iso, -1, SQLITE_STATIC);
    sqlite3_bind_int(before, 2, most);
    int step;
    while ((step = sqlite3_step(before)) == SQLITE_ROW && count < most) {
        g_night.date = iso_date_of(reinterpret_cast<const char*>(sqlite3_column_text(before, 1)));
        g_night.time = time_of(sqlite3_column_text(before, 2));
        if (!read_night(nodes, empires, sqlite3_column_int64(before, 0), g_night))
            return history_failed(history, failure);
        if (!look_up_stored_movement(history, g_night, g_movement, failure)) return false;
        // The facts start from zero for each night and need both the snapshot and its movement, so
        // the order of these calls matters.
        NewsFacts facts{};
        news_facts_of(g_night, g_movement, facts);
        make_news(g_night, g_movement, facts, nights[count++]);
    }
    return step == SQLITE_ROW || step == SQLITE_DONE || history_failed(history, failure);
}

}  // namespace quiven
