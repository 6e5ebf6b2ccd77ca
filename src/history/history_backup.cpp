#include "history/history_backup.h"

#include <sqlite3.h>

namespace quiven {
namespace {

// Another connection's commit can hold the history for a moment between the steps' waits.
constexpr int kRetryMilliseconds = 50;

bool copy_pages(HistoryDatabase& history, HistoryDatabase& copy, HistoryFailure& failure) {
    sqlite3_backup* backup = sqlite3_backup_init(copy.connection, "main", history.connection, "main");
    if (!backup) return history_failed(copy, failure);
    // Every page in one step: the whole copy is made under one read lock of the history.
    int step = SQLITE_OK;
    for (int waited = 0; waited <= kHistoryBusyMilliseconds; waited += kRetryMilliseconds) {
        step = sqlite3_backup_step(backup, -1);
        if (step != SQLITE_BUSY && step != SQLITE_LOCKED) break;
        sqlite3_sleep(kRetryMilliseconds);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (step == SQLITE_DONE && finished == SQLITE_OK) return true;
    // The step's failure is the copy's connection's, with SQLite's words ("database is locked").
    return history_failed(copy, failure);
}

}  // namespace

bool back_up_history(HistoryDatabase& history, const char* dos_name, bool& exists, HistoryFailure& failure) {
    exists = false;
    HistoryDatabase copy{};
    if (!open_history(dos_name, HistoryAccess::read_write, copy, failure)) return false;
    // A file of no page is the one the open made; any other was there before it.
    sqlite3_stmt* pages = nullptr;
    bool empty = false;
    if (sqlite3_prepare_v2(copy.connection, "PRAGMA page_count", -1, &pages, nullptr) == SQLITE_OK &&
        sqlite3_step(pages) == SQLITE_ROW) {
        empty = sqlite3_column_int64(pages, 0) == 0;
        exists = !empty;
    } else {
        history_failed(copy, failure);
    }
    sqlite3_finalize(pages);
    if (exists) history_failed_with(failure, "it exists");
    const bool copied = empty && copy_pages(history, copy, failure);
    if (!copied && empty) {
        // The file is the copy's own: removed through the directory its path check holds.
        sqlite3_close(copy.connection);
        copy.connection = nullptr;
        if (sqlite3_vfs* vfs = sqlite3_vfs_find(history_vfs_name())) vfs->xDelete(vfs, copy.path.sqlite_name, 1);
    }
    close_history(copy);
    return copied;
}

}  // namespace quiven
