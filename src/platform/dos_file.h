// DOS file names and text-mode reads on a POSIX file system.
#pragma once

#include <cstddef>
#include <cstdio>

namespace quiven {

constexpr std::size_t kPathCapacity = 4096;

// Turns a DOS name into a POSIX path: "\" separates components, and a component that does
// not exist under its exact name matches the first directory entry (in byte order) that
// differs only in the letters a-z / A-Z. A component that matches nothing is kept as given,
// so a file created new takes the name as given. False when the result does not fit.
bool resolve_dos_path(const char* dos_name, char* path, std::size_t path_capacity);

struct InputFile {
    std::FILE* stream;
    bool text_mode;    // "rt": CR LF reads as LF
    int error_number;  // why the open failed: the failed system call's error code, 0 if none failed
};

// Opens an existing regular file for reading, never waiting; false when it cannot be opened
// or is anything else (a directory, a FIFO, a device).
bool open_input_file(InputFile& file, const char* dos_name, bool text_mode);
void close_input_file(InputFile& file);

// fgets-shaped: up to limit - 1 characters or through the first "\n", whichever comes first,
// then a terminating NUL. In text mode "\r\n" counts as one "\n". False at end of file or on
// a read error when nothing was read. The length of what was read (NUL bytes included) is
// stored in *length when length is not null.
bool read_line(InputFile& file, char* buffer, int limit, std::size_t* length = nullptr);

// Positions to an absolute byte offset and reads exactly size bytes; false when fewer arrive.
bool read_block_at(InputFile& file, long offset, void* buffer, std::size_t size);

}  // namespace quiven
