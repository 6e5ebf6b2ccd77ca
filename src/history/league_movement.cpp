/*
 * Measures a league against one stored snapshot of another date: places, changes of net worth,
 * silent nights, the identity of each empire and the start of a season. Every entry point first
 * writes a movement in which all is new, and the lookup then overwrites what the earlier snapshot
 * also holds, so a history with no earlier night needs no further work. Earlier rows and tonight's
 * places are kept in file-wide tables that each lookup fills afresh, so two lookups must not run
 * at the same time.
 */
#include "history/league_movement.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "history/prepared_statement.h"

namespace quiven {

namespace {
// The columns are read by position in read_earlier_empires, so their order there and here must
// agree.
const char kEarlierEmpires[] =
    "SELECT e.node, e.slot, e.name, e.id, n.place, n.net_worth FROM empire_nights n JOIN empires e"
    " ON e.id = n.empire_id WHERE n.snapshot_id = ?1";
}  // namespace

// The order is the one prepare_all assigns its statements in. Dates are compared as text, which
// works because year-month-day text sorts in date order; the snapshot of the very date asked for
// is left out by both of the first two.
const char* const kMovementQueries[4] = {
    "SELECT id, run_date, season_start FROM snapshots WHERE run_date > ?1 ORDER BY run_date DESC LIMIT 1",
    "SELECT id, run_date, season_start FROM snapshots WHERE run_date < ?1 ORDER BY run_date DESC LIMIT 1",
    kEarlierEmpires,
    "SELECT number, total_net_worth, last_data, silent_nights FROM nodes WHERE snapshot_id = ?1",
};

namespace {

// Filled by start_movement and read again by forget_earlier, which may run a second time once a
// new season is found.
LeaguePlaces g_places;

// The earlier snapshot's nodes and their totals.
struct EarlierNodes {
    // The arrays below run in parallel, and only their first count entries belong to the snapshot
    // last read.
    int count;
    std::int16_t number[kNodeTableSize];
    std::int64_t total[kNodeTableSize];
    std::uint16_t place[kNodeTableSize];
    char last_data[kNodeTableSize][kDataDateTextCapacity];  // empty: none
    int silent_nights[kNodeTableSize];
};
EarlierNodes g_earlier_nodes;

// The earlier snapshot's empire in the slot of one of tonight's nodes.
struct EarlierEmpire {
    std::int64_t id;  // 0: none
    std::uint16_t place;
    std::int64_t net_worth;
    char name[league_text_capacity(kEmpireNameCapacity)];
};
// Indexed by the node's place in tonight's list and by slot letter, 'A' being 0, not by the
// empire's place in its node.
EarlierEmpire g_earlier_empires[kNodeTableSize][kEmpireSlots];

struct LookupStatements {
    PreparedStatement later;
    PreparedStatement earlier;
    PreparedStatement empire;
    PreparedStatement node_totals;
};

bool prepare_all(sqlite3* connection, LookupStatements& s) {
    // Must stand in the order of kMovementQueries; a swap would bind and read the wrong columns.
    PreparedStatement* statements[] = {&s.later, &s.earlier, &s.empire, &s.node_totals};
    for (int q = 0; q < 4; ++q) {
        if (sqlite3_prepare_v2(connection, kMovementQueries[q], -1, &statements[q]->handle, nullptr) != SQLITE_OK) {
            return false;
        }
    }
    return true;
}

// Places by total, highest first, equal totals by node number.
void rank_nodes(int count, const std::int16_t* number, const std::int64_t* total, std::uint16_t* place) {
    for (int i = 0; i < count; ++i) {
        int ahead = 0;
        for (int j = 0; j < count; ++j) {
            // The place is one more than the count of nodes ahead. Totals 500, 700, 500 of nodes
            // 3, 5, 1 give places 3, 1, 2: the equal 500s are split by the lower number, so no two
            // different nodes share a place.
            ahead += total[j] > total[i] || (total[j] == total[i] && number[j] < number[i]) ? 1 : 0;
        }
        place[i] = static_cast<std::uint16_t>(ahead + 1);
    }
}

// The earlier snapshot's nodes, each with its total, ranked.
bool read_earlier_nodes(LookupStatements& s, EarlierNodes& earlier) {
    earlier.count = 0;
    int step;
    while ((step = sqlite3_step(s.node_totals)) == SQLITE_ROW && earlier.count < kNodeTableSize) {
        const int i = earlier.count++;
        earlier.number[i] = static_cast<std::int16_t>(sqlite3_column_int(s.node_totals, 0));
        earlier.total[i] = sqlite3_column_int64(s.node_totals, 1);
        copy_column_text(s.node_totals, 2, earlier.last_data[i]);
        earlier.silent_nights[i] = sqlite3_column_int(s.node_totals, 3);
    }
    // A row still waiting means the table is full, which is accepted; anything else but the end of
    // the rows is a failed step.
    if (step != SQLITE_ROW && step != SQLITE_DONE) return false;
    rank_nodes(earlier.count, earlier.number, earlier.total, earlier.place);
    return true;
}

void move_nodes(const LeagueSnapshot& tonight, const EarlierNodes& earlier, LeagueMovement& movement) {
    // Needs tonight's totals from rank_tonights_nodes. A node the earlier snapshot lacks is left
    // as start_movement set it, new and without a change.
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

// A league's nodes and empires as the movement reads them: tonight's night, or a night as the
// history holds it (whose nodes and empires are indexed alike).
int empire_count_of(const LeagueSnapshot& league, int node) { return league.nodes[node].empire_count; }
int empire_count_of(const Night& league, int node) { return league.nodes[node].empire_count; }
std::int16_t number_of(const LeagueSnapshot& league, int node) { return league.nodes[node].number; }
std::int16_t number_of(const Night& league, int node) { return listing_of(league, node).number; }
std::uint32_t net_worth_of(const LeagueSnapshot& league, int node, int empire) {
    return league.nodes[node].empires[empire].net_worth;
}
std::uint32_t net_worth_of(const Night& league, int node, int empire) {
    // In a Night the figures are kept by slot, so the empire's index is first turned into its
    // slot.
    return data_of(league, node).net_worth[league.nodes[node].slots[empire]];
}
bool has_sent_data(const LeagueSnapshot& league, int node) { return league.nodes[node].last_data.year != 0; }
bool has_sent_data(const Night& league, int node) { return league.nodes[node].has_data; }

// Tonight's node places, every node new until the earlier snapshot says otherwise.
template <typename League>
void rank_tonights_nodes(const League& tonight, LeagueMovement& movement) {
    static std::int16_t number[kNodeTableSize];
    static std::int64_t total[kNodeTableSize];
    static std::uint16_t place[kNodeTableSize];
    for (int n = 0; n < tonight.node_count; ++n) {
        number[n] = number_of(tonight, n);
        // Summed in 64 bits: two empires of 3000000000 already pass what 32 bits hold.
        total[n] = 0;
        for (int e = 0; e < empire_count_of(tonight, n); ++e) total[n] += net_worth_of(tonight, n, e);
    }
    rank_nodes(tonight.node_count, number, total, place);
    for (int n = 0; n < tonight.node_count; ++n) movement.nodes[n] = NodeMovement{true, place[n], 0, total[n], 0};
}

// A node is silent when its date of last data is the one it had in the earlier snapshot, and
// always when it has never sent data (also when the earlier snapshot does not have it).
void find_silence(const LeagueSnapshot& tonight, const EarlierNodes& earlier, LeagueMovement& movement) {
    for (int n = 0; n < tonight.node_count; ++n) {
        const SnapshotNode& node = tonight.nodes[n];
        char date[kDataDateTextCapacity];
        format_data_date(node.last_data, date);
        // A node that has never sent data is silent whatever the earlier snapshot says, even when
        // it does not have the node.
        bool silent = node.last_data.year == 0;
        int earlier_nights = 0;
        for (int i = 0; i < earlier.count; ++i) {
            if (earlier.number[i] != node.number) continue;
            // The earlier date was read as text, so tonight's is formatted to text and the two are
            // compared as they would be stored.
            silent = silent || std::strcmp(earlier.last_data[i], date) == 0;
            earlier_nights = earlier.silent_nights[i];
        }
        movement.silent[n] = silent;
        // A run of silence grows by one a night and ends with fresh data: data staying of the 1st
        // gives 0, 1, 2, 3 on the nights from the 1st to the 4th.
        movement.silent_nights[n] = silent ? earlier_nights + 1 : 0;
        // Kept also when the node is heard from again: after 4 silent nights, fresh data gives 0
        // here above and 4 as the earlier count.
        movement.earlier_silent_nights[n] = earlier_nights;
    }
}

// The earlier snapshot's empires in the slots of tonight's nodes; those of nodes gone are no
// part of tonight.
bool read_earlier_empires(sqlite3_stmt* empires, const LeagueSnapshot& tonight) {
    for (int n = 0; n < tonight.node_count; ++n) {
        // Clearing the id is enough, as the other fields are read only where it is not 0. Without
        // it, empires of a previous lookup would match.
        for (EarlierEmpire& empire : g_earlier_empires[n]) empire.id = 0;
    }
    int step;
    while ((step = sqlite3_step(empires)) == SQLITE_ROW) {
        const int n = node_index_of(tonight, sqlite3_column_int(empires, 0));
        const unsigned char* slot = sqlite3_column_text(empires, 1);
        // The slot comes from the file and becomes an index below, so letters outside the table
        // are passed over before it is used.
        if (n < 0 || !slot || slot[0] < 'A' || slot[0] >= 'A' + kEmpireSlots) continue;
        EarlierEmpire& earlier = g_earlier_empires[n][slot[0] - 'A'];
        copy_column_text(empires, 2, earlier.name);
        earlier.id = sqlite3_column_int64(empires, 3);
        earlier.place = static_cast<std::uint16_t>(sqlite3_column_int(empires, 4));
        earlier.net_worth = sqlite3_column_int64(empires, 5);
    }
    return step == SQLITE_DONE;
}

// Tonight's empires the earlier snapshot holds, with their movement; the count of them.
int move_empires(const LeagueSnapshot& tonight, LeagueMovement& movement) {
    int matched = 0;
    for (int n = 0; n < tonight.node_count; ++n) {
        const SnapshotNode& node = tonight.nodes[n];
        for (int e = 0; e < node.empire_count; ++e) {
            const SnapshotEmpire& empire = node.empires[e];
            const int slot = empire.slot - 'A';
            const EarlierEmpire* earlier = slot >= 0 && slot < kEmpireSlots ? &g_earlier_empires[n][slot] : nullptr;
            // The same empire means the same node, slot and name. A renamed empire, or a new one
            // in a slot given up by another, therefore counts as new and gets no change.
            if (!earlier || earlier->id == 0 || std::strcmp(earlier->name, empire.name) != 0) continue;
            EmpireMovement& moved = movement.empires[n][e];
            moved.is_new = false;
            moved.earlier_place = earlier->place;
            // Signed, so that a loss comes out negative: from 900 to 400 is -500.
            moved.net_worth_change = static_cast<std::int64_t>(empire.net_worth) - earlier->net_worth;
            // The id of the empire's row in the history; it stays 0 for an empire the earlier
            // snapshot does not hold.
            movement.identity[n][e] = earlier->id;
            ++matched;
        }
    }
    return matched;
}

// Every empire and node new, at tonight's places.
template <typename League>
void forget_earlier(const League& tonight, LeagueMovement& movement) {
    // Leaves identities and silence alone. An empire matched on the night a season starts thus
    // shows as new but keeps the identity it had.
    for (int n = 0; n < tonight.node_count; ++n) {
        for (int e = 0; e < empire_count_of(tonight, n); ++e) {
            movement.empires[n][e] = EmpireMovement{true, g_places.place[n][e], 0, 0};
        }
        // Copied first, because tonight's place and total must outlast the entry being
        // overwritten.
        const NodeMovement tonights = movement.nodes[n];
        movement.nodes[n] = NodeMovement{true, tonights.place, 0, tonights.total_net_worth, 0};
    }
}

// The latest snapshot of another date than tonight's, if any; false on a failed step.
bool find_earlier(LookupStatements& s, const char* date, bool before_only, sqlite3_int64& id,
                  LeagueMovement& movement) {
    // Later dates are tried first, so the latest night of another date wins: with the 1st and the
    // 5th stored, the 3rd is measured against the 5th, or against the 1st when before_only is set.
    for (sqlite3_stmt* query : {s.later.handle, s.earlier.handle}) {
        if (before_only && query == s.later.handle) continue;
        // SQLITE_STATIC means the text is not copied, so it must stay in place while the query is
        // stepped; look_up holds it in a local array.
        sqlite3_bind_text(query, 1, date, -1, SQLITE_STATIC);
        const int step = sqlite3_step(query);
        if (step == SQLITE_ROW) {
            id = sqlite3_column_int64(query, 0);
            movement.has_earlier = true;
            movement.earlier_date = iso_date_of(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)));
            // The season goes on from the earlier night unless look_up then finds that a new one
            // starts.
            movement.season_start = iso_date_of(reinterpret_cast<const char*>(sqlite3_column_text(query, 2)));
            return true;
        }
        if (step != SQLITE_DONE) return false;
    }
    // Finding no snapshot is a success too; has_earlier, still false, tells the caller.
    return true;
}

std::int64_t league_total(const LeagueMovement& movement, int node_count) {
    std::int64_t total = 0;
    for (int n = 0; n < node_count; ++n) total += movement.nodes[n].total_net_worth;
    return total;
}

// A night with empires of which none was there the night before, or with less than a tenth of
// the league's net worth of then: the game was reset.
bool starts_season(const LeagueSnapshot& tonight, const LeagueMovement& movement, const EarlierNodes& earlier,
                   int matched) {
    int empires = 0;
    for (int n = 0; n < tonight.node_count; ++n) empires += tonight.nodes[n].empire_count;
    // A night without empires says nothing about a reset, though nothing in it could match.
    if (empires == 0) return false;
    std::int64_t earlier_total = 0;
    for (int i = 0; i < earlier.count; ++i) earlier_total += earlier.total[i];
    // Multiplied rather than divided, so no remainder is lost: against an earlier 1000, a total of
    // 99 gives 990 and starts a season, while 100 gives 1000 and does not.
    return matched == 0 || league_total(movement, tonight.node_count) * 10 < earlier_total;
}

// Expects a movement fresh from movement_without_history, and returns false without filling in a
// failure, which its callers do.
bool look_up(HistoryDatabase& history, const LeagueSnapshot& tonight, bool before_only, LeagueMovement& movement,
             LookupStatements& s) {
    if (!prepare_all(history.connection, s)) return false;
    char date[kIsoTextCapacity];
    format_iso_date(tonight.date.year, tonight.date.month, tonight.date.day, date);
    sqlite3_int64 earlier_id = 0;
    if (!find_earlier(s, date, before_only, earlier_id, movement)) return false;
    if (!movement.has_earlier) return true;
    sqlite3_bind_int64(s.empire, 1, earlier_id);
    sqlite3_bind_int64(s.node_totals, 1, earlier_id);
    if (!read_earlier_nodes(s, g_earlier_nodes)) return false;
    move_nodes(tonight, g_earlier_nodes, movement);
    find_silence(tonight, g_earlier_nodes, movement);
    if (!read_earlier_empires(s.empire, tonight)) return false;
    // The count of matches feeds the season test, which is why the empires are moved first even if
    // their movement is then forgotten.
    const int matched = move_empires(tonight, movement);
    if (starts_season(tonight, movement, g_earlier_nodes, matched)) {
        // Nothing is measured across the season's start; the nodes' silence still is.
        movement.new_season = true;
        // Replaces the start that find_earlier took over from the earlier night.
        movement.season_start = tonight.date;
        forget_earlier(tonight, movement);
    }
    return true;
}

// Tonight's places with nothing to compare them with.
template <typename League>
void start_movement(const League& tonight, LeagueMovement& movement) {
    // Must come before forget_earlier, which takes each empire's place from this table.
    rank_league(tonight, g_places);
    movement.has_earlier = false;
    movement.earlier_date = CalendarDate{0, 0, 0};
    movement.new_season = false;
    movement.season_start = tonight.date;
    for (int n = 0; n < tonight.node_count; ++n) {
        movement.silent[n] = !has_sent_data(tonight, n);
        // Having never sent data counts as one silent night from the start; find_silence adds to
        // it when an earlier night is found.
        movement.silent_nights[n] = movement.silent[n] ? 1 : 0;
        movement.earlier_silent_nights[n] = 0;
        for (int e = 0; e < empire_count_of(tonight, n); ++e) movement.identity[n][e] = 0;
    }
    // forget_earlier keeps the place and total that this writes, so the two cannot change places.
    rank_tonights_nodes(tonight, movement);
    forget_earlier(tonight, movement);
}

}  // namespace

