// Code page 437, the PC's character set, as Unicode: every byte is shown as the glyph the PC
// would show for it, so that no byte of league data reaches a terminal raw.
#pragma once

#include <cstddef>

namespace quiven {

// Longest UTF-8 form of a code page 437 glyph: they all lie in the Basic Multilingual Plane.
constexpr std::size_t kMaxGlyphBytes = 3;

// The code point shown for the byte; NUL shows as a blank (U+0020).
char32_t cp437_code_point(unsigned char byte);

// Writes the glyph's UTF-8 bytes to out (room for kMaxGlyphBytes) and returns their count.
std::size_t cp437_to_utf8(unsigned char byte, char* out);

// The byte whose glyph is the UTF-8 character at the start of text (length bytes, at least
// one): the way back from cp437_to_utf8, for text kept in UTF-8 that a code page 437 file
// shows. A character no byte shows, or bytes that are not UTF-8, read as "?". Returns the bytes
// read (at least one).
std::size_t utf8_to_cp437(const char* text, std::size_t length, unsigned char& byte);

}  // namespace quiven
