// A field of CSV for a spreadsheet (RFC 4180), that no spreadsheet takes for a formula.
#pragma once

#include <string>

namespace quiven {

// The field as it goes between commas: quoted, its quotes doubled, when it holds a comma, a
// quote or a line break; and when it begins with "=", "+", "-", "@", a tab or a CR, which a
// spreadsheet would run as a formula, quoted with a "'" before it, which the spreadsheet shows
// and does not run.
std::string csv_field(const char* text);

}  // namespace quiven
