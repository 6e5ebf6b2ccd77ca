// The league history's database file, as the operating system gives it to SQLite: its path is
// checked the way a bulletin's is before SQLite sees it, and SQLite then opens it, and its
// journal beside it, through the directory the check held open, by a file system layer (a
// vfs) over SQLite's own that asks the output fault seam before every write and flush.
#pragma once

#include <cstddef>

#include "platform/dos_file.h"

namespace quiven {

// A checked history file: the name SQLite is to open it by, through the held directory.
struct HistoryPath {
    int directory;  // POSIX: held open until release_history_path; -1 when none is held
    char sqlite_name[kPathCapacity];
};

enum class HistoryAccess { read_only, read_write };

// Resolves the DOS name and walks it as a bulletin's path is walked (POSIX: links judged by
// their owner; Windows: the full path as Windows resolves it): 0, or the error number (or a reason of failure_reason.h)
// of what refused it. An existing history must be a regular file (and writable, to write); its directory must take new
// files to write (the journal), and a journal already there must be a regular file. A history that does not exist is no
// fault to write (SQLite creates it), ENOENT to read. POSIX: a history or journal others can write is refused, others'
// bits of a history the run's user owns are taken away when it writes, the history's files are made 0600, and each
// of them is refused at every open SQLite makes when it is not a regular file.
int check_history_path(const char* dos_name, HistoryAccess access, HistoryPath& path);
void release_history_path(HistoryPath& path);

// The name of the vfs that opens checked histories (registered at the first call; nullptr
// when SQLite refused it). It takes names only from check_history_path.
const char* history_vfs_name();

}  // namespace quiven
