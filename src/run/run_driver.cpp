#include "run/run_driver.h"

#include <cstdio>

#include "bulletin/bulletin_document.h"
#include "bulletin/node_report.h"
#include "console/console_colours.h"
#include "console/console_services.h"
#include "console/fatal_error.h"
#include "console/program_version.h"
#include "console/progress_gauge.h"
#include "console/status_screen.h"
#include "league/node_list.h"
#include "platform/same_file.h"
#include "platform/screen.h"
#include "run/host_identity.h"
#include "run/settings_file.h"

namespace quiven {

void write_node_log_line(Console& console, int position, const char* name, bool first_node) {
    if (!first_node) console_write(console, "\r\n");
    console_set_foreground(console, kLightGrey);
    console_write(console, " <");
    console_set_foreground(console, kLightMagenta);
    console_printf(console, "%3d", position + 1);
    console_set_foreground(console, kLightGrey);
    console_write(console, "> ");
    console_set_foreground(console, kWhite);
    console_write(console, name);
    if (has_target_tag(name)) {
        console_set_foreground(console, kLightRed);
        console_write(console, "  <-- Wimps!");
    }
}

namespace {

const char* const kInputFiles[] = {"BRNODES.DAT", "DATA\\PLANET.BRE", "BBS.CFG", "RESOURCE.DAT"};

// A bulletin over an input would destroy the league's data or the run's settings.
void refuse_bulletin_over_input(bool output, const char* bulletin) {
    if (!output) return;
    for (const char* input : kInputFiles) {
        if (!names_same_file(bulletin, input)) continue;
        char message[128];
        std::snprintf(message, sizeof message, "Can't write %s over an input file", bulletin);
        fatal_error(message, false);
    }
}

}  // namespace

void run_output_pass(RunState& run, Console& console, OutputPass pass) {
    open_bulletin_file(run.bulletin_file, pass, run.settings);
    write_index_section(run.bulletin_file, pass, run.settings, run.nodes, run.counters.node_count);
    console_set_foreground(console, kYellow);
    console_write(console, pass == OutputPass::ansi ? " Processing ANSI File Lists...\r\n\n"
                                                    : " Processing TEXT File Lists...\r\n\n");
    run.current_pass = pass;
    const NodeReportContext context{run.settings, run.nodes,    run.planet_file,
                                    run.planet,   run.today,    run.slow_mode};
    bool first_node = true;
    for (int position = 0; position < kNodeTableSize; ++position) {
        const NodeRecord& node = run.nodes.entries[position];
        if (node.number == 0) continue;
        write_node_log_line(console, position, node.name, first_node);
        first_node = false;
        write_node_report(run.bulletin_file, pass, context, position, run.counters);
        advance_gauge(console, run.counters, run.settings);
        screen_refresh();
    }
    close_bulletin_file(run.bulletin_file, pass, run.settings);
    console_write(console, "\r\n\n");
}

int run_quiven(RunState& run, Console& console) {
    console_clear(console);
    run.counters.zero_recon_count = 0;
    set_cursor_visible(console, false);
    draw_banner(console);
    screen_refresh();

    read_settings(run.settings);
    run.today = local_date();
    run.counters.node_count = read_node_list(run.nodes);
    if (!open_input_file(run.planet_file, "DATA\\PLANET.BRE", false)) {
        fatal_error("Can't open DATA\\PLANET.BRE", false);
    }
    if (read_host_identity(run.host)) run.slow_mode = true;

    draw_status_screen(console);
    show_parameter_marks(console, run.settings);
    run.home_node = find_home_node(run.host, run.nodes);
    show_league_setup(console, run.home_node, run.counters.node_count);
    enter_log_window(console);
    screen_refresh();

    refuse_bulletin_over_input(run.settings.ansi_output, run.settings.ansi_file_name);
    refuse_bulletin_over_input(run.settings.text_output, run.settings.text_file_name);
    if (run.settings.ansi_output) run_output_pass(run, console, OutputPass::ansi);
    if (run.settings.text_output) run_output_pass(run, console, OutputPass::text);

    close_input_file(run.planet_file);
    console_set_foreground(console, kYellow);
    console_printf(console, " Quiven v%s run complete...", kProgramVersion);
    const bool both_passes = run.settings.ansi_output && run.settings.text_output;
    show_zero_recon(console, both_passes ? run.counters.zero_recon_count / 2 : run.counters.zero_recon_count);
    console_move_cursor(console, 1, 24);
    set_cursor_visible(console, true);
    return 0;
}

}  // namespace quiven
