// `quiven history`'s queries over a history someone else made: the fuzzer makes the file
// through SQLite, in a scratch directory of its own, and reads it as the command does.
//
// Input: byte 0 the file (modulo kFiles: 0 a history of Quiven's schema, 1 to 8 that schema
// changed as another program might leave it, 9 the input's bytes after the header as the
// file), byte 1 the query (bit 0 CSV, bit 1 an empire's nights, else the node's), byte 2 the
// node (0: any, for an empire), then the empire's name (a length byte modulo 64 and that many
// bytes), then rows to the end: a byte choosing the table (modulo 5: snapshots, boards, nodes,
// empires, empire_nights), then a value for each of its columns in order. A value is a byte
// choosing its type (modulo 6: an 8-byte integer, text, a blob, an 8-byte real, null, a one-byte
// integer) and its bytes; a text or blob is a length byte (modulo 64) and that many bytes. A row
// the schema refuses is left out.
//
// Properties: nothing the command prints holds a control character (below 32, DEL, U+0080 to
// U+009F) but its line ends, and it is valid UTF-8; a changed schema is refused, whatever
// the query; a refusal always says why.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/fuzz_text.h"
#include "history/history_database.h"
#include "history/prepared_statement.h"
#include "run/history_listing.h"

namespace {

using quiven::fuzzing::fail;
using quiven::fuzzing::is_control_character;
using quiven::fuzzing::take_utf8_character;

constexpr char kName[] = "HISTORY.DB";
constexpr int kFiles = 10;
constexpr int kQuivensSchema = 0;
constexpr int kRawBytes = 9;

// What another program did to Quiven's schema: each a history the reader must refuse.
constexpr const char* kChanges[] = {
    "PRAGMA application_id = 1398361159;",
    "PRAGMA user_version = 0;",
    "PRAGMA user_version = 3;",
    "DROP TABLE empire_nights;",
    "ALTER TABLE nodes RENAME TO nights;",
    "ALTER TABLE nodes DROP COLUMN stale;",
    "ALTER TABLE empires ADD COLUMN note TEXT;",
    "CREATE TABLE notes (night INTEGER, words TEXT);",
};
static_assert(sizeof kChanges / sizeof kChanges[0] == kRawBytes - 1, "a change for each changed schema");

struct Reader {
    const std::uint8_t* at;
    const std::uint8_t* end;

    bool empty() const { return at >= end; }
    std::uint8_t byte() { return at < end ? *at++ : 0; }
    std::uint64_t eight_bytes() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return value;
    }
    std::string bytes() {
        std::size_t length = byte() % 64u;
        if (length > static_cast<std::size_t>(end - at)) length = static_cast<std::size_t>(end - at);
        std::string text(reinterpret_cast<const char*>(at), length);
        at += length;
        return text;
    }
};

