// "quiven history": a node's or an empire's figures over the nights the history holds, as
// text or CSV on standard output. It reads the history as a run would find it, and writes
// nothing.
#pragma once

namespace quiven {

extern const char kHistoryUsageText[];

// argv[0] is "history". Ends the process: 0 when nights were shown, 1 when the history could
// not be read or holds none of them, 2 for arguments not understood.
[[noreturn]] void carry_out_history_command(int argc, char** argv);

}  // namespace quiven
