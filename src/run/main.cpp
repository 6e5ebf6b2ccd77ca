// Quiven: score bulletins for the boards of an inter-BBS empire league.
#include "platform/screen.h"
#include "run/process_end.h"
#include "run/run_driver.h"
#include "run/run_state.h"

int main() {
    quiven::screen_start();
    const int status = quiven::run_quiven(quiven::the_run, quiven::process_console());
    quiven::end_process_after_run(status, quiven::the_run.failure_message);
}
