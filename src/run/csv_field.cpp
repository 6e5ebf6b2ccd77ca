#include "run/csv_field.h"

#include <cstring>

namespace quiven {

std::string csv_field(const char* text) {
    const bool formula = std::strchr("=+-@\t\r", text[0]) != nullptr && text[0] != '\0';
    // A field a spreadsheet that splits at ";" or a tab would cut is quoted too, so that no
    // piece of it (x;=1+1) begins a cell of its own.
    if (!formula && std::strpbrk(text, ",;\t\"\r\n") == nullptr) return text;
    std::string field = formula ? "\"'" : "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"') field += '"';
        field += *c;
    }
    return field + '"';
}

}  // namespace quiven