void movement_without_history(const LeagueSnapshot& tonight, LeagueMovement& movement) {
    start_movement(tonight, movement);
}

void movement_without_history(const Night& tonight, LeagueMovement& movement) { start_movement(tonight, movement); }

bool look_up_movement(HistoryDatabase& history, const LeagueSnapshot& tonight, LeagueMovement& movement,
                      HistoryFailure& failure) {
    // Filled before anything is read, so that the caller has tonight's places even if reading the
    // schema version fails.
    movement_without_history(tonight, movement);
    long long version = 0;
    if (!read_history_schema_version(history, version, failure)) return false;
    // Version 0 is a database without a history's schema yet, so the movement without history
    // stands and no query is prepared.
    return version == 0 || measure_movement(history, tonight, movement, failure);
}

// Does not look at the schema version, so the current tables must already exist, as they do in the
// upgrade once it has made them.
bool measure_movement(HistoryDatabase& history, const LeagueSnapshot& tonight, LeagueMovement& movement,
                      HistoryFailure& failure) {
    movement_without_history(tonight, movement);
    LookupStatements s;
    return look_up(history, tonight, false, movement, s) || history_failed(history, failure);
}

// For a night with later ones already stored: only nights before it count, so the result does not
// change as the history grows.
bool look_up_stored_movement(HistoryDatabase& history, const LeagueSnapshot& night, LeagueMovement& movement,
                             HistoryFailure& failure) {
    movement_without_history(night, movement);
    LookupStatements s;
    return look_up(history, night, true, movement, s) || history_failed(history, failure);
}

}  // namespace quiven
