// The system's SQLite, loaded the first time the program calls it rather than when the program
// starts: most runs keep no history, and mapping and binding the library at every start cost them
// more than writing both bulletins took. Each SQLite function the program calls is defined here
// under its own name, as <sqlite3.h> declares it, and calls the library's. A function the program
// starts to call must be added here, or the program does not link.
#include <dlfcn.h>
#include <sqlite3.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// The name the dynamic linker would have looked up had the program been linked with the library.
constexpr const char* kLibraryName = "libsqlite3.so.0";

void* library() {
    static void* const handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

bool library_loaded() { return library() != nullptr; }

// Only a loaded library hands out the connections and statements the other functions take, so
// they find their symbol; a library without one is not SQLite.
template <typename Function>
Function* symbol(const char* name) {
    void* const found = library() ? dlsym(library(), name) : nullptr;
    if (!found) {
        std::fprintf(stderr, "quiven: %s has no %s\n", kLibraryName, name);
        std::abort();
    }
    return reinterpret_cast<Function*>(found);
}

}  // namespace

#define QUIVEN_SQLITE_FUNCTION(name) static auto* const library_function = symbol<decltype(name)>(#name)

extern "C" {

// The ways in: each fails as SQLite itself would when the library cannot be loaded. Closing
// nothing and freeing nothing are no-ops, as in SQLite, and load nothing.
int sqlite3_initialize(void) {
    if (!library_loaded()) return SQLITE_ERROR;
    QUIVEN_SQLITE_FUNCTION(sqlite3_initialize);
    return library_function();
}
int sqlite3_open(const char* file_name, sqlite3** connection) {
    if (!library_loaded()) {
        *connection = nullptr;
        return SQLITE_CANTOPEN;
    }
    QUIVEN_SQLITE_FUNCTION(sqlite3_open);
    return library_function(file_name, connection);
}
int sqlite3_open_v2(const char* file_name, sqlite3** connection, int flags, const char* vfs) {
    if (!library_loaded()) {
        *connection = nullptr;
        return SQLITE_CANTOPEN;
    }
    QUIVEN_SQLITE_FUNCTION(sqlite3_open_v2);
    return library_function(file_name, connection, flags, vfs);
}
sqlite3_vfs* sqlite3_vfs_find(const char* vfs_name) {
    if (!library_loaded()) return nullptr;
    QUIVEN_SQLITE_FUNCTION(sqlite3_vfs_find);
    return library_function(vfs_name);
}
void sqlite3_free(void* memory) {
    if (!memory) return;
    QUIVEN_SQLITE_FUNCTION(sqlite3_free);
    library_function(memory);
}

// Every option the program sets takes a value and where to tell what it became.
int sqlite3_db_config(sqlite3* connection, int option, ...) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_db_config);
    va_list arguments;
    va_start(arguments, option);
    const int value = va_arg(arguments, int);
    int* const became = va_arg(arguments, int*);
    va_end(arguments);
    return library_function(connection, option, value, became);
}

