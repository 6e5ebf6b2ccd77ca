#include "platform/console_dump.h"

#include <cstring>

namespace quiven {
namespace {

// U+25A1, the hollow square beside the lit mark's "■"; no wider than the widest glyph.
constexpr char kUnlitMarkGlyph[] = "\xe2\x96\xa1";

}  // namespace

std::size_t render_console_dump(const Console& console, char* out) {
    std::size_t length = 0;
    for (int row = 0; row < kScreenRows; ++row) {
        std::size_t kept = length;  // the line's length without its trailing spaces
        for (int column = 0; column < kScreenColumns; ++column) {
            const ConsoleCell& cell = console.cells[row][column];
            if (cell.unlit_mark) {
                std::memcpy(out + length, kUnlitMarkGlyph, sizeof kUnlitMarkGlyph - 1);
                length += sizeof kUnlitMarkGlyph - 1;
            } else {
                length += cp437_to_utf8(cell.glyph, out + length);
            }
            if (out[length - 1] != ' ') kept = length;
        }
        length = kept;
        out[length++] = '\n';
    }
    return length;
}

void write_console_dump(const Console& console, std::FILE* stream) {
    static char dump[kConsoleDumpCapacity];
    std::fwrite(dump, 1, render_console_dump(console, dump), stream);
}

}  // namespace quiven
