/*
 * Ends the process when a console event interrupts the run. The handler, on a thread of its own,
 * first gives the console back, then takes the lock that the run's file steps take, deletes the
 * temporary file and terminates with that lock still held.
 */
#include "platform/windows/interrupted_run.h"

#include "platform/ending_signals.h"
#include "platform/windows/temporary_files.h"

namespace quiven {
namespace {

[[noreturn]] void terminate_process(DWORD status) {
    TerminateProcess(GetCurrentProcess(), status);
    // Keeps the noreturn promise should the call above come back: the caller would otherwise go on
    // to call a null g_interrupted_ending.
    for (;;) Sleep(INFINITE);
}

void (*g_interrupted_ending)(DWORD status) = nullptr;
void (*volatile g_give_console_back)(const char* event_name) = nullptr;

}  // namespace

void install_interrupted_run_handler(void (*give_console_back)(const char* event_name)) {
    const bool first = g_give_console_back == nullptr;
    g_give_console_back = give_console_back;
    // Windows keeps a handler added twice as two entries, so a later call only swaps the pointer.
    if (first) SetConsoleCtrlHandler(end_interrupted_run, TRUE);
}

BOOL WINAPI end_interrupted_run(DWORD event) {
    const char* name = event == CTRL_C_EVENT       ? "Ctrl-C"
                       : event == CTRL_BREAK_EVENT ? "Ctrl-Break"
                       : event == CTRL_CLOSE_EVENT ? "closing the window"
                                                   : nullptr;
    if (!name) return FALSE;
    if (const auto give_console_back = g_give_console_back) give_console_back(name);
    end_process_interrupted();
    return TRUE;
}

void end_process_interrupted() {
    // Not released: the run's thread waits here at its next file step until the process ends,
    // so it never renames the removed file into place.
    hold_ending_signals();
    remove_temporary_file_while_held();
    if (!g_interrupted_ending) terminate_process(STATUS_CONTROL_C_EXIT);
    g_interrupted_ending(STATUS_CONTROL_C_EXIT);
    release_ending_signals();
}

void set_interrupted_ending_for_tests(void (*end)(DWORD status)) { g_interrupted_ending = end; }

}  // namespace quiven
