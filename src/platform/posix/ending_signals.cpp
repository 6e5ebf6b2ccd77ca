/*
 * Keeps the signals that end a run waiting while a step that must not be cut in half is done, then
 * restores the mask found before. Each hold needs its release, and holds cannot nest, because one
 * global keeps the saved mask.
 */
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
    sigprocmask(SIG_BLOCK, &ending, &g_mask_before_hold);
}

void release_ending_signals() { sigprocmask(SIG_SETMASK, &g_mask_before_hold, nullptr); }

}  // namespace quiven
