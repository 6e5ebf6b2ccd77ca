// The POSIX signals that end a run, shared by the terminal's handlers and the temporary
// file's guard.
#pragma once

#include <csignal>

namespace quiven {

// Adds the signals whose default action ends the process from outside (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGALRM, the user, timer and real-time signals...): on each the run puts the
// terminal right and removes its temporary file before it dies. SIGPIPE is not one of them:
// the run ignores it, so that a closed pipe is a write error the run reports.
void add_run_ending_signals(sigset_t& signals);

// Signals that report a fault of the run itself, which another process can also send with kill.
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

}  // namespace quiven
