#include "run/csv_field.h"

#include <algorithm>
#include <cstring>

namespace quiven {

bool make_csv_field(TextSink& sink, std::size_t from) {
    char* const text = sink.bytes + from;
    const std::size_t length = sink.length - from;
    const bool formula = length > 0 && std::memchr("=+-@\t\r", text[0], 6) != nullptr;
    // A field a spreadsheet that splits at ";" or a tab would cut is quoted too, so that no
    // piece of it (x;=1+1) begins a cell of its own.
    static constexpr char kQuoted[] = ",;\t\"\r\n";
    const auto quoted = [](char byte) { return std::memchr(kQuoted, byte, sizeof kQuoted - 1) != nullptr; };
    if (!formula && std::none_of(text, text + length, quoted)) return true;
    const auto quotes = static_cast<std::size_t>(std::count(text, text + length, '"'));
    const std::size_t added = 2 + formula + quotes;
    if (!sink_reserve(sink, added)) return false;
    // From the end back, in place: every byte moves right by what was added before it.
    char* out = text + length + added;
    *--out = '"';
    for (std::size_t at = length; at-- > 0;) {
        *--out = text[at];
        if (text[at] == '"') *--out = '"';
    }
    if (formula) *--out = '\'';
    *--out = '"';
    sink.length += added;
    return true;
}

}  // namespace quiven
