// A field of CSV for a spreadsheet (RFC 4180), that no spreadsheet takes for a formula.
#pragma once

#include <cstddef>

#include "platform/text_sink.h"

namespace quiven {

// Turns the text the sink holds from from on into the field as it goes between commas: quoted,
// its quotes doubled, when it holds a comma, a quote or a line break; and when it begins with
// "=", "+", "-", "@", a tab or a CR, which a spreadsheet would run as a formula, quoted with a
// "'" before it, which the spreadsheet shows and does not run. False, with the sink's overflowed
// set and the text left as it was, when the field does not fit.
bool make_csv_field(TextSink& sink, std::size_t from);

// The most bytes make_csv_field turns a text of length bytes into.
constexpr std::size_t csv_field_capacity(std::size_t length) { return 2 * length + 3; }

}  // namespace quiven
