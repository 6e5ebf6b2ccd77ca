// Quiven: score bulletins for the boards of an inter-BBS empire league.
#include <cstring>

#include "platform/command_line.h"
#include "platform/screen.h"
#include "run/command_line_actions.h"
#include "run/history_command.h"
#include "run/process_end.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "run/setup_check.h"

int main(int argc, char** argv) {
    quiven::take_program_arguments(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "history") == 0) quiven::carry_out_history_command(argc - 1, argv + 1);
    const quiven::CommandLine line = quiven::read_command_line(argc, argv);
    quiven::carry_out_command_line(line);
    // The check prepares a run on a console it never shows.
    const bool check = line.request == quiven::CommandLineRequest::check;
    quiven::screen_start(line.quiet || check);
    if (check) quiven::carry_out_setup_check(quiven::the_run, quiven::process_console());
    const int status = quiven::run_quiven(quiven::the_run, quiven::process_console());
    quiven::end_process_after_run(status, quiven::the_run);
}
