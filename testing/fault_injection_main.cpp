// quiven_fault_injection: the program with a failing bulletin write armed from the
// environment, for the end-to-end fault tests. The shipped program reads no environment.
//
//   QUIVEN_FAULT=write:N        the N-th low-level bulletin write of the run fails (ENOSPC)
//   QUIVEN_FAULT=close          the first bulletin close fails (EIO)
//   QUIVEN_FAULT=write:N,close  both
//   QUIVEN_INPUT_FAULT=NAME:N:E the N-th low-level read of the input NAME (as the run opens it,
//                               "DATA\PLANET.BRE") fails with error number E
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/input_fault.h"
#include "platform/output_fault.h"
#include "platform/screen.h"
#include "run/process_end.h"
#include "run/run_driver.h"
#include "run/run_state.h"

namespace {

void arm_fault_from_environment() {
    const char* fault = std::getenv("QUIVEN_FAULT");
    if (!fault) return;
    int failing_write = 0;
    if (const char* write = std::strstr(fault, "write:")) failing_write = std::atoi(write + 6);
    quiven::set_output_fault_for_tests(failing_write, std::strstr(fault, "close") != nullptr);
}

void arm_input_fault_from_environment() {
    const char* fault = std::getenv("QUIVEN_INPUT_FAULT");
    if (!fault) return;
    const char* name_end = std::strchr(fault, ':');
    if (!name_end) return;
    char name[256];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(name_end - fault), fault);
    const char* error = std::strchr(name_end + 1, ':');
    quiven::set_input_fault_for_tests(name, std::atoi(name_end + 1), error ? std::atoi(error + 1) : 0);
}

}  // namespace

int main() {
    arm_fault_from_environment();
    arm_input_fault_from_environment();
    quiven::screen_start();
    const int status = quiven::run_quiven(quiven::the_run, quiven::process_console());
    quiven::end_process_after_run(status, quiven::the_run);
}
