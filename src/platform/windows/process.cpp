// Process-level services on Windows: the local date, pauses, exit and the temporary file
// that an interrupted run removes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/process.h"
#include "platform/screen.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

bool g_date_fixed = false;
CalendarDate g_fixed_date{};
bool g_instant_pauses = false;
long g_pause_count = 0;
bool g_exit_trap = false;

// Removed by the console control handler too, which runs on a thread of its own.
wchar_t g_temporary_path[4096];
volatile LONG g_temporary_registered = 0;

bool standard_error_is_a_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace

CalendarDate local_date() {
    if (g_date_fixed) return g_fixed_date;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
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
    Sleep(static_cast<DWORD>(milliseconds));
}

void set_instant_pauses_for_tests(bool instant) { g_instant_pauses = instant; }
long pause_count() { return g_pause_count; }

void register_temporary_file(const char* path) {
    InterlockedExchange(&g_temporary_registered, 0);
    // A name cut to fit would be another file's name, and removing that is worse than
    // leaving a temporary file behind.
    if (!wide_path_from_dos_bytes(path, g_temporary_path, sizeof g_temporary_path / sizeof g_temporary_path[0])) return;
    InterlockedExchange(&g_temporary_registered, 1);
}

void forget_temporary_file() { InterlockedExchange(&g_temporary_registered, 0); }

void remove_temporary_file_now() {
    if (InterlockedExchange(&g_temporary_registered, 0)) DeleteFileW(g_temporary_path);
}

void exit_process(int status, const char* error_message) {
    if (g_exit_trap) throw ProcessExitTrapped{status};
    remove_temporary_file_now();
    const bool painting = screen_is_painting();
    screen_finish();
    if (error_message && (!painting || !standard_error_is_a_console())) {
        // One line ended by "\n" as on Linux: a log collects the same bytes on either system.
        std::fflush(stderr);
        DWORD written = 0;
        const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
        WriteFile(error, error_message, static_cast<DWORD>(std::strlen(error_message)), &written, nullptr);
        WriteFile(error, "\n", 1, &written, nullptr);
    }
    std::exit(status);
}

void set_exit_trap_for_tests(bool trap) { g_exit_trap = trap; }

}  // namespace quiven
