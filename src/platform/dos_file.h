// DOS file names and text-mode reads on a POSIX file system.
#pragma once

#include <cstddef>

namespace quiven {

constexpr std::size_t kPathCapacity = 4096;

// Turns a DOS name into a POSIX path: "\" separates components, and a component that does
// not exist under its exact name matches the first directory entry (in byte order) that
// differs only in the letters a-z / A-Z. A component that matches nothing is kept as given,
// so a file created new takes the name as given. False when the result does not fit.
bool resolve_dos_path(const char* dos_name, char* path, std::size_t path_capacity);

// Bytes read from the system at a time; the reading itself is portable (dos_file.cpp).
constexpr std::size_t kInputChunkSize = 4096;

// An input file open for reading. It is read once, front to back, and never past the size it
// had when it was opened: a file that keeps growing, or a pseudo file with no end, is read as
// far as that size only.
struct InputFile {
    int descriptor;        // the system's descriptor; -1 when none is open
    const char* dos_name;  // the name it was opened by, for the tests' fault seam
    bool text_mode;        // "rt": CR LF reads as LF
    // Why the open failed: it does not exist or is no regular file (a directory, a FIFO, a
    // device); otherwise it exists and could not be opened.
    bool absent;
    bool read_failed;            // a read failed: what was read is not the whole file
    int error_number;            // why the open or a read failed: the system's error code, 0 if none failed
    unsigned long long unread;   // bytes of the size at open that have not been asked for yet
    const unsigned char* bytes;  // the bytes at hand: the chunk, or a whole file in memory
    std::size_t byte_count;
    std::size_t position;  // of the next byte at hand
    unsigned char chunk[kInputChunkSize];
};

// How an input of the run came in.
enum class InputOutcome { read, absent, cannot_open, cannot_read };

// Opens an existing regular file for reading, never waiting; false when it cannot be opened
// or is anything else (a directory, a FIFO, a device). A read that would wait is a read error.
bool open_input_file(InputFile& file, const char* dos_name, bool text_mode);
void close_input_file(InputFile& file);

// An input over bytes already in memory (the fuzzers' inputs), read as a file of that size.
void open_input_in_memory(InputFile& file, const unsigned char* bytes, std::size_t size, bool text_mode);

// The outcome of an open that failed: absent, or cannot_open.
InputOutcome failed_open_outcome(const InputFile& file);

// fgets-shaped: up to limit - 1 characters or through the first "\n", whichever comes first,
// then a terminating NUL. In text mode "\r\n" counts as one "\n". False at end of file or on
// a read error when nothing was read; read_failed then tells the two apart. The length of what
// was read (NUL bytes included) is stored in *length when length is not null.
bool read_line(InputFile& file, char* buffer, int limit, std::size_t* length = nullptr);

// Reads the rest of the file, up to capacity bytes, into buffer and stores how many arrived;
// false when a read failed.
bool read_rest(InputFile& file, void* buffer, std::size_t capacity, std::size_t& length);

// Opens dos_name, hands the open file to load and closes it. Unless it was read, the error
// number of the failure (0 when no system call failed) goes to error_number.
template <typename Load>
InputOutcome read_input_file(const char* dos_name, bool text_mode, int& error_number, Load&& load) {
    InputFile file;
    if (!open_input_file(file, dos_name, text_mode)) {
        error_number = file.error_number;
        return failed_open_outcome(file);
    }
    load(file);
    error_number = file.error_number;
    close_input_file(file);
    return file.read_failed ? InputOutcome::cannot_read : InputOutcome::read;
}

}  // namespace quiven
