// Text that did not come from the program itself, shown where a terminal could read it: in a
// bulletin, on standard error, in the log line.
#pragma once

#include <cstddef>

namespace quiven {

// Bytes below 32 and DEL, which would drive a terminal, become "?"; bytes from 128 up are code
// page 437's glyphs and stay. One byte for one, so that field widths hold.
constexpr char shown_text_byte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 32 || value == 127 ? '?' : byte;
}

// The longest form append_shown_text gives a text of length bytes.
constexpr std::size_t shown_text_capacity(std::size_t length) { return 3 * length; }

// Appends text as a UTF-8 log or terminal shows it, at out[length], and returns the new length;
// out stays NUL-terminated and is cut at a whole character when capacity runs out. A text that
// is valid UTF-8 (a Linux sysop's "Résumé.ans") comes as it is; any other (a DOS name in code
// page 437) has each byte from 128 up as its code page 437 glyph. Control characters (below 32,
// DEL, and U+0080 to U+009F) become "?" either way.
std::size_t append_shown_text(const char* text, char* out, std::size_t capacity, std::size_t length);

}  // namespace quiven
