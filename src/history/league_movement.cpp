/*
 * Compares tonight's league with the latest stored snapshot of an earlier date. look_up_movement
 * first fills the result as if there were no history; look_up then overwrites the entries for
 * which the earlier snapshot has a row, so whatever is not found simply stays new. The snapshot id
 * from the first query is bound into the other three. Node totals are read in one pass and ranked
 * in memory, while silence and empires are looked up one at a time. The working tables are static
 * and overwritten by each call, so calls must not overlap.
 */
#include "history/league_movement.h"

#include <sqlite3.h>

#include <cstring>

#include "history/prepared_statement.h"

namespace quiven {

// prepare_all picks these by index, so their order must match its statements. ISO dates sort as
// text in calendar order, and the strict < keeps a snapshot already stored for tonight from being
// compared with itself.
const char* const kMovementQueries[4] = {
    "SELECT id, run_date FROM snapshots WHERE run_date < ?1 ORDER BY run_date DESC LIMIT 1",
    "SELECT last_data FROM nodes WHERE snapshot_id = ?1 AND number = ?2",
    "SELECT place, net_worth FROM empires WHERE snapshot_id = ?1 AND node = ?2 AND slot = ?3 AND name = ?4",
    "SELECT number, total_net_worth FROM nodes WHERE snapshot_id = ?1",
};

namespace {

LeaguePlaces g_places;

// The earlier snapshot's nodes and their totals.
struct EarlierNodes {
    // Entries filled in the three parallel arrays, where one index means one node.
    int count;
    std::int16_t number[kNodeTableSize];
    std::int64_t total[kNodeTableSize];
    std::uint16_t place[kNodeTableSize];
};
EarlierNodes g_earlier_nodes;

struct LookupStatements {
    PreparedStatement earlier;
    PreparedStatement node;
    PreparedStatement empire;
    PreparedStatement node_totals;
};

bool prepare_all(sqlite3* connection, LookupStatements& s) {
    return sqlite3_prepare_v2(connection, kMovementQueries[0], -1, &s.earlier.handle, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(connection, kMovementQueries[1], -1, &s.node.handle, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(connection, kMovementQueries[2], -1, &s.empire.handle, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(connection, kMovementQueries[3], -1, &s.node_totals.handle, nullptr) == SQLITE_OK;
}

// Places by total, highest first, equal totals by node number.
void rank_nodes(int count, const std::int16_t* number, const std::int64_t* total, std::uint16_t* place) {
    for (int i = 0; i < count; ++i) {
        int ahead = 0;
        for (int j = 0; j < count; ++j) {
            // Counts the nodes that come before node i. With totals 900, 1200 and 900 for nodes 2,
            // 5 and 7, node 7 has two ahead of it, node 5 by total and node 2 by number, and gets
            // place 3.
            ahead += total[j] > total[i] || (total[j] == total[i] && number[j] < number[i]) ? 1 : 0;
        }
        place[i] = static_cast<std::uint16_t>(ahead + 1);
    }
}

// The earlier snapshot's nodes, each with its total, ranked.
bool read_earlier_nodes(LookupStatements& s, EarlierNodes& earlier) {
    earlier.count = 0;
    int step;
    // The loop may also end on a row, when the arrays are full; the check below accepts that as
    // well as SQLITE_DONE.
    while ((step = sqlite3_step(s.node_totals)) == SQLITE_ROW && earlier.count < kNodeTableSize) {
        earlier.number[earlier.count] = static_cast<std::int16_t>(sqlite3_column_int(s.node_totals, 0));
        earlier.total[earlier.count++] = sqlite3_column_int64(s.node_totals, 1);
    }
    if (step != SQLITE_ROW && step != SQLITE_DONE) return false;
    rank_nodes(earlier.count, earlier.number, earlier.total, earlier.place);
    return true;
}

// Needs the totals that rank_tonights_nodes has already put in movement. A node of 1950 tonight
// and 1800 earlier changes by 150; one whose number is not found keeps its entry as new.
void move_nodes(const LeagueSnapshot& tonight, const EarlierNodes& earlier, LeagueMovement& movement) {
    for (int n = 0; n < tonight.node_count; ++n) {
        NodeMovement& moved = movement.nodes[n];
        for (int i = 0; i < earlier.count; ++i) {
            if (earlier.number[i] != tonight.nodes[n].number) continue;
            moved.is_new = false;
            moved.earlier_place = earlier.place[i];
            moved.net_worth_change = moved.total_net_worth - earlier.total[i];
        }
    }
}

// Tonight's node places, every node new until the earlier snapshot says otherwise.
void rank_tonights_nodes(const LeagueSnapshot& tonight, LeagueMovement& movement) {
    static std::int16_t number[kNodeTableSize];
    static std::int64_t total[kNodeTableSize];
    static std::uint16_t place[kNodeTableSize];
    for (int n = 0; n < tonight.node_count; ++n) {
        number[n] = tonight.nodes[n].number;
        // The static arrays keep the last call's values, so each sum restarts from 0. A node
        // without empires still ranks, with that 0.
        total[n] = 0;
        for (int e = 0; e < tonight.nodes[n].empire_count; ++e) total[n] += tonight.nodes[n].empires[e].net_worth;
    }
    rank_nodes(tonight.node_count, number, total, place);
    for (int n = 0; n < tonight.node_count; ++n) movement.nodes[n] = NodeMovement{true, place[n], 0, total[n], 0};
}

bool same_text(const unsigned char* stored, const char* text) {
    return stored ? std::strcmp(reinterpret_cast<const char*>(stored), text) == 0 : false;
}

// Whether the node's date of last data is the one it had in the earlier snapshot.
bool node_is_silent(sqlite3_stmt* lookup, const SnapshotNode& node, bool& failed) {
    // Parameter 1, the snapshot id, is bound once in look_up; sqlite3_reset keeps bindings, so
    // only the node changes here.
    sqlite3_bind_int(lookup, 2, node.number);
    const int step = sqlite3_step(lookup);
    bool silent = false;
    if (step == SQLITE_ROW) {
        const unsigned char* earlier = sqlite3_column_text(lookup, 0);
        char date[kIsoTextCapacity];
        // Year 0 stands for no data and matches a stored NULL. A node with its first date tonight
        // meets NULL in same_text and is not silent; nor is a node without a row.
        if (node.last_data.year == 0) {
            silent = earlier == nullptr;
        } else {
            format_iso_date(node.last_data.year, node.last_data.month, node.last_data.day, date);
            silent = same_text(earlier, date);
        }
    }
    failed = step != SQLITE_ROW && step != SQLITE_DONE;
    // The reset must follow the comparison, because it ends the life of the text that earlier
    // points to.
    sqlite3_reset(lookup);
    return silent;
}

bool look_up_empire(sqlite3_stmt* lookup, const SnapshotNode& node, const SnapshotEmpire& empire,
                    EmpireMovement& moved) {
    sqlite3_bind_int(lookup, 2, node.number);
    // The slot is a single char without a terminating zero, hence the length 1. SQLITE_STATIC
    // makes no copy, so the snapshot's texts must stay in place through the step.
    sqlite3_bind_text(lookup, 3, &empire.slot, 1, SQLITE_STATIC);
    sqlite3_bind_text(lookup, 4, empire.name, -1, SQLITE_STATIC);
    const int step = sqlite3_step(lookup);
    if (step == SQLITE_ROW) {
        moved.is_new = false;
        moved.earlier_place = static_cast<std::uint16_t>(sqlite3_column_int(lookup, 0));
        // The signed result lets a loss come out negative: 700 tonight against 1000 earlier gives
        // -300.
        moved.net_worth_change = static_cast<std::int64_t>(empire.net_worth) - sqlite3_column_int64(lookup, 1);
    }
    sqlite3_reset(lookup);
    // No row is a success too: the empire stays new, as movement_without_history left it.
    return step == SQLITE_ROW || step == SQLITE_DONE;
}

bool look_up(HistoryDatabase& history, const LeagueSnapshot& tonight, LeagueMovement& movement, LookupStatements& s) {
    if (!prepare_all(history.connection, s)) return false;
    char date[kIsoTextCapacity];
    format_iso_date(tonight.date.year, tonight.date.month, tonight.date.day, date);
    sqlite3_bind_text(s.earlier, 1, date, -1, SQLITE_STATIC);
    const int step = sqlite3_step(s.earlier);
    // SQLITE_DONE here means that no earlier date is stored, a success with has_earlier still
    // false.
    if (step != SQLITE_ROW) return step == SQLITE_DONE;
    const sqlite3_int64 earlier_id = sqlite3_column_int64(s.earlier, 0);
    movement.has_earlier = true;
    movement.earlier_date = iso_date_of(reinterpret_cast<const char*>(sqlite3_column_text(s.earlier, 1)));
    sqlite3_bind_int64(s.node, 1, earlier_id);
    sqlite3_bind_int64(s.empire, 1, earlier_id);
    sqlite3_bind_int64(s.node_totals, 1, earlier_id);
    if (!read_earlier_nodes(s, g_earlier_nodes)) return false;
    move_nodes(tonight, g_earlier_nodes, movement);
    for (int n = 0; n < tonight.node_count; ++n) {
        const SnapshotNode& node = tonight.nodes[n];
        bool failed = false;
        movement.silent[n] = node_is_silent(s.node, node, failed);
        // A failure from here on leaves movement partly updated with has_earlier already true, so
        // its contents count only when the result is true.
        if (failed) return false;
        for (int e = 0; e < node.empire_count; ++e) {
            if (!look_up_empire(s.empire, node, node.empires[e], movement.empires[n][e])) return false;
        }
    }
    return true;
}

}  // namespace

void movement_without_history(const LeagueSnapshot& tonight, LeagueMovement& movement) {
    rank_league(tonight, g_places);
    movement.has_earlier = false;
    movement.earlier_date = CalendarDate{0, 0, 0};
    for (int n = 0; n < tonight.node_count; ++n) {
        movement.silent[n] = false;
        for (int e = 0; e < tonight.nodes[n].empire_count; ++e) {
            // Tonight's place is final here; the lookup later changes only the other three fields.
            movement.empires[n][e] = EmpireMovement{true, g_places.place[n][e], 0, 0};
        }
    }
    rank_tonights_nodes(tonight, movement);
}

bool look_up_movement(HistoryDatabase& history, const LeagueSnapshot& tonight, LeagueMovement& movement,
                      HistoryFailure& failure) {
    movement_without_history(tonight, movement);
    long long version = 0;
    if (!read_history_schema_version(history, version, failure)) return false;
    // Version 0 is a database without the schema, such as an empty file. Its tables do not exist
    // to prepare queries on, and the result is already filled in.
    if (version == 0) return true;
    LookupStatements s;
    // history_failed runs only after look_up returns false, while s and its statements still
    // exist.
    return look_up(history, tonight, movement, s) || history_failed(history, failure);
}

}  // namespace quiven
