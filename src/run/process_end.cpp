#include "run/process_end.h"

#include <cstdarg>
#include <cstdio>

#include "platform/failure_reason.h"
#include "platform/local_date.h"
#include "platform/process_exit.h"
#include "platform/screen.h"
#include "platform/shown_text.h"
#include "platform/signal_log_line.h"
#include "platform/standard_error.h"
#include "platform/system_error_text.h"
#include "platform/text_sink.h"

namespace quiven {
namespace {

// Appends a formatted piece; a piece that does not fit is cut and ends the line there. The
// line's sink leaves out the byte of the NUL after it, which vsnprintf and append_shown_text
// write.
__attribute__((format(printf, 2, 3))) void append(TextSink& line, const char* format, ...) {
    const std::size_t room = sink_room(line);
    if (room == 0) return;
    va_list values;
    va_start(values, format);
    const int written = std::vsnprintf(line.bytes + line.length, room + 1, format, values);
    va_end(values);
    if (written < 0) return;
    const auto added = static_cast<std::size_t>(written);
    if (added > room) line.overflowed = true;
    line.length += added < room ? added : room;
}

// A name from RESOURCE.DAT must not drive the terminal a log is read on, and keeps the log
// UTF-8.
void append_shown(TextSink& line, const char* text) {
    line.length = append_shown_text(text, line.bytes, line.capacity + 1, line.length);
}

// Why the run failed, in words: a library's own, or the system's for its error number;
// nullptr when nothing failed underneath.
const char* reason_of_failure(const RunState& run) {
    if (run.failure_reason_words[0] != '\0') return run.failure_reason_words;
    return run.failure_error_number != 0 ? failure_reason_text(run.failure_error_number) : nullptr;
}

}  // namespace

void compose_log_line(const RunState& run, char* line_bytes, std::size_t capacity) {
    if (capacity == 0) return;
    line_bytes[0] = '\0';
    TextSink line = text_sink_over(line_bytes, capacity - 1);
    const LocalClockTime& at = run.started;
    append(line, "%04d-%02d-%02d %02d:%02d:%02d quiven:", at.year, at.month, at.day, at.hour, at.minute, at.second);
    const bool failed = run.failure_message[0] != '\0';
    if (failed) {
        append(line, " stopped: ");
        append_shown(line, run.failure_message_as_written);
        if (const char* reason = reason_of_failure(run)) {
            append(line, ": ");
            append_shown(line, reason);
        }
        // What is in place all the same: the bulletins before the failure, or the one whose
        // directory could not be flushed after it replaced yesterday's.
        if (run.written_count > 0) append(line, ";");
    }
    if (!failed || run.written_count > 0) append(line, " wrote");
    for (int i = 0; i < run.written_count; ++i) {
        append(line, "%s ", i == 0 ? "" : ",");
        append_shown(line, run.written[i].name);
        // %llu, which every C library's printf knows (Windows' own lacks %zu).
        append(line, " (%llu bytes)", static_cast<unsigned long long>(run.written[i].bytes));
    }
}

void prepare_signal_log_line(const RunState& run) {
    const LocalClockTime& at = run.started;
    char dated_start[32];
    std::snprintf(dated_start, sizeof dated_start, "%04d-%02d-%02d %02d:%02d:%02d ", at.year, at.month, at.day, at.hour,
                  at.minute, at.second);
    set_signal_log_line_start(dated_start);
}

void end_process_after_run(int status, const RunState& run) {
    // A terminal shrunk since the last paint is found here, so that it is known whether the
    // error box will be seen.
    screen_refresh_now();
    const bool failed = run.failure_message[0] != '\0';
    if (failed && (!screen_is_painting() || !standard_error_is_a_terminal())) {
        const char* reason = reason_of_failure(run);
        write_standard_error_line("quiven: ", run.failure_message_as_written, reason ? ": " : nullptr, reason);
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
