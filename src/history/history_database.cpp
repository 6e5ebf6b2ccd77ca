#include "history/history_database.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include "history/prepared_statement.h"

#include "platform/failure_reason.h"

namespace quiven {
namespace {

// kUpgrades[v] brings a history of schema v to v + 1. An empty file (schema 0) is given the
// current schema at once; a schema-1 history is rewritten night by night (history_upgrade.cpp).
bool create_current_schema(HistoryDatabase& history, HistoryFailure& failure);
using Upgrade = bool (*)(HistoryDatabase&, HistoryFailure&);
const Upgrade kUpgrades[] = {create_current_schema, upgrade_history_from_schema_1};
static_assert(sizeof kUpgrades / sizeof kUpgrades[0] == kHistorySchemaVersion, "one upgrade per schema version");

// kExactSchemas[v]: the whole schema a history of version v holds, nothing more, nothing less;
// it is compared object by object, text and all, before anything else is read or written, so
// that no trigger, view or table of another's runs inside a run.
const char* const kExactSchemas[] = {"", kHistorySchema1, kHistorySchema};
static_assert(sizeof kExactSchemas / sizeof kExactSchemas[0] == kHistorySchemaVersion + 1,
              "one exact schema per schema version");

// A crafted history's work is bounded: SQLite asks every kProgressStep instructions, and the
// statement stops once a connection has run kMostProgressSteps of them (some 10^9
// instructions; a full league's night takes a few million).
constexpr int kProgressStep = 1000;
constexpr long long kMostProgressSteps = 1000000;

int bound_work(void* steps) { return ++*static_cast<long long*>(steps) > kMostProgressSteps ? 1 : 0; }

// Defensive mode, no trust in the schema's functions, no triggers and no views: the history
// holds tables and indexes alone.
bool harden(sqlite3* connection) {
    int set = 0;
    return sqlite3_db_config(connection, SQLITE_DBCONFIG_DEFENSIVE, 1, &set) == SQLITE_OK && set == 1 &&
           sqlite3_db_config(connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &set) == SQLITE_OK && set == 0 &&
           sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &set) == SQLITE_OK && set == 0 &&
           sqlite3_db_config(connection, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &set) == SQLITE_OK && set == 0;
}

// The integer of a one-value query, such as a PRAGMA.
bool query_integer(HistoryDatabase& history, const char* query, long long& value, HistoryFailure& failure) {
    PreparedStatement statement;
    if (sqlite3_prepare_v2(history.connection, query, -1, &statement.handle, nullptr) != SQLITE_OK) {
        return history_failed(history, failure);
    }
    const int step = sqlite3_step(statement);
    // A query that ends without a row counts as 0, not as a failure.
    value = step == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    return step == SQLITE_ROW || step == SQLITE_DONE || history_failed(history, failure);
}

struct SchemaState {
    long long version;
    long long application_id;
    long long objects;
    long long snapshot_tables;  // a history's "snapshots" table: 0 or 1
};

bool read_schema_state(HistoryDatabase& history, SchemaState& state, HistoryFailure& failure) {
    return query_integer(history, "PRAGMA user_version", state.version, failure) &&
           query_integer(history, "PRAGMA application_id", state.application_id, failure) &&
           query_integer(history, "SELECT count(*) FROM sqlite_schema", state.objects, failure) &&
           query_integer(history, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'snapshots'",
                         state.snapshot_tables, failure);
}

bool refuse_foreign_schema(const SchemaState& state, HistoryFailure& failure);
bool check_exact_schema(HistoryDatabase& history, long long version, HistoryFailure& failure);

// The schema's version and the check that the schema is a history's, exactly, of that version.
bool read_checked_schema_state(HistoryDatabase& history, SchemaState& state, HistoryFailure& failure) {
    return read_schema_state(history, state, failure) && refuse_foreign_schema(state, failure) &&
           check_exact_schema(history, state.version, failure);
}

const char kSchemaQuery[] = "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name";

// The text of a column, "" for NULL.
const char* column_text(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Whether the history's schema is exactly the one of its version, object for object.
bool check_exact_schema(HistoryDatabase& history, long long version, HistoryFailure& failure) {
    sqlite3* model = nullptr;
    if (sqlite3_open_v2(":memory:", &model, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK ||
        sqlite3_exec(model, kExactSchemas[version], nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(model);
        return history_failed_with(failure, "SQLite could not be started");
    }
    PreparedStatement expected;
    PreparedStatement found;
    bool exact = sqlite3_prepare_v2(model, kSchemaQuery, -1, &expected.handle, nullptr) == SQLITE_OK;
    if (exact && sqlite3_prepare_v2(history.connection, kSchemaQuery, -1, &found.handle, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(model);
        return history_failed(history, failure);
    }
    char words[kHistoryReasonCapacity] = "its schema could not be read";
    while (exact) {
        const int expected_step = sqlite3_step(expected);
        const int found_step = sqlite3_step(found);
        if (found_step != SQLITE_ROW && found_step != SQLITE_DONE) {
            sqlite3_close_v2(model);
            return history_failed(history, failure);
        }
        if (expected_step == SQLITE_DONE && found_step == SQLITE_DONE) break;
        exact = expected_step == SQLITE_ROW && found_step == SQLITE_ROW;
        for (int column = 0; exact && column < 4; ++column) {
            exact = std::strcmp(column_text(expected, column), column_text(found, column)) == 0;
        }
        if (exact) continue;
        // Both lists are in order: an object of the history's that sorts before the one
        // expected is one of its own, one that sorts after it (or none) means one is missing.
        int order = found_step == SQLITE_ROW ? -1 : 1;
        if (expected_step == SQLITE_ROW && found_step == SQLITE_ROW) {
            order = std::strcmp(column_text(found, 0), column_text(expected, 0));
            if (order == 0) order = std::strcmp(column_text(found, 1), column_text(expected, 1));
            if (order == 0) order = -1;  // the same object, made otherwise
        }
        if (order < 0) {
            std::snprintf(words, sizeof words, "its schema is not Quiven's: %.40s %.60s is not one of schema %lld's",
                          column_text(found, 0), column_text(found, 1), version);
        } else {
            std::snprintf(words, sizeof words, "its schema is not Quiven's: it lacks %.40s %.60s of schema %lld",
                          column_text(expected, 0), column_text(expected, 1), version);
        }
    }
    sqlite3_close_v2(model);
    return exact || history_failed_with(failure, words);
}

// An empty database becomes a history; any other must be one, of a schema not newer than ours.
bool refuse_foreign_schema(const SchemaState& state, HistoryFailure& failure) {
    const bool empty = state.version == 0 && state.application_id == 0 && state.objects == 0;
    if (!empty && state.application_id == 0 && state.snapshot_tables > 0) {
        // sqlite3's .dump keeps neither the application id nor the schema's version.
        return history_failed_with(failure,
                                   "it holds a history's tables without its application id, as a .dump rebuilds "
                                   "them: restore a backup by copying its file back");
    }
    if (!empty && state.application_id != kHistoryApplicationId) {
        return history_failed_with(failure, "the file is a database but not a Quiven history");
    }
    if (state.version < 0) return history_failed_with(failure, "its schema version is not one of Quiven's");
    if (state.version > kHistorySchemaVersion) {
        char words[kHistoryReasonCapacity];
        std::snprintf(words, sizeof words, "its schema %lld is newer than this Quiven's %d: a newer Quiven made it",
                      state.version, kHistorySchemaVersion);
        return history_failed_with(failure, words);
    }
    return true;
}

bool create_current_schema(HistoryDatabase& history, HistoryFailure& failure) {
    return execute(history, kHistorySchema, failure);
}

}  // namespace

// Schema 1, as its histories hold it: one row per night in snapshots, its nodes and empires
// beside it, each night's empires indexed by name.
const char kHistorySchema1[] =
    "CREATE TABLE snapshots ("
    " id INTEGER PRIMARY KEY,"
    " run_date TEXT NOT NULL UNIQUE,"
    " run_time TEXT NOT NULL);"
    "CREATE TABLE nodes ("
    " snapshot_id INTEGER NOT NULL REFERENCES snapshots (id),"
    " number INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " city TEXT NOT NULL,"
    " state TEXT NOT NULL,"
    " address TEXT NOT NULL,"
    " last_data TEXT,"
    " stale INTEGER NOT NULL,"
    " total_net_worth INTEGER NOT NULL,"
    " PRIMARY KEY (snapshot_id, number)) WITHOUT ROWID;"
    "CREATE TABLE empires ("
    " snapshot_id INTEGER NOT NULL REFERENCES snapshots (id),"
    " node INTEGER NOT NULL,"
    " slot TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " regions INTEGER NOT NULL,"
    " net_worth INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " place INTEGER NOT NULL,"
    " PRIMARY KEY (snapshot_id, node, slot)) WITHOUT ROWID;"
    "CREATE INDEX nodes_by_number ON nodes (number, snapshot_id);"
    "CREATE INDEX empires_by_name ON empires (name, snapshot_id);";

// Schema 2. Each night appends: a snapshot's rows lead with its id, which grows with every night
// stored, so a night's node and empire rows are one range at the end of their tables. A board's
// texts and an empire's identity (node, slot letter, name) are stored once, and the nightly rows
// refer to them. The only indexes beyond the keys are theirs: each night looks every board and
// empire up by them, and they grow only when one is new.
const char kHistorySchema[] =
    "CREATE TABLE snapshots ("
    " id INTEGER PRIMARY KEY,"
    " run_date TEXT NOT NULL UNIQUE,"
    " run_time TEXT NOT NULL,"
    " season_start TEXT NOT NULL);"
    "CREATE TABLE boards ("
    " id INTEGER PRIMARY KEY,"
    " number INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " city TEXT NOT NULL,"
    " state TEXT NOT NULL,"
    " address TEXT NOT NULL,"
    " UNIQUE (number, name, city, state, address));"
    "CREATE TABLE nodes ("
    " snapshot_id INTEGER NOT NULL REFERENCES snapshots (id),"
    " number INTEGER NOT NULL,"
    " board_id INTEGER NOT NULL REFERENCES boards (id),"
    " last_data TEXT,"
    " stale INTEGER NOT NULL,"
    " silent_nights INTEGER NOT NULL,"
    " empire_count INTEGER NOT NULL,"
    " total_regions INTEGER NOT NULL,"
    " total_net_worth INTEGER NOT NULL,"
    " total_score INTEGER NOT NULL,"
    " PRIMARY KEY (snapshot_id, number)) WITHOUT ROWID;"
    "CREATE TABLE empires ("
    " id INTEGER PRIMARY KEY,"
    " node INTEGER NOT NULL,"
    " slot TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " first_snapshot INTEGER NOT NULL REFERENCES snapshots (id),"
    " UNIQUE (node, slot, name));"
    "CREATE TABLE empire_nights ("
    " snapshot_id INTEGER NOT NULL REFERENCES snapshots (id),"
    " empire_id INTEGER NOT NULL REFERENCES empires (id),"
    " regions INTEGER NOT NULL,"
    " net_worth INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " place INTEGER NOT NULL,"
    " PRIMARY KEY (snapshot_id, empire_id)) WITHOUT ROWID;";

bool execute(HistoryDatabase& history, const char* statements, HistoryFailure& failure) {
    return sqlite3_exec(history.connection, statements, nullptr, nullptr, nullptr) == SQLITE_OK ||
           history_failed(history, failure);
}

// A null connection means sqlite3_open_v2 could not even allocate a handle, so there is nothing to
// ask for words.
bool history_failed(HistoryDatabase& history, HistoryFailure& failure) {
    return history_failed_with(failure, history.connection ? sqlite3_errmsg(history.connection) : "out of memory");
}

// Words beyond 159 characters are cut off. The zero error_number tells the caller to read the
// reason instead, and the constant false lets callers return this call directly.
bool history_failed_with(HistoryFailure& failure, const char* words) {
    failure.error_number = 0;
    std::snprintf(failure.reason, sizeof failure.reason, "%s", words);
    return false;
}

bool open_history(const char* dos_name, HistoryAccess access, HistoryDatabase& history, HistoryFailure& failure) {
    history.connection = nullptr;
    failure.error_number = 0;
    failure.reason[0] = '\0';
    if (const int error = check_history_path(dos_name, access, history.path)) {
        failure.error_number = error;
        return false;
    }
    const char* vfs = history_vfs_name();
    if (!vfs) {
        close_history(history);
        return history_failed_with(failure, "SQLite could not be started");
    }
    const bool writing = access == HistoryAccess::read_write;
    // A reader opens it to write too (SQLite falls back to read-only where it may not), so
    // that a killed run's hot journal is rolled back and the history read; query_only keeps
    // it from writing anything else. One thread uses the connection: SQLite need not lock its
    // own structures.
    const int flags =
        (writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(history.path.sqlite_name, &history.connection, flags, vfs) != SQLITE_OK) {
        history_failed(history, failure);
        close_history(history);
        return false;
    }
    if (!harden(history.connection)) {
        close_history(history);
        return history_failed_with(failure, "SQLite's defensive mode could not be set");
    }
    history.work_steps = 0;
    sqlite3_progress_handler(history.connection, kProgressStep, bound_work, &history.work_steps);
    sqlite3_extended_result_codes(history.connection, 1);
    sqlite3_busy_timeout(history.connection, kHistoryBusyMilliseconds);
    // A rollback journal beside the database, flushed before the database is written over: a
    // killed run or a full disk leaves the last night's history as it was.
    const char* settings =
        writing ? "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;" : "PRAGMA query_only = 1;";
    if (!execute(history, settings, failure)) {
        close_history(history);
        return false;
    }
    return true;
}

// Statements on the connection must be finalized before this, because sqlite3_close refuses to
// close while any remain.
void close_history(HistoryDatabase& history) {
    if (history.connection) sqlite3_close(history.connection);
    history.connection = nullptr;
    release_history_path(history.path);
}

bool begin_history_write(HistoryDatabase& history, HistoryFailure& failure) {
    if (!execute(history, "BEGIN IMMEDIATE", failure)) return false;
    SchemaState state{};
    if (!read_checked_schema_state(history, state, failure)) {
        roll_back_history_write(history);
        return false;
    }
    // A new file takes the current schema in one step; an older one, each upgrade in turn.
    for (long long version = state.version; version < kHistorySchemaVersion;) {
        const long long next = version == 0 ? kHistorySchemaVersion : version + 1;
        char set_version[96];
        std::snprintf(set_version, sizeof set_version, "PRAGMA user_version = %lld; PRAGMA application_id = %d;", next,
                      kHistoryApplicationId);
        if (!kUpgrades[version](history, failure) || !execute(history, set_version, failure)) {
            roll_back_history_write(history);
            return false;
        }
        version = next;
    }
    return true;
}

bool commit_history_write(HistoryDatabase& history, HistoryFailure& failure) {
    // A failed COMMIT can leave the transaction open, for instance when a reader's lock outlasts
    // the busy timeout. The failure already holds the reason before the rollback runs.
    if (execute(history, "COMMIT", failure)) return true;
    roll_back_history_write(history);
    return false;
}

void roll_back_history_write(HistoryDatabase& history) {
    // SQLite rolls back by itself after some errors, such as a full disk, and a second ROLLBACK
    // would then fail. Autocommit being on shows that no transaction is left. The result is
    // ignored so that the caller's first failure stands.
    if (!sqlite3_get_autocommit(history.connection)) {
        sqlite3_exec(history.connection, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

bool read_history_schema_version(HistoryDatabase& history, long long& version, HistoryFailure& failure) {
    SchemaState state{};
    if (!read_checked_schema_state(history, state, failure)) return false;
    version = state.version;
    return true;
}

bool read_history_state(HistoryDatabase& history, HistoryState& state, HistoryFailure& failure) {
    state = HistoryState{0, 0, -1};
    if (!read_history_schema_version(history, state.version, failure)) return false;
    if (state.version == 0) return true;
    if (!query_integer(history, "SELECT count(*) FROM snapshots", state.nights, failure)) return false;
    return state.version < 2 ||
           query_integer(history, "SELECT count(DISTINCT season_start) FROM snapshots", state.seasons, failure);
}

bool check_history_schema(HistoryDatabase& history, HistoryFailure& failure) {
    SchemaState state{};
    if (!read_history_schema_version(history, state.version, failure)) return false;
    // Tested before the older-schema case, because 0 is also below the current version and would
    // get the wrong words.
    if (state.version == 0) return history_failed_with(failure, "it holds no night yet");
    if (state.version < kHistorySchemaVersion) {
        char words[kHistoryReasonCapacity];
        std::snprintf(words, sizeof words, "its schema %lld is older than this Quiven's %d: the next run upgrades it",
                      state.version, kHistorySchemaVersion);
        return history_failed_with(failure, words);
    }
    return true;
}

}  // namespace quiven
