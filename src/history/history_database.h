// The league's history: a SQLite database of one snapshot of the league per date. Opening it
// checks its path as a bulletin's is checked, brings an older schema up to this one and
// refuses a newer one; every failure comes with SQLite's words for it.
#pragma once

#include <cstddef>

#include "platform/history_file.h"

struct sqlite3;

namespace quiven {

// The schema this program reads and writes (PRAGMA user_version).
constexpr int kHistorySchemaVersion = 2;
// PRAGMA application_id of a Quiven history: "QVNH".
constexpr int kHistoryApplicationId = 0x51564E48;
// How long a history another run holds locked is waited for.
constexpr int kHistoryBusyMilliseconds = 5000;

constexpr std::size_t kHistoryReasonCapacity = 160;

// Why the history could not be used: an error number (or a reason of failure_reason.h) when
// its path was refused, or else SQLite's words.
struct HistoryFailure {
    int error_number;
    char reason[kHistoryReasonCapacity];  // empty when error_number says it
};

struct HistoryDatabase {
    sqlite3* connection;  // nullptr when closed
    HistoryPath path;
    long long work_steps;  // the progress handler's count, which bounds the connection's work
};

// Opens the history named by the DOS name. To write, a missing one is created, and the schema
// is made or brought up to date at the first write; to read, it must exist, and queries may
// not write (but a killed run's hot journal is rolled back). Either way SQLite runs in
// defensive mode, trusting nothing in the schema, with no triggers or views, its work bounded,
// and the schema is checked to be exactly its version's before anything else is read. False
// with the failure when it cannot be used.
bool open_history(const char* dos_name, HistoryAccess access, HistoryDatabase& history, HistoryFailure& failure);
void close_history(HistoryDatabase& history);

// Takes the write lock (waiting up to kHistoryBusyMilliseconds for another run's) and brings
// the schema to kHistorySchemaVersion, refusing a newer one or a database that is not a
// history. The transaction is left open for the caller's writes.
bool begin_history_write(HistoryDatabase& history, HistoryFailure& failure);
bool commit_history_write(HistoryDatabase& history, HistoryFailure& failure);
void roll_back_history_write(HistoryDatabase& history);

// The history's schema version (0: an empty file, no night stored yet); false for a database
// that is not a history, one of a newer schema, or one whose schema is not exactly its version's.
bool read_history_schema_version(HistoryDatabase& history, long long& version, HistoryFailure& failure);

// Checks, on a history opened to read, that it is one this program can read.
bool check_history_schema(HistoryDatabase& history, HistoryFailure& failure);

// What a history holds: its schema, its nights and its seasons (a schema-1 history keeps no
// seasons: -1). The version is read first, so that another database is refused as a run
// would refuse it.
struct HistoryState {
    long long version;  // 0: an empty file, no night stored yet
    long long nights;
    long long seasons;
};
bool read_history_state(HistoryDatabase& history, HistoryState& state, HistoryFailure& failure);

// The current schema's statements, as a new history is given them, and schema 1's, as its
// histories hold it.
extern const char kHistorySchema[];
extern const char kHistorySchema1[];

// Runs statements that return no row; false with SQLite's words.
bool execute(HistoryDatabase& history, const char* statements, HistoryFailure& failure);

// Rewrites a schema-1 history in the current schema, every night kept (history_upgrade.cpp),
// inside the caller's write transaction.
bool upgrade_history_from_schema_1(HistoryDatabase& history, HistoryFailure& failure);

// Keeps SQLite's words for the connection's last error as the failure; returns false.
bool history_failed(HistoryDatabase& history, HistoryFailure& failure);
// Keeps the words as the failure; returns false.
bool history_failed_with(HistoryFailure& failure, const char* words);

}  // namespace quiven
