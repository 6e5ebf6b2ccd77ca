// The console as plain UTF-8 text, for runs whose standard output is no terminal: 25 lines,
// one per row, trailing blanks removed. Colours are lost in text, so a cell flagged as an
// unlit mark shows as "□".
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/console_model.h"
#include "platform/cp437.h"

namespace quiven {

constexpr std::size_t kConsoleDumpCapacity =
    static_cast<std::size_t>(kScreenRows) * (kScreenColumns * kMaxGlyphBytes + 1);

// Writes the dump into out (room for kConsoleDumpCapacity bytes) and returns its length.
std::size_t render_console_dump(const Console& console, char* out);

// Writes the dump to a stream.
void write_console_dump(const Console& console, std::FILE* stream);

}  // namespace quiven
