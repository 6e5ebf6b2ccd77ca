// The whole run, from a cleared screen to the exit status.
#pragma once

#include "console/status_screen.h"
#include "platform/console_model.h"
#include "run/run_outputs.h"
#include "run/run_state.h"

namespace quiven {

// The whole run: prepare_run, run_passes and the completion line. Returns the exit status: 0
// after a complete run, 1 after the first fatal condition, whose error box is then on the
// console and whose message is in run.progress.failure.message.
int run_quiven(RunState& run, Console& console);

// Clears the screen, reads every input, paints the status screen and refuses an output over an
// input, another output or the log. 0 when the passes may start; otherwise the exit status of the
// failed run.
int prepare_run(RunState& run, Console& console);

// The outputs of the run's order that allocate nothing, up to the first that may: the ANSI
// bulletin, the TEXT one and the web page (unless the run keeps a history, which the page
// waits for), the gauge running once across the run. False after a fatal condition.
bool run_passes(RunState& run, Console& console);

// One output, written by its row's writer; the error box when it fails. False then.
bool run_output(RunState& run, Console& console, Output output);
// The error box and the log line's words for an output that failed. False.
bool report_output_failure(RunState& run, Console& console, Output output, const WriteResult& result);

// Tonight's league into the history, once the bulletins are in place, and the movement since
// the latest earlier night and (for the page) each node's trend looked up. May allocate.
bool run_history_step(RunState& run, Console& console);

// The web page, after both bulletins; with a history after run_history_step, with its
// standings and charts when the step looked them up. Allocates nothing.
bool run_html_pass(RunState& run, Console& console);

// The marks the Parameters panel lights for these settings.
ParameterMarks parameter_marks(const RunSettings& settings);

}  // namespace quiven
