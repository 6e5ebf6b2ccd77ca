// What the run writes into the log window while it goes: each pass's heading, a line per
// node, the pass's end and the completion line.
#pragma once

#include "platform/console_model.h"

namespace quiven {

// " Processing ANSI File Lists..." (pass_name "ANSI" or "TEXT") in yellow, then a blank line.
void write_pass_heading(Console& console, const char* pass_name);

// " <  7> Name" for node table entry `entry` (node number entry + 1), with the line break before every
// node but the first, and "  <-- Wimps!" in light red after a tagged name.
void write_node_log_line(Console& console, int entry, const char* name, bool first_node, bool tagged);

// Ends the pass's last node line and leaves a blank line after it.
void end_pass_log(Console& console);

// " Standings: NAME" in light cyan and a line break, for each standings
// bulletin after the passes; blank_line_after for the last.
void write_standings_log_line(Console& console, const char* name, bool blank_line_after);

// " Quiven vX run complete..." in yellow, where the next pass's heading would go.
void write_run_complete(Console& console);

}  // namespace quiven