int sqlite3_vfs_register(sqlite3_vfs* vfs, int make_default) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_vfs_register);
    return library_function(vfs, make_default);
}
int sqlite3_close(sqlite3* connection) {
    if (!connection) return SQLITE_OK;
    QUIVEN_SQLITE_FUNCTION(sqlite3_close);
    return library_function(connection);
}
int sqlite3_close_v2(sqlite3* connection) {
    if (!connection) return SQLITE_OK;
    QUIVEN_SQLITE_FUNCTION(sqlite3_close_v2);
    return library_function(connection);
}
int sqlite3_exec(sqlite3* connection, const char* statements, int (*callback)(void*, int, char**, char**),
                 void* callback_argument, char** error_message) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_exec);
    return library_function(connection, statements, callback, callback_argument, error_message);
}
int sqlite3_extended_result_codes(sqlite3* connection, int on) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_extended_result_codes);
    return library_function(connection, on);
}
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* connection) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_last_insert_rowid);
    return library_function(connection);
}
int sqlite3_busy_timeout(sqlite3* connection, int milliseconds) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_busy_timeout);
    return library_function(connection, milliseconds);
}
void sqlite3_progress_handler(sqlite3* connection, int steps, int (*handler)(void*), void* handler_argument) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_progress_handler);
    library_function(connection, steps, handler, handler_argument);
}
const char* sqlite3_errmsg(sqlite3* connection) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_errmsg);
    return library_function(connection);
}
int sqlite3_get_autocommit(sqlite3* connection) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_get_autocommit);
    return library_function(connection);
}
int sqlite3_prepare_v2(sqlite3* connection, const char* statement_text, int length, sqlite3_stmt** statement,
                       const char** rest) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_prepare_v2);
    return library_function(connection, statement_text, length, statement, rest);
}
int sqlite3_prepare_v3(sqlite3* connection, const char* statement_text, int length, unsigned int flags,
                       sqlite3_stmt** statement, const char** rest) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_prepare_v3);
    return library_function(connection, statement_text, length, flags, statement, rest);
}
sqlite3* sqlite3_db_handle(sqlite3_stmt* statement) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_db_handle);
    return library_function(statement);
}
int sqlite3_bind_blob(sqlite3_stmt* statement, int parameter, const void* bytes, int length, void (*release)(void*)) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_bind_blob);
    return library_function(statement, parameter, bytes, length, release);
}
int sqlite3_bind_double(sqlite3_stmt* statement, int parameter, double value) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_bind_double);
    return library_function(statement, parameter, value);
}
int sqlite3_bind_int(sqlite3_stmt* statement, int parameter, int value) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_bind_int);
    return library_function(statement, parameter, value);
}
int sqlite3_bind_int64(sqlite3_stmt* statement, int parameter, sqlite3_int64 value) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_bind_int64);
    return library_function(statement, parameter, value);
}
int sqlite3_bind_null(sqlite3_stmt* statement, int parameter) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_bind_null);
    return library_function(statement, parameter);
}
int sqlite3_bind_text(sqlite3_stmt* statement, int parameter, const char* text, int length, void (*release)(void*)) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_bind_text);
    return library_function(statement, parameter, text, length, release);
}
int sqlite3_bind_parameter_count(sqlite3_stmt* statement) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_bind_parameter_count);
    return library_function(statement);
}
int sqlite3_clear_bindings(sqlite3_stmt* statement) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_clear_bindings);
    return library_function(statement);
}
int sqlite3_column_count(sqlite3_stmt* statement) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_column_count);
    return library_function(statement);
}
int sqlite3_column_int(sqlite3_stmt* statement, int column) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_column_int);
    return library_function(statement, column);
}
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* statement, int column) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_column_int64);
    return library_function(statement, column);
}
const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_column_text);
    return library_function(statement, column);
}
int sqlite3_step(sqlite3_stmt* statement) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_step);
    return library_function(statement);
}
int sqlite3_reset(sqlite3_stmt* statement) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_reset);
    return library_function(statement);
}
int sqlite3_finalize(sqlite3_stmt* statement) {
    if (!statement) return SQLITE_OK;
    QUIVEN_SQLITE_FUNCTION(sqlite3_finalize);
    return library_function(statement);
}
// The history's backup, between two open connections.
sqlite3_backup* sqlite3_backup_init(sqlite3* destination, const char* destination_name, sqlite3* source,
                                    const char* source_name) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_backup_init);
    return library_function(destination, destination_name, source, source_name);
}
int sqlite3_backup_step(sqlite3_backup* backup, int pages) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_backup_step);
    return library_function(backup, pages);
}
int sqlite3_backup_finish(sqlite3_backup* backup) {
    QUIVEN_SQLITE_FUNCTION(sqlite3_backup_finish);
    return library_function(backup);
}
int sqlite3_sleep(int milliseconds) {
    if (!library_loaded()) return 0;
    QUIVEN_SQLITE_FUNCTION(sqlite3_sleep);
    return library_function(milliseconds);
}

}  // extern "C"
