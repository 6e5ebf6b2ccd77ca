// quiven_fault_injection: the program with a failing bulletin write armed from the
// environment, for the end-to-end fault tests. The shipped program reads no environment.
//
//   QUIVEN_FAULT=write:N        the N-th low-level bulletin write of the run fails (ENOSPC)
//   QUIVEN_FAULT=close          the first bulletin close fails (EIO)
//   QUIVEN_FAULT=write:N,close  both
#include <cstdlib>
#include <cstring>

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

}  // namespace

int main() {
    arm_fault_from_environment();
    quiven::screen_start();
    const int status = quiven::run_quiven(quiven::the_run, quiven::process_console());
    quiven::end_process_after_run(status, quiven::the_run);
}
