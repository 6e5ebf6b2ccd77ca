#include "platform/ending_signals.h"
#include "platform/posix/ending_signals.h"

#include <csignal>

namespace quiven {

void add_run_ending_signals(sigset_t& signals) {
    static const int kNamedSignals[] = {
        SIGHUP,    SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
        SIGPOLL,
#endif
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
    };
    for (const int signal_number : kNamedSignals) sigaddset(&signals, signal_number);
    // SIGRTMIN and SIGRTMAX may be function calls, so this range is walked at run time.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) sigaddset(&signals, signal_number);
}

namespace {
sigset_t g_mask_before_hold;
}  // namespace

void hold_ending_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    add_run_ending_signals(ending);
    // A crash signal sent by another process waits too, or one sent between a temporary file's
    // creation and its registration would leave the file behind. A real fault while held still
    // ends the run at once (the kernel does not hold it back).
    for (const int signal_number : kCrashSignals) sigaddset(&ending, signal_number);
    sigprocmask(SIG_BLOCK, &ending, &g_mask_before_hold);
}

void release_ending_signals() { sigprocmask(SIG_SETMASK, &g_mask_before_hold, nullptr); }

}  // namespace quiven
