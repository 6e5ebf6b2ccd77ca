// A copy of the history, for the sysop to keep: SQLite's online backup, page for page, with the
// schema's version and the application id that a history restored from it needs.
#pragma once

#include "history/history_database.h"

namespace quiven {

// Copies the history, opened to read, into a new file of the DOS name, its path checked as the
// history's is. The copy is one read of the history, so it is whole and consistent whatever a
// run writes meanwhile: a run's commit is waited for (up to kHistoryBusyMilliseconds). A file
// already there, even one that appears while the copy is opened, is refused and left as it was;
// a copy that fails is removed. exists is set when the file was refused for being there.
bool back_up_history(HistoryDatabase& history, const char* dos_name, bool& exists, HistoryFailure& failure);

}  // namespace quiven
