// Process-level services on Windows: the local date, pauses, exit and the temporary file
// that an interrupted run removes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "platform/process.h"
#include "platform/process_adapter.h"
#include "platform/shown_text.h"
#include "platform/windows/interrupted_run.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

// Removed by the console control handler too, which runs on a thread of its own; the lock
// keeps the handler out while a file and its registration come and go together.
wchar_t g_temporary_path[4096];
volatile LONG g_temporary_registered = 0;
SRWLOCK g_hold_lock = SRWLOCK_INIT;

bool standard_error_is_a_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace

LocalClockTime local_clock_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return LocalClockTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// The argument as the C library's main got it, in the ANSI code page.
int change_directory(const char* path) { return SetCurrentDirectoryA(path) ? 0 : static_cast<int>(GetLastError()); }

// Nothing breaks a Sleep: the console's control handler runs on a thread of its own.
int sleep_milliseconds(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
    return 0;
}

void register_temporary_file(const char* path) {
    InterlockedExchange(&g_temporary_registered, 0);
    // The path as the output file keeps it, UTF-8 of the full path. A name cut to fit would be
    // another file's name, and removing that is worse than leaving a temporary file behind.
    if (!wide_path_from_utf8(path, g_temporary_path, sizeof g_temporary_path / sizeof g_temporary_path[0])) return;
    InterlockedExchange(&g_temporary_registered, 1);
}

void forget_temporary_file() { InterlockedExchange(&g_temporary_registered, 0); }

bool temporary_file_still_registered() { return g_temporary_registered != 0; }

void remove_temporary_file_now() {
    AcquireSRWLockExclusive(&g_hold_lock);
    if (InterlockedExchange(&g_temporary_registered, 0)) DeleteFileW(g_temporary_path);
    ReleaseSRWLockExclusive(&g_hold_lock);
}

namespace {

[[noreturn]] void terminate_process(DWORD status) {
    TerminateProcess(GetCurrentProcess(), status);
    for (;;) Sleep(INFINITE);
}

void (*g_interrupted_ending)(DWORD status) = nullptr;

}  // namespace

void end_process_interrupted() {
    // Not released: the run's thread waits here at its next file step until the process ends,
    // so it never renames the removed file into place.
    AcquireSRWLockExclusive(&g_hold_lock);
    if (InterlockedExchange(&g_temporary_registered, 0)) DeleteFileW(g_temporary_path);
    if (!g_interrupted_ending) terminate_process(STATUS_CONTROL_C_EXIT);
    g_interrupted_ending(STATUS_CONTROL_C_EXIT);
    ReleaseSRWLockExclusive(&g_hold_lock);
}

void set_interrupted_ending_for_tests(void (*end)(DWORD status)) { g_interrupted_ending = end; }

void hold_ending_signals() { AcquireSRWLockExclusive(&g_hold_lock); }
void release_ending_signals() { ReleaseSRWLockExclusive(&g_hold_lock); }

namespace {

// Raw bytes, "\n" not made "\r\n": a log collects the same bytes on either system.
void write_to_standard_error(const char* bytes, std::size_t length) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace

bool standard_error_is_a_terminal() { return standard_error_is_a_console(); }

void write_standard_error_line(const char* first, const char* second, const char* third, const char* fourth) {
    // A bulletin's name comes from RESOURCE.DAT: it must not drive the sysop's console, and a
    // log of UTF-8 stays UTF-8.
    char line[1024];
    std::size_t length = 0;
    for (const char* part : {first, second, third, fourth}) {
        if (part) length = append_shown_text(part, line, sizeof line - 1, length);
    }
    line[length++] = '\n';
    std::fflush(stderr);
    write_to_standard_error(line, length);
}

// Windows' own words for a GetLastError code, in UTF-8 without the line end they come with.
const char* system_error_text(int error_number) {
    static char text[512];
    wchar_t wide[256];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error_number), 0, wide, sizeof wide / sizeof wide[0], nullptr);
    while (length > 0 && (wide[length - 1] == L'\n' || wide[length - 1] == L'\r' || wide[length - 1] == L' ')) --length;
    const int bytes = length > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text,
                                                       static_cast<int>(sizeof text) - 1, nullptr, nullptr)
                                 : 0;
    if (bytes <= 0) {
        std::snprintf(text, sizeof text, "Windows error %d", error_number);
        return text;
    }
    text[bytes] = '\0';
    return text;
}

void exit_process(int status) {
    remove_temporary_file_now();
    std::exit(status);
}

}  // namespace quiven
