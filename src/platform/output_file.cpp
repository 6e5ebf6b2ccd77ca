// The buffering of a bulletin file, the same on every system: text-mode writes into the
// record's buffer, and the buffer going out through the adapter's write, in UTF-8 when the file
// asks for it.
#include <cstring>

#include "platform/output_file.h"
#include "platform/output_file_adapter.h"
#include "platform/utf8_bulletin.h"

namespace quiven {
namespace {

// The UTF-8 form of a buffer goes out in pieces of this many bytes, through one static block.
constexpr std::size_t kTranscodePiece = 256 * 1024;
char g_transcoded[utf8_bulletin_capacity(kTranscodePiece)];

// The bytes as the file takes them; a failure is kept in the record.
bool write_piece(OutputFile& file, const char* data, std::size_t length) {
    if (const int error = write_to_descriptor(file, data, length)) {
        output_note_failure(file, error);
        return false;
    }
    file.written_bytes += length;
    return true;
}

void write_out(OutputFile& file, const char* data, std::size_t length) {
    if (file.failed) return;
    if (!file.utf8) {
        write_piece(file, data, length);
        return;
    }
    for (std::size_t done = 0; done < length; done += kTranscodePiece) {
        const std::size_t piece = length - done < kTranscodePiece ? length - done : kTranscodePiece;
        if (!write_piece(file, g_transcoded, transcode_bulletin_to_utf8(data + done, piece, g_transcoded))) return;
    }
}

void append_bytes(OutputFile& file, const char* data, std::size_t length) {
    if (length > sink_room(file.text)) {
        output_flush(file);
        if (file.failed) return;
        if (length > kOutputBufferSize) {
            write_out(file, data, length);
            return;
        }
    }
    sink_append(file.text, data, length);
    output_write_out_when_due(file);
}

}  // namespace

void output_reset(OutputFile& file) {
    file.open = false;
    file.failed = false;
    file.pending = false;
    file.utf8 = false;
    file.replaced = false;
    file.directory = -1;
    file.directory_readable = false;
    file.mode = 0;
    file.error_number = 0;
    file.written_bytes = 0;
    file.in_memory = false;
    file.text = text_sink_over(file.buffer, sizeof file.buffer);
    file.target_path[0] = '\0';
    file.temporary_path[0] = '\0';
}

void output_note_failure(OutputFile& file, int error_number) {
    if (!file.failed && file.error_number == 0) file.error_number = error_number;
    file.failed = true;
}

void output_start_in_memory(OutputFile& file) {
    output_reset(file);
    file.descriptor = -1;
    file.open = true;
    file.in_memory = true;
}

bool output_reopen_for_append(OutputFile& file) {
    if (file.open) return true;
    if (!file.pending) return false;
    // The descriptor held since the first part: the name could lead elsewhere by now.
    file.open = true;
    file.pending = false;
    file.failed = false;
    file.text = text_sink_over(file.buffer, sizeof file.buffer);
    return true;
}

bool output_close(OutputFile& file, bool commit) {
    if (!file.open) return false;
    output_flush(file);
    if (!commit && !file.failed) {
        file.open = false;
        file.pending = true;
        return true;
    }
    return replace_target_with_temporary(file);
}

void output_discard(OutputFile& file) {
    if (!file.open) return;
    // A failed file is never installed: its close removes the temporary file.
    output_note_failure(file, 0);
    output_close(file, true);
}

void output_flush(OutputFile& file) {
    if (file.in_memory) {
        file.text.overflowed = true;
        return output_note_failure(file, 0);
    }
    if (file.text.length == 0) return;
    if (file.open) write_out(file, file.text.bytes, file.text.length);
    file.text.length = 0;
}

void output_write(OutputFile& file, const char* data, std::size_t length) {
    if (!file.open || file.failed) return;
    while (length > 0) {
        const void* newline = std::memchr(data, '\n', length);
        const std::size_t run = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - data) : length;
        if (run > 0) append_bytes(file, data, run);
        if (!newline) return;
        append_bytes(file, "\r\n", 2);
        data += run + 1;
        length -= run + 1;
    }
}

}  // namespace quiven
