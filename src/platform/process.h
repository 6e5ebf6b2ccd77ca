// Process-level services of the platform: exit, pauses, the local date, and the temporary
// files that must not outlive an interrupted run.
#pragma once

#include "platform/calendar_date.h"

namespace quiven {

// The local calendar date, unless a test has fixed it.
CalendarDate local_date();
void set_local_date_for_tests(const CalendarDate* date);  // nullptr: the real date again

// The local date and time of day, to the second, for the line a log keeps of the run.
struct LocalClockTime {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};
LocalClockTime local_clock_time();

// Makes path the working directory: 0, or the system's error code of the failure.
int change_directory(const char* path);

// Sleeps for the given milliseconds, or less when a handled signal arrives meanwhile: returns
// the milliseconds still to sleep then, 0 once the whole pause is over. Tests can make pauses
// instant, and every pause is counted either way.
int pause_milliseconds(int milliseconds);
void set_instant_pauses_for_tests(bool instant);
long pause_count();

// A temporary file that an interrupted or failed run removes. One at a time is enough: the
// run writes one bulletin at a time.
void register_temporary_file(const char* path);
void forget_temporary_file();
// Async-signal-safe; for the handlers that end an interrupted run.
void remove_temporary_file_now();

// Holds back the signals that end the run, so that a file and its registration come and go
// together; release_ending_signals lets any that arrived meanwhile through. Not nested.
void hold_ending_signals();
void release_ending_signals();

// Standard error, for the one line a fatal error or a failed screen adds to a log.
bool standard_error_is_a_terminal();
// Writes the parts in order (any but the first may be null) and a line end, each part as
// append_shown_text shows it: UTF-8 as it is, other text in code page 437's glyphs, control
// characters as "?".
void write_standard_error_line(const char* first, const char* second = nullptr, const char* third = nullptr,
                               const char* fourth = nullptr);
// The operating system's words for a system error code: an errno value on POSIX systems, a
// GetLastError code on Windows (as the error_number of a file record holds it), in UTF-8.
const char* system_error_text(int error_number);

// Removes a registered temporary file, flushes and closes every open stream and ends the
// process.
[[noreturn]] void exit_process(int status);

}  // namespace quiven
