#include "run/run_driver.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "bulletin/bulletin_document.h"
#include "bulletin/html_page_file.h"
#include "bulletin/json_feed.h"
#include "bulletin/node_report.h"
#include "bulletin/standings_bulletin.h"
#include "console/fatal_error.h"
#include "console/log_window.h"
#include "console/progress_gauge.h"
#include "console/status_screen.h"
#include "history/history_store.h"
#include "league/node_list.h"
#include "platform/device_name.h"
#include "platform/local_date.h"
#include "platform/pauses.h"
#include "platform/same_file.h"
#include "platform/screen.h"
#include "run/host_identity.h"
#include "run/process_end.h"
#include "run/settings_file.h"
#include "run/tonights_snapshot.h"

namespace quiven {

namespace {

const char* const kInputFiles[] = {"BRNODES.DAT", "DATA\\PLANET.BRE", "BBS.CFG", "RESOURCE.DAT"};

// The spelling RESOURCE.DAT gave one of the settings' names in capitals; any other name as
// it is.
const char* name_as_written(const RunSettings& settings, const char* name) {
    if (name == settings.ansi_file_name) return settings.ansi_file_name_as_written;
    if (name == settings.text_file_name) return settings.text_file_name_as_written;
    if (name == settings.html_file_name) return settings.html_file_name_as_written;
    if (name == settings.history_file_name) return settings.history_file_name_as_written;
    if (name == settings.json_file_name) return settings.json_file_name_as_written;
    if (name == settings.standings_ansi_file_name) return settings.standings_ansi_file_name_as_written;
    if (name == settings.standings_text_file_name) return settings.standings_text_file_name_as_written;
    return name;
}

// Paints the error box for message and keeps the message, and the error number of the system
// call that failed (0 for none), for the end of the process, with message_as_written (a file
// named as RESOURCE.DAT spells it; null when it is message) for standard error and the log
// line; returns the exit status of a failed run.
int fatal_error(RunState& run, Console& console, const char* message, bool clear_body, int error_number = 0,
                const char* message_as_written = nullptr) {
    paint_error_box(console, message, clear_body);
    std::snprintf(run.failure_message, sizeof run.failure_message, "%s", message);
    std::snprintf(run.failure_message_as_written, sizeof run.failure_message_as_written, "%s",
                  message_as_written ? message_as_written : message);
    run.failure_error_number = error_number;
    run.failure_reason_words[0] = '\0';
    return 1;
}

// "Can't open NAME" and the like, for the pass's bulletin: the box names it in capitals, as
// the screen always did, standard error and the log line as RESOURCE.DAT spells it.
int fatal_file_error(RunState& run, Console& console, const char* prefix, const char* name, const char* suffix,
                     bool clear_body, int error_number) {
    char message[kFailureMessageCapacity];
    std::snprintf(message, sizeof message, "%s%s%s", prefix, name, suffix);
    char message_as_written[kFailureMessageCapacity];
    std::snprintf(message_as_written, sizeof message_as_written, "%s%s%s", prefix, name_as_written(run.settings, name),
                  suffix);
    return fatal_error(run, console, message, clear_body, error_number, message_as_written);
}

// "Can't open NAME" when a required input could not be opened, "Can't read NAME" when it
// could not be read whole: a league read in part would replace good bulletins with poor ones.
int fatal_input_error(RunState& run, Console& console, InputOutcome outcome, const char* name, int error_number) {
    const char* prefix = outcome == InputOutcome::cannot_read ? "Can't read " : "Can't open ";
    return fatal_file_error(run, console, prefix, name, "", false, error_number);
}

// Whether the name, as written, leads to one of the run's inputs.
bool names_an_input(const char* name_as_written) {
    for (const char* input : kInputFiles) {
        if (names_same_file(name_as_written, input)) return true;
    }
    return false;
}

// Whether the two names, in capitals and as written, name one file.
bool names_one_file(const char* name, const char* name_as_written, const char* other, const char* other_as_written) {
    return std::strcmp(name, other) == 0 || names_same_file(name_as_written, other_as_written);
}

// A bulletin, the web page, the history or the JSON document over an input would destroy the
// league's data or the run's settings.
const char* bulletin_over_input(const RunSettings& settings) {
    for (const OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        const bool on = pass == OutputPass::ansi ? settings.ansi_output : settings.text_output;
        if (on && names_an_input(bulletin_file_name_as_written(pass, settings)))
            return bulletin_file_name(pass, settings);
    }
    if (settings.html_output && names_an_input(settings.html_file_name_as_written)) return settings.html_file_name;
    if (settings.history_output && names_an_input(settings.history_file_name_as_written)) {
        return settings.history_file_name;
    }
    if (settings.json_output && names_an_input(settings.json_file_name_as_written)) return settings.json_file_name;
    return nullptr;
}

// The web page over a bulletin would replace the bulletin it was made beside.
bool page_over_bulletin(const RunSettings& settings) {
    if (!settings.html_output) return false;
    for (const OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        const bool on = pass == OutputPass::ansi ? settings.ansi_output : settings.text_output;
        if (on && names_one_file(bulletin_file_name(pass, settings), bulletin_file_name_as_written(pass, settings),
                                 settings.html_file_name, settings.html_file_name_as_written)) {
            return true;
        }
    }
    return false;
}

// Whether the name leads to a bulletin the run writes, or its page.
bool names_bulletin_or_page(const RunSettings& settings, const char* name, const char* name_as_written) {
    for (const OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        const bool on = pass == OutputPass::ansi ? settings.ansi_output : settings.text_output;
        if (on && names_one_file(name, name_as_written, bulletin_file_name(pass, settings),
                                 bulletin_file_name_as_written(pass, settings))) {
            return true;
        }
    }
    return settings.html_output &&
           names_one_file(name, name_as_written, settings.html_file_name, settings.html_file_name_as_written);
}

// The history over a bulletin or the page would be replaced by it, or be written into it.
bool history_over_bulletin(const RunSettings& settings) {
    return settings.history_output &&
           names_bulletin_or_page(settings, settings.history_file_name, settings.history_file_name_as_written);
}

// The JSON document over a bulletin, the page or the history would replace what the run made
// before it.
bool json_over_other_output(const RunSettings& settings) {
    const char* json = settings.json_file_name;
    const char* json_as_written = settings.json_file_name_as_written;
    return settings.json_output &&
           (names_bulletin_or_page(settings, json, json_as_written) ||
            (settings.history_output &&
             names_one_file(json, json_as_written, settings.history_file_name, settings.history_file_name_as_written)));
}

// A bulletin or the page over the log that standard output or error appends to would end the
// log, and the next run's lines would go into the bulletin.
const char* bulletin_over_log(const RunSettings& settings) {
    for (const OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        const bool on = pass == OutputPass::ansi ? settings.ansi_output : settings.text_output;
        if (on && names_standard_output_or_error(bulletin_file_name_as_written(pass, settings))) {
            return bulletin_file_name(pass, settings);
        }
    }
    if (settings.html_output && names_standard_output_or_error(settings.html_file_name_as_written)) {
        return settings.html_file_name;
    }
    if (settings.history_output && names_standard_output_or_error(settings.history_file_name_as_written)) {
        return settings.history_file_name;
    }
    if (settings.json_output && names_standard_output_or_error(settings.json_file_name_as_written)) {
        return settings.json_file_name;
    }
    return nullptr;
}

// The standings bulletin beside the pass's bulletin: its name in capitals and as written.
const char* standings_file_name(OutputPass pass, const RunSettings& settings) {
    return pass == OutputPass::ansi ? settings.standings_ansi_file_name : settings.standings_text_file_name;
}
const char* standings_file_name_as_written(OutputPass pass, const RunSettings& settings) {
    return pass == OutputPass::ansi ? settings.standings_ansi_file_name_as_written
                                    : settings.standings_text_file_name_as_written;
}

bool writes_standings(OutputPass pass, const RunSettings& settings) {
    return settings.standings_output && (pass == OutputPass::ansi ? settings.ansi_output : settings.text_output);
}

// The gauge's steps for the standings: one per standings bulletin.
int standings_steps(const RunSettings& settings) {
    return (writes_standings(OutputPass::ansi, settings) ? 1 : 0) +
           (writes_standings(OutputPass::text, settings) ? 1 : 0);
}

// A standings bulletin over an input, the other standings bulletin, a bulletin, the page, the
// history, the JSON document or the log would destroy it, or be destroyed by it: the refusal's end, with the
// standings bulletin's name in name; nullptr when there is none.
const char* standings_clash(const RunSettings& settings, const char*& name) {
    for (const OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        if (!writes_standings(pass, settings)) continue;
        name = standings_file_name(pass, settings);
        const char* as_written = standings_file_name_as_written(pass, settings);
        if (names_an_input(as_written)) return " over an input file";
        if (pass == OutputPass::text && writes_standings(OutputPass::ansi, settings) &&
            names_one_file(name, as_written, settings.standings_ansi_file_name,
                           settings.standings_ansi_file_name_as_written)) {
            return " over the other standings bulletin";
        }
        for (const OutputPass bulletin : {OutputPass::ansi, OutputPass::text}) {
            const bool on = bulletin == OutputPass::ansi ? settings.ansi_output : settings.text_output;
            if (on && names_one_file(name, as_written, bulletin_file_name(bulletin, settings),
                                     bulletin_file_name_as_written(bulletin, settings))) {
                return " over a bulletin";
            }
        }
        if (settings.html_output &&
            names_one_file(name, as_written, settings.html_file_name, settings.html_file_name_as_written)) {
            return " over the web page";
        }
        if (settings.history_output &&
            names_one_file(name, as_written, settings.history_file_name, settings.history_file_name_as_written)) {
            return " over the history";
        }
        if (settings.json_output &&
            names_one_file(name, as_written, settings.json_file_name, settings.json_file_name_as_written)) {
            return " over the JSON document";
        }
        if (names_standard_output_or_error(as_written)) return " over the log";
    }
    return nullptr;
}

// An output named as a device or a stream (NUL, AUX.DB, QUIVEN.DB:S on Windows) is no file
// to replace: its name in capitals, refused as a bulletin's open is, before the first pass.
const char* output_on_a_device(const RunSettings& settings) {
    const struct {
        bool on;
        const char* name;
        const char* as_written;
    } outputs[] = {
        {settings.ansi_output, settings.ansi_file_name, settings.ansi_file_name_as_written},
        {settings.text_output, settings.text_file_name, settings.text_file_name_as_written},
        {settings.html_output, settings.html_file_name, settings.html_file_name_as_written},
        {settings.history_output, settings.history_file_name, settings.history_file_name_as_written},
        {settings.json_output, settings.json_file_name, settings.json_file_name_as_written},
        {writes_standings(OutputPass::ansi, settings), settings.standings_ansi_file_name,
         settings.standings_ansi_file_name_as_written},
        {writes_standings(OutputPass::text, settings), settings.standings_text_file_name,
         settings.standings_text_file_name_as_written},
    };
    for (const auto& output : outputs) {
        if (output.on && names_a_device_or_stream(output.as_written)) return output.name;
    }
    return nullptr;
}

// Tonight's league as the history, the standings and the JSON document take it, read once.
void take_snapshot_once(RunState& run) {
    if (run.snapshot_taken) return;
    take_tonights_snapshot(run, run.planet, run.snapshot);
    run.snapshot_taken = true;
}

// A file in its target's place, for the log line: also one whose directory then failed to
// reach the disk.
void note_written(RunState& run, const char* name_as_written) {
    if (run.written_count < kMostWrittenFiles) {
        run.written[run.written_count++] = WrittenBulletin{name_as_written, run.bulletin_file.written_bytes};
    }
}

// No bulletin pass: the run writes the web page alone (a run with no output is refused).
bool writes_no_bulletin(const RunSettings& settings) { return !settings.ansi_output && !settings.text_output; }

// The error box of the TEXT pass clears the body: the screen behind it shows the ANSI pass.
bool clears_body(OutputPass pass) { return pass == OutputPass::text; }

// With a history the page waits for the history step (run_quiven writes it then).
bool page_waits_for_history(const RunSettings& settings) { return settings.html_output && settings.history_output; }

}  // namespace

// No log line or pause of its own. In a run without bulletins it is the gauge's one step and
// counts the nodes without data, so that the screen ends as every complete run's does.
bool run_html_pass(RunState& run, Console& console) {
    const char* name = run.settings.html_file_name;
    // The log window behind the error box holds the bulletin passes' lines.
    const bool clear_body = true;
    if (!output_create(run.bulletin_file, run.settings.html_file_name_as_written)) {
        fatal_file_error(run, console, "Can't open ", name, "", clear_body, run.bulletin_file.error_number);
        return false;
    }
    // The standings always; their movement and the charts once the history step has looked
    // tonight's movement and trends up.
    take_snapshot_once(run);
    if (!run.movement_known) movement_without_history(run.snapshot, run.movement);
    const NodeReportContext context{run.settings, run.nodes, run.planet_file, run.planet, run.today, nullptr};
    const StandingsContext standings{run.nodes,    run.planet_file, run.planet,        run.today,
                                     run.snapshot, run.movement,    run.movement_known};
    const HtmlPageParts parts{standings, run.movement_known ? &run.trends : nullptr, run.started.hour,
                              run.started.minute};
    const int nodes_without_data = write_html_page(run.bulletin_file, run.section_memory, context, run.host.bbs_name,
                                                   sizeof run.host.bbs_name - 1, run.home_node, &parts);
    const bool closed = output_close(run.bulletin_file, true);
    if (run.bulletin_file.replaced) note_written(run, run.settings.html_file_name_as_written);
    if (!closed) {
        fatal_file_error(run, console, "Can't write ", name, "", clear_body, run.bulletin_file.error_number);
        return false;
    }
    if (writes_no_bulletin(run.settings)) {
        run.counters.zero_recon_count += nodes_without_data;
        advance_gauge(console, run.gauge);
    }
    return true;
}

// A history that cannot be written takes nothing from the bulletins, and keeps what it held.
bool run_history_step(RunState& run, Console& console) {
    take_snapshot_once(run);
    HistoryDatabase history{};
    HistoryFailure failure{};
    const bool stored =
        open_history(run.settings.history_file_name_as_written, HistoryAccess::read_write, history, failure) &&
        store_snapshot(history, run.snapshot, failure);
    // The latest snapshot before tonight's date is the earlier one, now that tonight's is in;
    // the page's trends end with tonight's.
    const bool wants_movement =
        run.settings.json_output || run.settings.html_output || standings_steps(run.settings) > 0;
    const bool looked_up = stored &&
                           (!wants_movement || look_up_movement(history, run.snapshot, run.movement, failure)) &&
                           (!run.settings.html_output || look_up_trends(history, run.snapshot, run.trends, failure));
    close_history(history);
    run.movement_known = looked_up && wants_movement;
    if (looked_up) return true;
    const bool clear_body = true;
    fatal_file_error(run, console, stored ? "Can't read " : "Can't write ", run.settings.history_file_name, "",
                     clear_body, failure.error_number);
    std::snprintf(run.failure_reason_words, sizeof run.failure_reason_words, "%s", failure.reason);
    return false;
}

namespace {

// The JSON document, last: with the history's movement when the run keeps one. No log line or
// gauge step of its own, like the page.
bool run_json_step(RunState& run, Console& console) {
    take_snapshot_once(run);
    const char* name = run.settings.json_file_name;
    const bool clear_body = true;
    if (!output_create(run.bulletin_file, run.settings.json_file_name_as_written)) {
        fatal_file_error(run, console, "Can't open ", name, "", clear_body, run.bulletin_file.error_number);
        return false;
    }
    const std::int16_t home_node = run.home_node == 0 ? 0 : run.nodes.entries[run.home_node - 1].number;
    write_json_feed(run.bulletin_file, run.snapshot, run.movement_known ? &run.movement : nullptr, home_node);
    const bool closed = output_close(run.bulletin_file, true);
    if (run.bulletin_file.replaced) note_written(run, run.settings.json_file_name_as_written);
    if (!closed) {
        fatal_file_error(run, console, "Can't write ", name, "", clear_body, run.bulletin_file.error_number);
        return false;
    }
    return true;
}

// One standings bulletin, written as the bulletins are: a temporary file that replaces its
// target once it is whole.
bool write_standings_file(RunState& run, Console& console, OutputPass pass, bool has_history) {
    const char* name = standings_file_name(pass, run.settings);
    const char* name_as_written = standings_file_name_as_written(pass, run.settings);
    const bool clear_body = true;
    if (!output_create(run.bulletin_file, name_as_written)) {
        fatal_file_error(run, console, "Can't open ", name, "", clear_body, run.bulletin_file.error_number);
        return false;
    }
    run.bulletin_file.utf8 = run.settings.utf8_bulletins;
    const StandingsContext context{run.nodes,    run.planet_file, run.planet, run.today,
                                   run.snapshot, run.movement,    has_history};
    write_standings(run.bulletin_file, pass, context);
    const bool closed = output_close(run.bulletin_file, true);
    if (run.bulletin_file.replaced) note_written(run, name_as_written);
    if (!closed) {
        fatal_file_error(run, console, "Can't write ", name, "", clear_body, run.bulletin_file.error_number);
        return false;
    }
    const bool last = pass == OutputPass::text || !writes_standings(OutputPass::text, run.settings);
    write_standings_log_line(console, name_as_written, last);
    advance_gauge(console, run.gauge);
    screen_refresh();
    return true;
}

// The standings, after the history took tonight's league, so that the movement is measured
// against the latest earlier night.
bool run_standings_step(RunState& run, Console& console) {
    take_snapshot_once(run);
    // The history step looked the movement up once tonight's snapshot was in; without a
    // history the standings show tonight's places alone.
    const bool has_history = run.movement_known;
    if (!has_history) movement_without_history(run.snapshot, run.movement);
    for (const OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        if (writes_standings(pass, run.settings) && !write_standings_file(run, console, pass, has_history))
            return false;
    }
    return true;
}

// The slow mode's pause: the screen shows the gauge first, and a signal that breaks the
// pause may have asked for a repaint (a run continued after a stop).
void pause_with_screen_shown(int milliseconds) {
    screen_refresh_now();
    for (int left = pause_milliseconds(milliseconds); left > 0; left = pause_milliseconds(left)) screen_refresh();
}

// One output pass: open the bulletin, its index, every node's log line, section and gauge
// step in ascending node order, then close the bulletin. False after a fatal condition.
bool run_output_pass(RunState& run, Console& console, OutputPass pass) {
    const char* name = bulletin_file_name(pass, run.settings);
    if (!open_bulletin_file(run.bulletin_file, pass, run.settings)) {
        fatal_file_error(run, console, "Can't open ", name, "", clears_body(pass), run.bulletin_file.error_number);
        return false;
    }
    write_index_section(run.bulletin_file, pass, run.settings, run.nodes);
    write_pass_heading(console, pass == OutputPass::ansi ? "ANSI" : "TEXT");
    run.current_pass = pass;
    const NodeReportContext context{run.settings, run.nodes, run.planet_file,
                                    run.planet,   run.today, run.slow_mode ? pause_with_screen_shown : nullptr};
    bool first_node = true;
    for (int k = 0; k < kNodeTableSize; ++k) {
        const NodeRecord& node = run.nodes.entries[k];
        if (node.number == 0) continue;
        write_node_log_line(console, k, node.name, first_node, has_target_tag(node.name));
        first_node = false;
        if (write_node_report(run.bulletin_file, pass, context, k) == NodeReportOutcome::no_data) {
            ++run.counters.zero_recon_count;
        }
        advance_gauge(console, run.gauge);
        screen_refresh();
    }
    const bool closed = close_bulletin_file(run.bulletin_file, pass, run.settings);
    // The ANSI pass of a combined file leaves it open; the TEXT pass finishes the file, which
    // has the name the ANSI pass created it with.
    if (run.bulletin_file.replaced) {
        const OutputPass created_by = writes_combined_file(run.settings) ? OutputPass::ansi : pass;
        note_written(run, bulletin_file_name_as_written(created_by, run.settings));
    }
    if (!closed) {
        fatal_file_error(run, console, "Can't write ", name, "", clears_body(pass), run.bulletin_file.error_number);
        return false;
    }
    end_pass_log(console);
    return true;
}

}  // namespace

ParameterMarks parameter_marks(const RunSettings& settings) {
    return ParameterMarks{
        settings.bulletin_format,
        settings.ansi_output,
        settings.text_output,
        // An index is only written into bulletin-format files, and only if one is written.
        settings.include_index && settings.bulletin_format && (settings.ansi_output || settings.text_output),
        settings.real_name_markers,
        settings.score_column,
        settings.defaults_used,
    };
}

int prepare_run(RunState& run, Console& console) {
    run.failure_message[0] = '\0';
    run.failure_message_as_written[0] = '\0';
    run.failure_error_number = 0;
    run.failure_reason_words[0] = '\0';
    run.written_count = 0;
    run.snapshot_taken = false;
    run.movement_known = false;
    run.started = local_clock_time();
    prepare_signal_log_line(run);
    console_clear(console);
    run.counters.zero_recon_count = 0;
    console_set_cursor_visible(console, false);
    draw_banner(console);
    screen_refresh();

    // Every input is read whole here, once: every output of the run is made from what these
    // reads took in, whatever happens to the files meanwhile.
    int error_number = 0;
    const char* unreadable = nullptr;
    InputOutcome outcome = read_settings(run.settings, error_number, unreadable);
    // Settings that exist but cannot be read would quietly be the defaults.
    if (outcome == InputOutcome::cannot_open || outcome == InputOutcome::cannot_read) {
        return fatal_input_error(run, console, InputOutcome::cannot_read, "RESOURCE.DAT", error_number);
    }
    if (unreadable) return fatal_error(run, console, unreadable, false);
    if (const char* refusal = settings_refusal(run.settings)) return fatal_error(run, console, refusal, false);
    run.today = local_date();
    outcome = read_node_list(run.nodes, run.counters.node_count, error_number);
    if (outcome != InputOutcome::read) return fatal_input_error(run, console, outcome, "BRNODES.DAT", error_number);
    outcome = read_planet_file(run.planet_file, error_number);
    if (outcome != InputOutcome::read) {
        return fatal_input_error(run, console, outcome, "DATA\\PLANET.BRE", error_number);
    }
    outcome = read_host_identity(run.host, error_number);
    if (outcome != InputOutcome::read) return fatal_input_error(run, console, outcome, "BBS.CFG", error_number);
    if (matches_target_marks(run.host)) run.slow_mode = true;

    draw_status_screen(console);
    show_parameter_marks(console, parameter_marks(run.settings));
    run.home_node = find_home_node(run.host, run.nodes);
    show_league_setup(console, run.home_node, run.counters.node_count);
    enter_log_window(console);
    screen_refresh();

    if (const char* device = output_on_a_device(run.settings)) {
        return fatal_file_error(run, console, "Can't open ", device, "", false, 0);
    }
    if (const char* bulletin = bulletin_over_input(run.settings)) {
        return fatal_file_error(run, console, "Can't write ", bulletin, " over an input file", false, 0);
    }
    if (page_over_bulletin(run.settings)) {
        return fatal_file_error(run, console, "Can't write ", run.settings.html_file_name, " over a bulletin", false,
                                0);
    }
    if (history_over_bulletin(run.settings)) {
        return fatal_file_error(run, console, "Can't write ", run.settings.history_file_name, " over a bulletin", false,
                                0);
    }
    if (json_over_other_output(run.settings)) {
        return fatal_file_error(run, console, "Can't write ", run.settings.json_file_name, " over a bulletin", false,
                                0);
    }
    if (const char* bulletin = bulletin_over_log(run.settings)) {
        return fatal_file_error(run, console, "Can't write ", bulletin, " over the log", false, 0);
    }
    const char* standings = nullptr;
    if (const char* clash = standings_clash(run.settings, standings)) {
        return fatal_file_error(run, console, "Can't write ", standings, clash, false, 0);
    }
    return 0;
}

bool run_passes(RunState& run, Console& console) {
    const bool both_passes = run.settings.ansi_output && run.settings.text_output;
    // The standings' steps come after the passes, and count in the same total.
    run.gauge.total = writes_no_bulletin(run.settings)
                          ? 1
                          : gauge_total(run.counters.node_count, both_passes) + standings_steps(run.settings);
    if (run.settings.ansi_output && !run_output_pass(run, console, OutputPass::ansi)) return false;
    if (run.settings.text_output && !run_output_pass(run, console, OutputPass::text)) return false;
    return !run.settings.html_output || page_waits_for_history(run.settings) || run_html_pass(run, console);
}

int run_quiven(RunState& run, Console& console) {
    if (const int status = prepare_run(run, console)) return status;
    if (!run_passes(run, console)) return 1;
    // After the passes, which allocate nothing: storing the history may. The page comes next
    // with the history's parts; a failed history still leaves tonight's page, without them.
    if (run.settings.history_output) {
        const bool history_kept = run_history_step(run, console);
        if (page_waits_for_history(run.settings) && !run_html_pass(run, console)) return 1;
        if (!history_kept) return 1;
    }
    if (standings_steps(run.settings) > 0 && !run_standings_step(run, console)) return 1;
    if (run.settings.json_output && !run_json_step(run, console)) return 1;
    write_run_complete(console);
    const bool both_passes = run.settings.ansi_output && run.settings.text_output;
    show_zero_recon(console, both_passes ? run.counters.zero_recon_count / 2 : run.counters.zero_recon_count);
    console_move_cursor(console, 1, 24);
    console_set_cursor_visible(console, true);
    return 0;
}

}  // namespace quiven
