// The whole run, from a cleared screen to the exit status.
#pragma once

#include "bulletin/output_pass.h"
#include "platform/console_model.h"
#include "run/run_state.h"

namespace quiven {

// Runs the settings, the league, the status screen and every enabled output pass. Returns
// the exit status of a complete run; every fatal condition ends the process instead.
int run_quiven(RunState& run, Console& console);

// One output pass: open the bulletin, its index, every node's log line, section and gauge
// step in ascending node order, then close the bulletin.
void run_output_pass(RunState& run, Console& console, OutputPass pass);

// " <  7> Name" in the log window, with the line break before every node but the first.
void write_node_log_line(Console& console, int position, const char* name, bool first_node);

}  // namespace quiven
