// A bulletin file being written: buffered, in text mode ("\n" becomes "\r\n"), into a
// temporary file beside its target that replaces the target only once it is complete.
#pragma once

#include <cstddef>

#include "platform/dos_file.h"

namespace quiven {

// A whole bulletin (about 1 MB for a full league) goes out in one or two writes. The buffer
// lives inside the run's OutputFile record, in static storage, never on the stack.
constexpr std::size_t kOutputBufferSize = 1024 * 1024;

// Plain data, zero-filled before the first use like the rest of the run's records.
struct OutputFile {
    int descriptor;
    bool open;                  // descriptor is ours and writable
    bool failed;                // a write failed; the file will not replace its target
    bool pending;               // closed without replacing its target yet; descriptor still held
    unsigned int mode;          // permissions the finished file gets
    int error_number;           // why it failed: the first failed system call's error, 0 if none failed
    std::size_t written_bytes;  // the file's bytes so far, in every part written to it
    std::size_t buffered;
    char target_path[kPathCapacity];     // the real file, symbolic links followed
    char temporary_path[kPathCapacity];  // empty once renamed over the target or removed
    char buffer[kOutputBufferSize];
};

// Starts a new file for the DOS name, in a temporary file in the target's directory: false
// when it cannot be opened ("Can't open"): an existing target is not a regular file (a
// directory, a device, a FIFO) or not writable, its directory is missing or not writable, or
// the path holds a symbolic link another user may have planted (see follow_symbolic_links).
bool output_create(OutputFile& file, const char* dos_name);

// Goes on writing a file that output_close left pending, through the descriptor it kept.
bool output_reopen_for_append(OutputFile& file);

// Text-mode write of length bytes; a failure is remembered, not reported here.
void output_write(OutputFile& file, const char* data, std::size_t length);

// Writes out what the buffer holds, making room for kOutputBufferSize bytes; for writers
// that fill the buffer themselves (buffer + buffered, already in text-mode form).
void output_flush(OutputFile& file);

// Flushes and closes. With commit, the finished file reaches the disk (fsync) and replaces its
// target, and the directory reaches the disk too; without it, the file stays open and pending
// for output_reopen_for_append. False when any write, the flush to disk, the close or the
// replacement failed ("Can't write"); the target is then left as it was and no temporary
// file is left behind. (Only a failed flush of the directory comes after the replacement.)
bool output_close(OutputFile& file, bool commit);

}  // namespace quiven
