// "quiven history": a node's or an empire's figures over the nights the history holds, the
// latest night's nodes and empires or the seasons, as text or CSV on standard output; or a
// backup of the history. It reads the history as a run would find it, and writes nothing but
// the backup.
#pragma once

namespace quiven {

extern const char kHistoryUsageText[];

// argv[0] is "history". Ends the process: 0 when nights were shown or the backup made, 1 when the
// history could not be read or holds none of them, or the backup could not be written, 2 for
// arguments not understood.
[[noreturn]] void carry_out_history_command(int argc, char** argv);

}  // namespace quiven
