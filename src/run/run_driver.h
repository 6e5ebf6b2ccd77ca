// The whole run, from a cleared screen to the exit status.
#pragma once

#include "bulletin/output_pass.h"
#include "console/status_screen.h"
#include "platform/console_model.h"
#include "run/run_state.h"

namespace quiven {

// Runs the settings, the league, the status screen and every enabled output pass. Returns
// the exit status: 0 after a complete run, 1 after the first fatal condition, whose error box
// is then on the console and whose message is in run.failure_message.
int run_quiven(RunState& run, Console& console);

// One output pass: open the bulletin, its index, every node's log line, section and gauge
// step in ascending node order, then close the bulletin. False after a fatal condition.
bool run_output_pass(RunState& run, Console& console, OutputPass pass);

// Paints the error box for message and keeps the message, and the error number of the system
// call that failed (0 for none), for the end of the process, with message_as_written (a file
// named as RESOURCE.DAT spells it; null when it is message) for standard error and the log
// line; returns the exit status of a failed run.
int fatal_error(RunState& run, Console& console, const char* message, bool clear_body, int error_number = 0,
                const char* message_as_written = nullptr);

// The marks the Parameters panel lights for these settings.
ParameterMarks parameter_marks(const RunSettings& settings);

}  // namespace quiven
