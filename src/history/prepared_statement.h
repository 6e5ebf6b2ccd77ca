// A SQLite prepared statement that is finalized when it goes out of scope.
#pragma once

#include <sqlite3.h>

namespace quiven {

struct PreparedStatement {
    sqlite3_stmt* handle = nullptr;

    PreparedStatement() = default;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    ~PreparedStatement() { sqlite3_finalize(handle); }
    operator sqlite3_stmt*() const { return handle; }
};

}  // namespace quiven
