#include "run/run_driver.h"

#include <cstdio>
#include <cstring>

#include "console/fatal_error.h"
#include "console/log_window.h"
#include "console/progress_gauge.h"
#include "console/status_screen.h"
#include "league/node_list.h"
#include "platform/local_date.h"
#include "platform/screen.h"
#include "platform/standard_error.h"
#include "run/host_identity.h"
#include "run/night_news.h"
#include "run/output_clash.h"
#include "run/process_end.h"
#include "run/run_outputs.h"
#include "run/settings_file.h"

namespace quiven {

namespace {

// The run's date and time of day, from one reading of the clock: a run that starts just before
// midnight is of one date throughout, its log line's and its bulletins' alike.
void read_run_clock(Night& night) {
    const LocalClockTime now = local_clock_time();
    night.date = CalendarDate{static_cast<std::uint16_t>(now.year), static_cast<std::uint8_t>(now.month),
                              static_cast<std::uint8_t>(now.day)};
    night.time = NightTime{now.hour, now.minute, now.second, now.utc_offset_minutes};
}

// Paints the error box for message and keeps the message, and the error number of the system
// call that failed (0 for none), for the end of the process, with message_as_written (a file
// named as RESOURCE.DAT spells it; null when it is message) for standard error and the log
// line; returns the exit status of a failed run.
int fatal_error(RunState& run, Console& console, const char* message, bool clear_body, int error_number = 0,
                const char* message_as_written = nullptr) {
    paint_error_box(console, message, clear_body);
    std::snprintf(run.progress.failure.message, sizeof run.progress.failure.message, "%s", message);
    std::snprintf(run.progress.failure.message_as_written, sizeof run.progress.failure.message_as_written, "%s",
                  message_as_written ? message_as_written : message);
    run.progress.failure.error_number = error_number;
    run.progress.failure.reason_words[0] = '\0';
    return 1;
}

// "Can't open NAME" and the like: the box names the file in capitals, as the screen always
// did, standard error and the log line as RESOURCE.DAT spells it.
int fatal_file_error(RunState& run, Console& console, const char* prefix, const char* name, const char* name_as_written,
                     const char* suffix, bool clear_body, int error_number) {
    char message[kFailureMessageCapacity];
    std::snprintf(message, sizeof message, "%s%s%s", prefix, name, suffix);
    char message_as_written[kFailureMessageCapacity];
    std::snprintf(message_as_written, sizeof message_as_written, "%s%s%s", prefix, name_as_written, suffix);
    return fatal_error(run, console, message, clear_body, error_number, message_as_written);
}

// "Can't open NAME" when a required input could not be opened, "Can't read NAME" when it
// could not be read whole: a league read in part would replace good bulletins with poor ones.
int fatal_input_error(RunState& run, Console& console, InputOutcome outcome, const char* name, int error_number) {
    const char* prefix = outcome == InputOutcome::cannot_read ? "Can't read " : "Can't open ";
    return fatal_file_error(run, console, prefix, name, name, "", false, error_number);
}

const char* failure_prefix(WriteOutcome outcome) {
    switch (outcome) {
        case WriteOutcome::cannot_open:
            return "Can't open ";
        case WriteOutcome::cannot_read:
            return "Can't read ";
        default:
            return "Can't write ";
    }
}

// The gauge's steps for the outputs the run writes.
int gauge_total(const RunState& run) {
    const RunSettings& settings = run.settings;
    const bool writes_bulletin = settings.ansi_output() || settings.text_output();
    int total = 0;
    for (const OutputRow& row : kOutputs) {
        if (!writes_output(settings, row.output)) continue;
        switch (row.gauge_steps) {
            case GaugeSteps::none:
                break;
            case GaugeSteps::one_per_node:
                // In int: twice a large node count must not wrap round to a negative total.
                total += run.progress.counters.node_count;
                break;
            case GaugeSteps::one:
                ++total;
                break;
            case GaugeSteps::one_without_bulletins:
                if (!writes_bulletin) ++total;
                break;
        }
    }
    return total;
}

// The outputs from place on, in the run's order, to the end or (in_passes_only) to the first
// one written that is not one of the passes; the place after the last one written is left
// in place. False after a fatal condition.
bool write_outputs(RunState& run, Console& console, int& place, bool in_passes_only) {
    // The history's failure waits for the outputs after it, so that the run's files stay one
    // night's set.
    Output failed_history = Output::history;
    WriteResult history_result{WriteOutcome::written, 0, nullptr};
    for (; place < kOutputCount; ++place) {
        const OutputRow& row = output_at_place(place);
        if (!writes_output(run.settings, row.output)) continue;
        if (in_passes_only && !row.in_passes) return true;
        const WriteResult result = row.write(run, console, row.output);
        if (result.outcome == WriteOutcome::written) continue;
        if (row.failure_ends != FailureEnds::the_run_after_the_rest) {
            return report_output_failure(run, console, row.output, result);
        }
        failed_history = row.output;
        history_result = result;
    }
    return history_result.outcome == WriteOutcome::written ||
           report_output_failure(run, console, failed_history, history_result);
}

}  // namespace

bool run_output(RunState& run, Console& console, Output output) {
    const WriteResult result = output_row(output).write(run, console, output);
    return result.outcome == WriteOutcome::written || report_output_failure(run, console, output, result);
}

bool report_output_failure(RunState& run, Console& console, Output output, const WriteResult& result) {
    const OutputRow& row = output_row(output);
    const OutputSetting& setting = run.settings.output(output);
    fatal_file_error(run, console, failure_prefix(result.outcome), setting.file_name, setting.file_name_as_written, "",
                     row.error_box_clears_log, result.error_number);
    if (result.reason_words) {
        std::snprintf(run.progress.failure.reason_words, sizeof run.progress.failure.reason_words, "%s",
                      result.reason_words);
    }
    return false;
}

bool run_history_step(RunState& run, Console& console) { return run_output(run, console, Output::history); }

bool run_html_pass(RunState& run, Console& console) { return run_output(run, console, Output::web_page); }

ParameterMarks parameter_marks(const RunSettings& settings) {
    return ParameterMarks{
        settings.bulletin_format,
        settings.ansi_output(),
        settings.text_output(),
        // An index is only written into bulletin-format files, and only if one is written.
        settings.include_index && settings.bulletin_format && (settings.ansi_output() || settings.text_output()),
        settings.real_name_markers,
        settings.score_column,
        settings.defaults_used,
    };
}

namespace {

// A misspelled key sets nothing: the sysop hears of it on standard error, and the run goes on.
// Not on the terminal the screen is painted on, which would be torn by it (--check says it).
void warn_of_unknown_setting_words(const UnknownSettingWords& unknown) {
    if (screen_is_painting() && standard_error_is_a_terminal()) return;
    const int kept = unknown.count < kUnknownSettingWordsKept ? unknown.count : kUnknownSettingWordsKept;
    for (int i = 0; i < kept; ++i) {
        char where[48];
        std::snprintf(where, sizeof where, "RESOURCE.DAT line %d: ", unknown.kept[i].line);
        write_standard_error_line("quiven: ", where, unknown.kept[i].word, " is not a setting");
    }
    if (unknown.count > kept) {
        char more[64];
        std::snprintf(more, sizeof more, "RESOURCE.DAT has %d more words that are not settings", unknown.count - kept);
        write_standard_error_line("quiven: ", more);
    }
}

}  // namespace

int prepare_run(RunState& run, Console& console) {
    run.progress.failure.message[0] = '\0';
    run.progress.failure.message_as_written[0] = '\0';
    run.progress.failure.error_number = 0;
    run.progress.failure.reason_words[0] = '\0';
    run.progress.written_count = 0;
    run.history.movement_known = false;
    read_run_clock(run.night);
    prepare_dated_lines(run);
    console_clear(console);
    run.progress.counters.zero_recon_count = 0;
    console_set_cursor_visible(console, false);
    draw_banner(console);
    screen_refresh();

    // Every input is read whole here, once: every output of the run is made from what these
    // reads took in, whatever happens to the files meanwhile.
    int error_number = 0;
    const char* unreadable = nullptr;
    InputOutcome outcome = read_settings(run.settings, error_number, unreadable, &run.setup.unknown_setting_words);
    // Settings that exist but cannot be read would quietly be the defaults.
    if (outcome == InputOutcome::cannot_open || outcome == InputOutcome::cannot_read) {
        return fatal_input_error(run, console, InputOutcome::cannot_read, "RESOURCE.DAT", error_number);
    }
    if (!run.setup.checking_setup) warn_of_unknown_setting_words(run.setup.unknown_setting_words);
    if (unreadable) return fatal_error(run, console, unreadable, false);
    if (const char* refusal = settings_refusal(run.settings)) return fatal_error(run, console, refusal, false);
    if (wants_news(run.settings)) start_news(run);
    outcome = read_node_list(run.night.table, run.progress.counters.node_count, error_number);
    if (outcome != InputOutcome::read) return fatal_input_error(run, console, outcome, "BRNODES.DAT", error_number);
    outcome = read_planet_file(run.night.planets, error_number);
    if (outcome != InputOutcome::read) {
        return fatal_input_error(run, console, outcome, "DATA\\PLANET.BRE", error_number);
    }
    list_night_nodes(run.night);
    outcome = read_host_identity(run.setup.host, error_number);
    if (outcome != InputOutcome::read) return fatal_input_error(run, console, outcome, "BBS.CFG", error_number);
    if (matches_target_marks(run.setup.host)) run.setup.slow_mode = true;

    draw_status_screen(console);
    show_parameter_marks(console, parameter_marks(run.settings));
    const int home_entry = find_home_node(run.setup.host, run.night.table) - 1;
    run.night.home = listed_index_of_entry(run.night, home_entry);
    show_league_setup(console, home_entry + 1, run.progress.counters.node_count);
    enter_log_window(console);
    screen_refresh();

    OutputClash clash{};
    if (!find_output_clash(run.settings, clash)) return 0;
    if (!clash.over_what) {
        return fatal_file_error(run, console, "Can't open ", clash.name, clash.name_as_written, "", false, 0);
    }
    char over_what[64];
    std::snprintf(over_what, sizeof over_what, " over %s", clash.over_what);
    return fatal_file_error(run, console, "Can't write ", clash.name, clash.name_as_written, over_what, false, 0);
}

bool run_passes(RunState& run, Console& console) {
    run.progress.gauge.total = gauge_total(run);
    int place = 0;
    return write_outputs(run, console, place, true);
}

int run_quiven(RunState& run, Console& console) {
    if (const int status = prepare_run(run, console)) return status;
    run.progress.gauge.total = gauge_total(run);
    // The passes allocate nothing; the outputs after them (the history first) may.
    int place = 0;
    if (!write_outputs(run, console, place, true) || !write_outputs(run, console, place, false)) return 1;
    write_run_complete(console);
    const bool both_passes = run.settings.ansi_output() && run.settings.text_output();
    show_zero_recon(console,
                    both_passes ? run.progress.counters.zero_recon_count / 2 : run.progress.counters.zero_recon_count);
    console_move_cursor(console, 1, 24);
    console_set_cursor_visible(console, true);
    return 0;
}

}  // namespace quiven
