#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "platform/output_fault.h"
#include "platform/screen.h"

namespace quiven {
namespace {

// Counted down by every low-level write; 0 means no fault is armed.
int g_writes_until_fault = 0;
bool g_close_fault = false;
bool g_file_sync_fault = false;
bool g_directory_sync_fault = false;
OutputStop g_stop = OutputStop::none;

bool take(bool& armed) {
    const bool fires = armed;
    armed = false;
    return fires;
}

}  // namespace

// Armed with 3, the count goes to 2, 1 and 0, and the third write fails; at 0 the first test stops
// further counting.
bool output_write_fails() { return g_writes_until_fault > 0 && --g_writes_until_fault == 0; }
bool output_close_fails() { return take(g_close_fault); }
bool output_file_sync_fails() { return take(g_file_sync_fault); }
bool output_directory_sync_fails() { return take(g_directory_sync_fault); }

void output_stop_point(OutputStop reached) {
    if (reached == OutputStop::none || reached != g_stop) return;
    g_stop = OutputStop::none;
    // The screen as the run has drawn it, painted before it stops: a test looks at the
    // terminal while the run is stopped.
    screen_refresh_now();
#ifdef SIGSTOP
    raise(SIGSTOP);
#else
    // No stop signal (Windows): the run says it has stopped and waits to be ended outright.
    std::fputs("quiven: stopped for the test\n", stderr);
    std::fflush(stderr);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
#endif
}

void set_output_fault_for_tests(int failing_write, bool failing_close) {
    g_writes_until_fault = failing_write > 0 ? failing_write : 0;
    g_close_fault = failing_close;
}

void set_output_sync_fault_for_tests(bool failing_file_sync, bool failing_directory_sync) {
    g_file_sync_fault = failing_file_sync;
    g_directory_sync_fault = failing_directory_sync;
}

void set_output_stop_for_tests(OutputStop stop) { g_stop = stop; }

}  // namespace quiven
