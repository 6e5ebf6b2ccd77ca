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
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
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

namespace {
// The signals whose handler ends the run and removes the temporary file.
constexpr int kRunEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
sigset_t g_mask_before_hold;
}  // namespace

void hold_ending_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : kRunEndingSignals) sigaddset(&ending, signal_number);
    sigprocmask(SIG_BLOCK, &ending, &g_mask_before_hold);
}

void release_ending_signals() { sigprocmask(SIG_SETMASK, &g_mask_before_hold, nullptr); }

void exit_process(int status, const char* error_message) {
    if (g_exit_trap) throw ProcessExitTrapped{status};
    remove_temporary_file_now();
    const bool painting = screen_is_painting();
    screen_finish();
    if (error_message && (!painting || !isatty(STDERR_FILENO))) {
        std::fprintf(stderr, "%s\n", error_message);
    }
    std::exit(status);
}

void set_exit_trap_for_tests(bool trap) { g_exit_trap = trap; }

}  // namespace quiven
