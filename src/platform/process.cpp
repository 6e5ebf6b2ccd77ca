#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "platform/screen.h"

namespace quiven {
namespace {

bool g_date_fixed = false;
CalendarDate g_fixed_date{};
bool g_instant_pauses = false;
long g_pause_count = 0;
bool g_exit_trap = false;

// Read by the signal handlers too, so it is a plain array and a flag.
char g_temporary_path[4096];
volatile std::sig_atomic_t g_temporary_registered = 0;

}  // namespace

CalendarDate local_date() {
    if (g_date_fixed) return g_fixed_date;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{static_cast<std::uint16_t>(local.tm_year + 1900),
                        static_cast<std::uint8_t>(local.tm_mon + 1),
                        static_cast<std::uint8_t>(local.tm_mday)};
}

void set_local_date_for_tests(const CalendarDate* date) {
    g_date_fixed = date != nullptr;
    if (date) g_fixed_date = *date;
}

void pause_milliseconds(int milliseconds) {
    ++g_pause_count;
    screen_refresh_now();
    if (g_instant_pauses || milliseconds <= 0) return;
    timespec remaining{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal that breaks the sleep may have asked for a repaint (a run continued after a stop).
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) screen_refresh();
}

void set_instant_pauses_for_tests(bool instant) { g_instant_pauses = instant; }
long pause_count() { return g_pause_count; }

void register_temporary_file(const char* path) {
    g_temporary_registered = 0;
    // A name cut to fit would be another file's name, and removing that is worse than
    // leaving a temporary file behind.
    const int length = std::snprintf(g_temporary_path, sizeof g_temporary_path, "%s", path);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof g_temporary_path) return;
    g_temporary_registered = 1;
}

void forget_temporary_file() { g_temporary_registered = 0; }

// Async-signal-safe: the screen's signal handler calls it before the process dies.
void remove_temporary_file_now() {
    if (g_temporary_registered) {
        unlink(g_temporary_path);
        g_temporary_registered = 0;
    }
}

void add_run_ending_signals(sigset_t& signals) {
    static const int kNamedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM,
                                        SIGPROF, SIGXCPU,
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

void exit_process(int status, const char* error_message) {
    if (g_exit_trap) throw ProcessExitTrapped{status};
    remove_temporary_file_now();
    // Before the dump, so that the line is there even when the dump cannot be written.
    if (error_message && (!screen_is_painting() || !isatty(STDERR_FILENO))) {
        // A bulletin's name comes from RESOURCE.DAT and must not drive the sysop's terminal.
        for (const char* byte = error_message; *byte; ++byte) {
            const unsigned char c = static_cast<unsigned char>(*byte);
            std::fputc(c < 32 || c == 127 ? '?' : c, stderr);
        }
        std::fputc('\n', stderr);
    }
    screen_finish();
    if (const int error = screen_output_error()) {
        std::fprintf(stderr, "quiven: write error: %s\n", std::strerror(error));
        status = 1;
    }
    std::exit(status);
}

void set_exit_trap_for_tests(bool trap) { g_exit_trap = trap; }

}  // namespace quiven
