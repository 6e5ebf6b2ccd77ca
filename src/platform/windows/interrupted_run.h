// The end of a run that a console control event interrupts (Ctrl-C, Ctrl-Break, closing the
// window): the console handed back, the half-written bulletin removed, the process ended as
// Windows ends a program on Ctrl-C.
#pragma once

#include <windows.h>

namespace quiven {

// Installs end_interrupted_run as the console's control handler (once; later calls only change
// the step). give_console_back runs first on the handler's thread with the event's name: the
// screen device's part, handed in so that this unit needs nothing of the screen's.
void install_interrupted_run_handler(void (*give_console_back)(const char* event_name));

// The console's control handler: takes Ctrl-C, Ctrl-Break and closing the window (TRUE, having
// ended the process), leaves every other event to the next handler (FALSE).
BOOL WINAPI end_interrupted_run(DWORD event);

// Removes the registered temporary file and ends the process with STATUS_CONTROL_C_EXIT. From
// then on the run's thread is held out of its file steps, so that no file is created or moved
// into place after the removal.
void end_process_interrupted();

// Tests: called instead of ending the process (nullptr: the real ending again). When it
// returns, end_process_interrupted returns too and the file steps are free again.
void set_interrupted_ending_for_tests(void (*end)(DWORD status));

}  // namespace quiven
