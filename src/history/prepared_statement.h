// A SQLite prepared statement that is finalized when it goes out of scope, and the text of a
// row's column as a field of the program's.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstring>

namespace quiven {

struct PreparedStatement {
    sqlite3_stmt* handle = nullptr;

    PreparedStatement() = default;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    ~PreparedStatement() { sqlite3_finalize(handle); }
    operator sqlite3_stmt*() const { return handle; }
};

// The column's text up to its first NUL, as much as fits in out with its NUL; "" for a null.
template <std::size_t size>
void copy_column_text(sqlite3_stmt* row, int column, char (&out)[size]) {
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    const std::size_t length = text ? strnlen(text, size - 1) : 0;
    std::memcpy(out, text ? text : "", length);
    out[length] = '\0';
}

}  // namespace quiven
