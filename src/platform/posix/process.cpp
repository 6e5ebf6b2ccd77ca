/*
 * Gives the program its clock, pauses, signal holding, standard error lines and exit on POSIX. The
 * signals that end a run are listed once, in add_run_ending_signals; hold_ending_signals blocks
 * that set and saves the former mask, which release_ending_signals puts back.
 */
#include "platform/process.h"
#include "platform/posix/run_ending_signals.h"
#include "platform/process_adapter.h"
#include "platform/shown_text.h"

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace quiven {

LocalClockTime local_clock_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalClockTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
}

int change_directory(const char* path) { return chdir(path) == 0 ? 0 : errno; }

// Returns 0 when the pause is over, or the milliseconds left when a signal cut it short. With
// 200000100 nanoseconds left it returns 201.
int sleep_milliseconds(int milliseconds) {
    timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    if (nanosleep(&remaining, &remaining) == 0 || errno != EINTR) return 0;
    // Rounded up, so that an interrupted pause never reads as over.
    const long long left =
        (static_cast<long long>(remaining.tv_sec) * 1000000000LL + remaining.tv_nsec + 999999) / 1000000;
    // At least 1 after an interruption, since 0 would mean the pause ran to its end.
    return left > 0 ? static_cast<int>(left) : 1;
}

// Adds to the set without emptying it, so the caller must call sigemptyset first.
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
    // The real-time range is walked at run time, since SIGRTMIN need not be a compile-time
    // constant.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) sigaddset(&signals, signal_number);
}

namespace {
sigset_t g_mask_before_hold;
}  // namespace

// Holds do not nest: a second one before the release would save a mask that already blocks these
// signals.
void hold_ending_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    add_run_ending_signals(ending);
    sigprocmask(SIG_BLOCK, &ending, &g_mask_before_hold);
}

void release_ending_signals() { sigprocmask(SIG_SETMASK, &g_mask_before_hold, nullptr); }

bool standard_error_is_a_terminal() { return isatty(STDERR_FILENO) == 1; }

void write_standard_error_line(const char* first, const char* second, const char* third, const char* fourth) {
    // A bulletin's name comes from RESOURCE.DAT: it must not drive the sysop's terminal, and a
    // log of UTF-8 stays UTF-8.
    char line[1024];
    std::size_t length = 0;
    // Null parts are skipped; length carries over, so each part lands right after the one before.
    for (const char* part : {first, second, third, fourth}) {
        if (part) length = append_shown_text(part, line, sizeof line, length);
    }
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

const char* system_error_text(int error_number) { return std::strerror(error_number); }

// std::exit does not run the destructors of local objects, so the temporary file is removed
// explicitly first.
void exit_process(int status) {
    remove_temporary_file_now();
    std::exit(status);
}

}  // namespace quiven
