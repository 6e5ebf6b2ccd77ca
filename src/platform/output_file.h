// A bulletin file being written: a text sink over the record's buffer, in text mode ("\n"
// becomes "\r\n"), written out when full into a temporary file beside its target that replaces
// the target only once it is complete.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/text_sink.h"

namespace quiven {

// The buffer lives inside the run's OutputFile record, in static storage, never on the stack.
// It holds the largest piece a writer may put down at once, and the whole of a text kept in
// memory.
constexpr std::size_t kOutputBufferSize = 1024 * 1024;
// A file's text goes out once this much of it is held (a full league's ANSI bulletin, 1.3 MB, in
// six writes): each page of the buffer a run touches for the first time costs it a page fault,
// dearer than the write's copy, so a run touches only about this much of the buffer.
constexpr std::size_t kWriteOutLength = 256 * 1024;

// Plain data, zero-filled before the first use like the rest of the run's records.
struct OutputFile {
    int descriptor;
    bool open;                  // descriptor is ours and writable
    bool failed;                // a write failed; the file will not replace its target
    bool pending;               // closed without replacing its target yet; descriptor still held
    bool utf8;                  // bytes 128 to 255 go out as their code page 437 characters in UTF-8
    bool replaced;              // the finished file is in its target's place (a later flush may still fail)
    unsigned int mode;          // permissions the finished file gets
    int error_number;           // why it failed: the first failed system call's error code, 0 if none failed
    std::size_t written_bytes;  // the file's bytes so far, in every part written to it
    bool in_memory;             // no file behind it: text that does not fit overflows the sink and fails the file
    TextSink text;              // the bytes not yet written out, over buffer
    // POSIX: the directory that holds the target, held open from the creation to the
    // replacement, by which the files below go; -1 when none is held. Unused elsewhere.
    int directory;
    bool directory_readable;             // POSIX: directory can be listed and flushed
    char target_path[kPathCapacity];     // the real file, symbolic links followed (POSIX: its name in directory)
    char temporary_path[kPathCapacity];  // empty once renamed over the target or removed (POSIX: likewise)
    char buffer[kOutputBufferSize];
};

// Starts a new file for the DOS name, in code page 437 until utf8 is set, in a temporary file in the target's
// directory: false when it cannot be opened ("Can't open"): an existing target is not a regular file (a directory, a
// device, a FIFO) or not writable, its directory is missing or not writable, or the path holds a symbolic link of
// another user (POSIX: see posix/path_walk.h). A replaced file's read, write and execute bits are kept, not its
// set-user-ID, set-group-ID or sticky bits.
bool output_create(OutputFile& file, const char* dos_name);

// A file that only ever lives in its buffer, for text made in memory (output_buffered): a
// write beyond the buffer sets the sink's overflowed and fails the file instead of going
// anywhere. It is never closed.
void output_start_in_memory(OutputFile& file);

// Goes on writing a file that output_close left pending, through the descriptor it kept.
bool output_reopen_for_append(OutputFile& file);

// Text-mode write of length bytes; a failure is remembered, not reported here.
void output_write(OutputFile& file, const char* data, std::size_t length);

// Writes out what the buffer holds, making room for kOutputBufferSize bytes. A file in memory has
// nowhere to write it: asked for room it lacks, it overflows instead (the sink's flag) and fails.
void output_flush(OutputFile& file);

// Marks the file failed, keeping the first failure's error number (0 when no system call
// failed): later failures follow from it. For a writer that cannot put down what it must.
void output_note_failure(OutputFile& file, int error_number);

// Room for bytes at the end of the buffer, for a writer that fills it itself (in text-mode
// form) and hands the end of what it wrote to output_commit. Flushes first when the buffer
// lacks the room; nullptr when the file is not open, has failed (a file in memory fails when
// full), or bytes exceed the buffer. Inline and free of the operating system:
// a formatter reserves room for every piece.
inline char* output_reserve(OutputFile& file, std::size_t bytes) {
    if (!file.open || file.failed || bytes > kOutputBufferSize) return nullptr;
    if (bytes > sink_room(file.text)) {
        output_flush(file);
        if (file.failed) return nullptr;
    }
    return file.text.bytes + file.text.length;
}

// Writes out what a file held once it holds kWriteOutLength bytes; a text in memory stays.
inline void output_write_out_when_due(OutputFile& file) {
    if (file.text.length >= kWriteOutLength && !file.in_memory) output_flush(file);
}

// Keeps what was written into reserved room, up to end (which a write out may then take).
inline void output_commit(OutputFile& file, const char* end) {
    sink_commit(file.text, end);
    output_write_out_when_due(file);
}

// The bytes written and not yet flushed.
inline std::string_view output_buffered(const OutputFile& file) { return sink_text(file.text); }

// Flushes and closes. With commit, the finished file reaches the disk (fsync) and replaces its
// target, and the directory reaches the disk too (POSIX: Windows has no flush of a directory);
// without it, the file stays open and pending for output_reopen_for_append. False when any
// write, the flush to disk, the close or the replacement failed ("Can't write"); the target is
// then left as it was and no temporary file is left behind. Only a failed flush of the
// directory comes after the replacement: then replaced is set. A directory that cannot be
// opened to be flushed (it may be entered and written but not read) is not flushed, and that
// is no failure.
bool output_close(OutputFile& file, bool commit);

// Closes a file that is not to replace its target: the target stays as it was and the
// temporary file is removed (for a check that a file could be written).
void output_discard(OutputFile& file);

}  // namespace quiven