void bind_value(sqlite3_stmt* statement, int column, Reader& in) {
    switch (in.byte() % 6) {
        case 0:
            sqlite3_bind_int64(statement, column, static_cast<sqlite3_int64>(in.eight_bytes()));
            break;
        case 1: {
            const std::string text = in.bytes();
            sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case 2: {
            const std::string blob = in.bytes();
            sqlite3_bind_blob(statement, column, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
            break;
        }
        case 3: {
            const std::uint64_t bits = in.eight_bytes();
            double real;
            std::memcpy(&real, &bits, sizeof real);
            sqlite3_bind_double(statement, column, real);
            break;
        }
        case 4:
            sqlite3_bind_null(statement, column);
            break;
        default:
            sqlite3_bind_int(statement, column, in.byte());
    }
}

void insert_rows(sqlite3* connection, Reader& in) {
    static const char* const kInserts[] = {
        "INSERT INTO snapshots (run_date, run_time, season_start) VALUES (?1, ?2, ?3)",
        "INSERT INTO boards (number, name, city, state, address) VALUES (?1, ?2, ?3, ?4, ?5)",
        "INSERT INTO nodes (snapshot_id, number, board_id, last_data, stale, silent_nights, empire_count,"
        " total_regions, total_net_worth, total_score) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        "INSERT INTO empires (node, slot, name, first_snapshot) VALUES (?1, ?2, ?3, ?4)",
        "INSERT INTO empire_nights (snapshot_id, empire_id, regions, net_worth, score, place)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
    };
    constexpr int kTables = sizeof kInserts / sizeof kInserts[0];
    quiven::PreparedStatement statements[kTables];
    for (int table = 0; table < kTables; ++table) {
        if (sqlite3_prepare_v2(connection, kInserts[table], -1, &statements[table].handle, nullptr) != SQLITE_OK)
            fail();
    }
    while (!in.empty()) {
        sqlite3_stmt* statement = statements[in.byte() % kTables];
        for (int column = 1; column <= sqlite3_bind_parameter_count(statement); ++column) {
            bind_value(statement, column, in);
        }
        sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
}

// Makes the history the input describes, in place of the last input's.
void make_history(int file, Reader& in) {
    unlink(kName);
    unlink("HISTORY.DB-journal");
    if (file == kRawBytes) {
        std::FILE* raw = std::fopen(kName, "wb");
        if (!raw) fail();
        std::fwrite(in.at, 1, static_cast<std::size_t>(in.end - in.at), raw);
        if (std::fclose(raw) != 0) fail();
        return;
    }
    quiven::HistoryDatabase history{};
    quiven::HistoryFailure failure{};
    if (!quiven::open_history(kName, quiven::HistoryAccess::read_write, history, failure) ||
        !quiven::begin_history_write(history, failure))
        fail();
    insert_rows(history.connection, in);
    if (file != kQuivensSchema &&
        sqlite3_exec(history.connection, kChanges[file - 1], nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
    if (!quiven::commit_history_write(history, failure)) fail();
    quiven::close_history(history);
}

// Valid UTF-8 with no control character but "\n" and a "\r" before it.
void check_printed(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = take_utf8_character(text, at);
        const bool line_end = c == '\n' || (c == '\r' && at < text.size() && text[at] == '\n');
        if (is_control_character(c) && !line_end) fail();
    }
}

// What the command would print.
std::string& printed() {
    static std::string text;
    return text;
}
bool print(const char* bytes, std::size_t length) {
    printed().append(bytes, length);
    return true;
}

// The scratch directory is the working directory while an input is made and read, and only
// then: libFuzzer reads its corpus by the paths it was given.
class InScratchDirectory {
public:
    InScratchDirectory() : home_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        static const std::string directory = make_directory();
        if (home_ < 0 || chdir(directory.c_str()) != 0) fail();
    }
    ~InScratchDirectory() {
        if (fchdir(home_) != 0) fail();
        close(home_);
    }
    InScratchDirectory(const InScratchDirectory&) = delete;
    InScratchDirectory& operator=(const InScratchDirectory&) = delete;

private:
    int home_;

    static std::string make_directory() {
        // The history is made and read for every input: memory spares the disk.
        char in_memory[] = "/dev/shm/quiven-history-fuzzer-XXXXXX";
        char on_disk[] = "/tmp/quiven-history-fuzzer-XXXXXX";
        const char* made = mkdtemp(in_memory);
        if (!made) made = mkdtemp(on_disk);
        if (!made) fail();
        static std::string directory;
        directory = made;
        std::atexit([] {
            for (const char* name : {kName, "HISTORY.DB-journal"}) unlink((directory + "/" + name).c_str());
            rmdir(directory.c_str());
        });
        return directory;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const InScratchDirectory scratch;
    const int file = data[0] % kFiles;
    const bool csv = (data[1] & 1) != 0;
    const bool empire_nights = (data[1] & 2) != 0;
    const int node = data[2];
    Reader in{data + 3, data + size};
    const std::string empire = in.bytes();
    make_history(file, in);

    quiven::HistoryDatabase history{};
    quiven::HistoryFailure failure{};
    if (!quiven::open_history(kName, quiven::HistoryAccess::read_only, history, failure)) {
        if (file != kRawBytes) fail();
        return 0;
    }
    printed().clear();
    const bool read = quiven::show_history_nights(history, empire_nights ? empire.c_str() : nullptr,
                                                  empire_nights || node != 0 ? node : 1, csv, print, failure)
                          .read;
    quiven::close_history(history);
    check_printed(printed());
    if (file != kQuivensSchema && file != kRawBytes && read) fail();
    if (!read && failure.error_number == 0 && failure.reason[0] == '\0') fail();
    return 0;
}
