// Text that did not come from the program itself, shown where a terminal could read it: in a
// bulletin, on standard error, in the log line.
#pragma once

namespace quiven {

// Bytes below 32 and DEL, which would drive a terminal, become "?"; bytes from 128 up are code
// page 437's glyphs and stay. One byte for one, so that field widths hold.
constexpr char shown_text_byte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 32 || value == 127 ? '?' : byte;
}

}  // namespace quiven
