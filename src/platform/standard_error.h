// Standard error, for the one line a fatal error or a failed screen adds to a log.
#pragma once

#include <cstddef>

namespace quiven {

bool standard_error_is_a_terminal();

// From now on every line standard error gets begins with prefix (cut to 31 bytes), the run's
// "YYYY-MM-DD HH:MM:SS ": for a log that holds standard output and standard error both, whose
// own log line is dated so.
void date_standard_error_lines(const char* prefix);

// The prefix of every line, "" until one is set, and its length. Async-signal-safe: it is set
// whole before its length says it is there.
const char* standard_error_line_prefix(std::size_t& length);

// Writes the parts in order (any but the first may be null) and a line end, each part as
// append_shown_text shows it: UTF-8 as it is, other text in code page 437's glyphs, control
// characters as "?".
void write_standard_error_line(const char* first, const char* second = nullptr, const char* third = nullptr,
                               const char* fourth = nullptr);

// The system's part of it: writes the line's bytes as they are, as far as the stream takes them.
void write_standard_error_bytes(const char* bytes, std::size_t length);

}  // namespace quiven
