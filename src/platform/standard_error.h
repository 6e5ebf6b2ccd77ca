// Standard error, for the one line a fatal error or a failed screen adds to a log.
#pragma once

namespace quiven {

bool standard_error_is_a_terminal();

// Writes the parts in order (any but the first may be null) and a line end, each part as
// append_shown_text shows it: UTF-8 as it is, other text in code page 437's glyphs, control
// characters as "?".
void write_standard_error_line(const char* first, const char* second = nullptr, const char* third = nullptr,
                               const char* fourth = nullptr);

}  // namespace quiven
