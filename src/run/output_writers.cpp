#include "run/output_writers.h"

#include <cstdio>

#include "bulletin/bulletin_document.h"
#include "bulletin/html_page_file.h"
#include "bulletin/json_feed.h"
#include "bulletin/node_report.h"
#include "bulletin/standings_bulletin.h"
#include "console/log_window.h"
#include "console/progress_gauge.h"
#include "history/history_store.h"
#include "platform/pauses.h"
#include "platform/screen.h"
#include "platform/standard_error.h"
#include "run/night_news.h"

namespace quiven {

namespace {

OutputPass pass_of(Output bulletin) {
    return bulletin == Output::ansi_bulletin || bulletin == Output::standings_ansi ? OutputPass::ansi
                                                                                   : OutputPass::text;
}

// A file in its target's place, for the log line: also one whose directory then failed to
// reach the disk.
void note_written(RunState& run, const char* name_as_written) {
    if (run.progress.written_count < kMostWrittenFiles) {
        run.progress.written[run.progress.written_count++] =
            WrittenBulletin{name_as_written, run.progress.bulletin_file.written_bytes};
    }
}

constexpr WriteResult kWritten{WriteOutcome::written, 0, nullptr};

// The one write step of every file: open starts it, body writes it, close ends it (true when
// all of it was written), and a file that replaced its target is noted under noted_name.
template <typename Open, typename Body, typename Close>
WriteResult write_file(RunState& run, const char* noted_name, Open open, Body body, Close close) {
    OutputFile& file = run.progress.bulletin_file;
    if (!open(file)) return {WriteOutcome::cannot_open, file.error_number, nullptr};
    body(file);
    const bool closed = close(file);
    if (file.replaced) note_written(run, noted_name);
    if (!closed) return {WriteOutcome::cannot_write, file.error_number, nullptr};
    return kWritten;
}

// A file of its own, created under its name as written, in UTF-8 when utf8 says so.
template <typename Body>
WriteResult write_own_file(RunState& run, Output output, bool utf8, Body body) {
    const char* name_as_written = run.settings.output(output).file_name_as_written;
    return write_file(
        run, name_as_written,
        [&](OutputFile& file) {
            if (!output_create(file, name_as_written)) return false;
            file.utf8 = utf8;
            return true;
        },
        body, [](OutputFile& file) { return output_close(file, true); });
}

// The slow mode's pause: the screen shows the gauge first, and a signal that breaks the
// pause may have asked for a repaint (a run continued after a stop).
void pause_with_screen_shown(int milliseconds) {
    screen_refresh_now();
    for (int left = pause_milliseconds(milliseconds); left > 0; left = pause_milliseconds(left)) screen_refresh();
}

bool writes_no_bulletin(const RunSettings& settings) { return !settings.ansi_output() && !settings.text_output(); }

}  // namespace

WriteResult write_bulletin(RunState& run, Console& console, Output bulletin) {
    const OutputPass pass = pass_of(bulletin);
    const RunSettings& settings = run.settings;
    // The ANSI pass of a combined file leaves it open; the TEXT pass finishes the file, which
    // has the name the ANSI pass created it with.
    const Output created_by = writes_combined_file(settings) ? Output::ansi_bulletin : bulletin;
    const WriteResult result = write_file(
        run, settings.output(created_by).file_name_as_written,
        [&](OutputFile& file) { return open_bulletin_file(file, pass, settings); },
        [&](OutputFile& file) {
            const Night& night = run.night;
            write_index_section(file, pass, settings, night);
            write_pass_heading(console, pass == OutputPass::ansi ? "ANSI" : "TEXT");
            run.progress.current_pass = pass;
            const NodeReportContext context{settings, night, run.setup.slow_mode ? pause_with_screen_shown : nullptr};
            for (int n = 0; n < night.node_count; ++n) {
                const NodeRecord& node = listing_of(night, n);
                write_node_log_line(console, night.nodes[n].entry, node.name, n == 0, has_target_tag(node.name));
                if (write_node_report(file, pass, context, n) == NodeReportOutcome::no_data) {
                    ++run.progress.counters.zero_recon_count;
                }
                advance_gauge(console, run.progress.gauge);
                screen_refresh();
            }
        },
        [&](OutputFile& file) { return close_bulletin_file(file, pass, settings); });
    if (result.outcome == WriteOutcome::written) end_pass_log(console);
    return result;
}

// No log line or pause of its own. In a run without bulletins it is the gauge's one step and
// counts the nodes without data, so that the screen ends as every complete run's does.
WriteResult write_web_page(RunState& run, Console& console, Output page) {
    int nodes_without_data = 0;
    // The standings always; their movement and the charts once the history step has looked
    // tonight's movement and trends up.
    if (!run.history.movement_known) movement_without_history(run.night, run.history.movement);
    const WriteResult result = write_own_file(run, page, false, [&](OutputFile& file) {
        const NodeReportContext context{run.settings, run.night, nullptr};
        const StandingsContext standings{run.night, run.history.movement, run.history.movement_known};
        const HtmlPageParts parts{standings, run.history.movement_known ? &run.history.trends : nullptr};
        nodes_without_data = write_html_page(file, run.progress.section_memory, context, run.setup.host.bbs_name,
                                             sizeof run.setup.host.bbs_name - 1, &parts, told_news(run));
    });
    if (result.outcome == WriteOutcome::written && writes_no_bulletin(run.settings)) {
        run.progress.counters.zero_recon_count += nodes_without_data;
        advance_gauge(console, run.progress.gauge);
    }
    return result;
}

// What the history says of tonight, for the log line ("night 2027-01-03, 365 nights"), and on
// standard error why a night was not stored.
void note_history(RunState& run, const char* name) {
    const StoredNight& stored = run.history.stored_night;
    char tonight[kIsoTextCapacity];
    char latest[kIsoTextCapacity];
    format_iso_date(run.night.date.year, run.night.date.month, run.night.date.day, tonight);
    format_iso_date(stored.latest.year, stored.latest.month, stored.latest.day, latest);
    char why[kHistoryNoteCapacity - 32] = "";
    if (stored.kept == NightKept::no_empire) {
        std::snprintf(why, sizeof why, "tonight not stored: no empire in the league");
    } else if (stored.kept == NightKept::before_latest) {
        std::snprintf(why, sizeof why, "tonight not stored: %s is before the latest night stored, %s", tonight, latest);
    }
    if (why[0] != '\0') {
        write_standard_error_line(name, ": ", why);
        std::snprintf(run.history.note, sizeof run.history.note, "%s; %lld nights", why, stored.nights);
    } else {
        std::snprintf(run.history.note, sizeof run.history.note, "night %s, %lld nights", tonight, stored.nights);
    }
    if (run.progress.written_count < kMostWrittenFiles) {
        run.progress.written[run.progress.written_count++] = WrittenBulletin{name, 0, run.history.note};
    }
}

// A history that cannot be written takes nothing from the bulletins, and keeps what it held.
// The movement is looked up in the store's transaction, against the latest night of another
// date; the page's trends end with the latest night stored, tonight's unless it was refused.
WriteResult write_history(RunState& run, Console&, Output history_output) {
    const RunSettings& settings = run.settings;
    const char* name = settings.output(history_output).file_name_as_written;
    HistoryDatabase history{};
    HistoryFailure& failure = run.history.failure;
    failure = HistoryFailure{};
    run.history.stored = open_history(name, HistoryAccess::read_write, history, failure) &&
                         store_night(history, run.night, run.history.movement, run.history.stored_night, failure);
    const TrendNights span{run.history.movement.season_start, run.history.stored_night.latest};
    const bool looked_up =
        run.history.stored &&
        (!settings.html_output() || look_up_trends(history, run.night, span, run.history.trends, failure)) &&
        (!wants_news(settings) || look_up_news(run, history, failure));
    close_history(history);
    run.history.movement_known = looked_up;
    if (run.history.stored) note_history(run, name);
    if (looked_up) return kWritten;
    return {run.history.stored ? WriteOutcome::cannot_read : WriteOutcome::cannot_write, failure.error_number,
            failure.reason};
}

// Last: no log line or gauge step of its own, like the page.
WriteResult write_json_document(RunState& run, Console&, Output document) {
    return write_own_file(run, document, false, [&](OutputFile& file) {
        write_json_feed(file, run.night, run.history.movement_known ? &run.history.movement : nullptr, told_news(run));
    });
}

// The movement is measured against the latest earlier night; without a history the standings
// show tonight's places alone.
WriteResult write_standings_bulletin(RunState& run, Console& console, Output standings) {
    const bool has_history = run.history.movement_known;
    if (!has_history) movement_without_history(run.night, run.history.movement);
    const OutputPass pass = pass_of(standings);
    const WriteResult result = write_own_file(run, standings, run.settings.utf8_bulletins, [&](OutputFile& file) {
        const StandingsContext context{run.night, run.history.movement, has_history};
        write_standings(file, pass, context, told_news(run));
    });
    if (result.outcome != WriteOutcome::written) return result;
    const bool last = pass == OutputPass::text || !writes_output(run.settings, Output::standings_text);
    write_standings_log_line(console, run.settings.output(standings).file_name_as_written, last);
    advance_gauge(console, run.progress.gauge);
    screen_refresh();
    return result;
}

// After the JSON document: no log line or gauge step of its own, like the page.
WriteResult write_news_feed_file(RunState& run, Console&, Output feed) {
    // A history that failed tonight told no news: yesterday's feed stays as it was, its nights
    // still true, and the history's failure ends the run.
    if (run.settings.history_output() && !run.history.movement_known) return kWritten;
    return write_own_file(run, feed, false, [&](OutputFile& file) { write_news_feed(file, run); });
}

}  // namespace quiven
