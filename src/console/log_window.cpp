/*
 * Writes the run's log at the cursor of whichever window is current, so the log window must be
 * entered first. A pass is its heading, its node lines and then end_pass_log. Each writer sets its
 * own foreground before its text and leaves the background alone.
 */
#include "console/log_window.h"

#include "console/console_colours.h"
#include "console/program_version.h"

namespace quiven {

void write_pass_heading(Console& console, const char* pass_name) {
    console_set_foreground(console, kYellow);
    console_printf(console, " Processing %s File Lists...\r\n\n", pass_name);
}

void write_node_log_line(Console& console, int entry, const char* name, bool first_node, bool tagged) {
    // A node line ends without a break; the next one or end_pass_log supplies it.
    if (!first_node) console_write(console, "\r\n");
    console_set_foreground(console, kLightGrey);
    console_write(console, " <");
    console_set_foreground(console, kLightMagenta);
    console_printf(console, "%3d", entry + 1);
    console_set_foreground(console, kLightGrey);
    console_write(console, "> ");
    console_set_foreground(console, kWhite);
    console_write(console, name);
    if (tagged) {
        console_set_foreground(console, kLightRed);
        console_write(console, "  <-- Wimps!");
    }
}

void end_pass_log(Console& console) { console_write(console, "\r\n\n"); }

void write_standings_log_line(Console& console, const char* name, bool blank_line_after) {
    console_set_foreground(console, kLightCyan);
    console_printf(console, " Standings: %s\r\n", name);
    // The cursor is already at the row's start, so a bare line feed is enough.
    if (blank_line_after) console_write(console, "\n");
}

void write_run_complete(Console& console) {
    console_set_foreground(console, kYellow);
    console_printf(console, " Quiven v%s run complete...", kProgramVersion);
}

}  // namespace quiven
