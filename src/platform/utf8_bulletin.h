// A bulletin's bytes in UTF-8 instead of code page 437, for callers whose terminals speak it.
#pragma once

#include <cstddef>

#include "platform/cp437.h"

namespace quiven {

// Room that transcode_bulletin_to_utf8 needs for length bytes (a glyph is copied as four bytes,
// of which the next one may overwrite the last).
constexpr std::size_t utf8_bulletin_capacity(std::size_t length) { return length * kMaxGlyphBytes + 1; }

// Writes the UTF-8 form of the bytes to out (room for utf8_bulletin_capacity(length)) and
// returns its length. Bytes 128 to 255 become their code page 437 characters. Bytes below 128
// stay as they are: escape sequences, line ends, form feeds and marker lines keep their bytes,
// and the other control bytes (which no bulletin holds: league texts show them as "?") are
// kept rather than turned into the PC's glyphs for them. One byte maps to one character with
// no state, so any split of a bulletin into pieces transcodes the same.
std::size_t transcode_bulletin_to_utf8(const char* bytes, std::size_t length, char* out);

}  // namespace quiven
