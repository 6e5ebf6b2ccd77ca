#include "run/process_end.h"

#include <cstring>

#include "platform/failure_reason.h"
#include "platform/iso_date.h"
#include "platform/local_date.h"
#include "platform/process_exit.h"
#include "platform/same_file.h"
#include "platform/screen.h"
#include "platform/shown_text.h"
#include "platform/signal_log_line.h"
#include "platform/standard_error.h"
#include "platform/system_error_text.h"
#include "platform/text_sink.h"

namespace quiven {
namespace {

// Appends a piece; a piece that does not fit is cut and ends the line there. The line's sink
// leaves out the byte of the NUL after it, which every append writes.
void append(TextSink& line, const char* text, std::size_t length) {
    const std::size_t room = sink_room(line);
    if (length > room) {
        line.overflowed = true;
        length = room;
    }
    std::memcpy(line.bytes + line.length, text, length);
    line.length += length;
    line.bytes[line.length] = '\0';
}

void append(TextSink& line, const char* text) { append(line, text, std::strlen(text)); }

// "YYYY-MM-DD HH:MM:SS" of the run's start, as every log line of the run begins, into text of
// kStartLongest bytes; its length.
constexpr std::size_t kStartLongest = 2 * kIsoTextLongest + 1;
std::size_t write_start(const Night& night, char* text) {
    std::size_t length = write_iso_date(text, night.date.year, night.date.month, night.date.day);
    text[length++] = ' ';
    return length + write_iso_time(text + length, night.time.hour, night.time.minute, night.time.second);
}

// A count in decimal digits.
void append_count(TextSink& line, unsigned long long count) {
    char digits[20];
    std::size_t first = sizeof digits;
    do digits[--first] = static_cast<char>('0' + count % 10);
    while ((count /= 10) != 0);
    append(line, digits + first, sizeof digits - first);
}

// A name from RESOURCE.DAT must not drive the terminal a log is read on, and keeps the log
// UTF-8.
void append_shown(TextSink& line, const char* text) {
    line.length = append_shown_text(text, line.bytes, line.capacity + 1, line.length);
}

// Why the run failed, in words: a library's own, or the system's for its error number;
// nullptr when nothing failed underneath.
const char* reason_of_failure(const RunState& run) {
    if (run.progress.failure.reason_words[0] != '\0') return run.progress.failure.reason_words;
    return run.progress.failure.error_number != 0 ? failure_reason_text(run.progress.failure.error_number) : nullptr;
}

}  // namespace

void compose_log_line(const RunState& run, char* line_bytes, std::size_t capacity) {
    if (capacity == 0) return;
    line_bytes[0] = '\0';
    TextSink line = text_sink_over(line_bytes, capacity - 1);
    char start[kStartLongest];
    append(line, start, write_start(run.night, start));
    append(line, " quiven:");
    const bool failed = run.progress.failure.message[0] != '\0';
    if (failed) {
        append(line, " stopped: ");
        append_shown(line, run.progress.failure.message_as_written);
        if (const char* reason = reason_of_failure(run)) {
            append(line, ": ");
            append_shown(line, reason);
        }
        // What is in place all the same: the bulletins before the failure, or the one whose
        // directory could not be flushed after it replaced yesterday's.
        if (run.progress.written_count > 0) append(line, ";");
    }
    if (!failed || run.progress.written_count > 0) append(line, " wrote");
    for (int i = 0; i < run.progress.written_count; ++i) {
        append(line, i == 0 ? " " : ", ");
        append_shown(line, run.progress.written[i].name);
        append(line, " (");
        if (run.progress.written[i].note) {
            append(line, run.progress.written[i].note);
            append(line, ")");
            continue;
        }
        append_count(line, run.progress.written[i].bytes);
        append(line, " bytes)");
    }
}

void prepare_dated_lines(const RunState& run) {
    char dated_start[kStartLongest + 2];
    const std::size_t length = write_start(run.night, dated_start);
    dated_start[length] = ' ';
    dated_start[length + 1] = '\0';
    set_signal_log_line_start(dated_start);
    // Where standard output and standard error are one log (cron's `>> quiven.log 2>&1`),
    // every line standard error adds to it is dated as the log line is.
    if (standard_output_and_error_are_one_file()) date_standard_error_lines(dated_start);
}

void end_process_after_run(int status, const RunState& run) {
    // A terminal shrunk since the last paint is found here, so that it is known whether the
    // error box will be seen.
    screen_refresh_now();
    const bool failed = run.progress.failure.message[0] != '\0';
    // In a log that holds both streams the dated log line says it once.
    const bool said_by_the_log_line = standard_output_and_error_are_one_file();
    if (failed && !said_by_the_log_line && (!screen_is_painting() || !standard_error_is_a_terminal())) {
        const char* reason = reason_of_failure(run);
        write_standard_error_line("quiven: ", run.progress.failure.message_as_written, reason ? ": " : nullptr, reason);
    }
    static char log_line[kLogLineCapacity];
    compose_log_line(run, log_line, sizeof log_line);
    screen_finish(log_line);
    if (const int error = screen_output_error()) {
        write_standard_error_line("quiven: write error: ", system_error_text(error));
        status = 1;
    }
    exit_process(status);
}

}  // namespace quiven
