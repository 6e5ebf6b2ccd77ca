// "quiven history": a node's or an empire's figures over the nights the history holds, as
// text or CSV on standard output. It reads the history as a run would find it, and writes
// nothing.
#pragma once

#include <cstddef>

#include "history/history_database.h"

namespace quiven {

extern const char kHistoryUsageText[];

// Where a listing goes, piece by piece; false when a write failed.
using HistoryOutput = bool (*)(const char* bytes, std::size_t length);

// Writes through write, as the command shows them, the nights of the empire of that name (on
// node only, unless node is 0) or, with no empire, of the node; nights is how many. False with
// the failure when the history could not be read.
bool show_history_nights(HistoryDatabase& history, const char* empire, int node, bool csv, HistoryOutput write,
                         int& nights, HistoryFailure& failure);

// argv[0] is "history". Ends the process: 0 when nights were shown, 1 when the history could
// not be read or holds none of them, 2 for arguments not understood.
[[noreturn]] void carry_out_history_command(int argc, char** argv);

}  // namespace quiven
