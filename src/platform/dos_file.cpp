// Reading an open input file: fgets-shaped lines in text or binary mode and the rest of the
// file in one piece, through a chunk of the file's own, the same on every system. The
// system's adapter opens the file and reads its bytes.
#include <cstring>

#include "platform/dos_file.h"
#include "platform/dos_file_adapter.h"
#include "platform/input_fault.h"

namespace quiven {
namespace {

void note_read_failure(InputFile& file, int error_number) {
    file.read_failed = true;
    file.error_number = error_number;
    file.unread = 0;
}

// Reads up to size bytes of what is left of the size at open into buffer: the count, 0 at
// the end (the file may have shrunk since), -1 after a failed read.
long read_some(InputFile& file, void* buffer, std::size_t size) {
    if (file.read_failed || file.descriptor < 0 || file.unread == 0) return 0;
    if (size > file.unread) size = static_cast<std::size_t>(file.unread);
    if (const int fault = input_read_fault(file.dos_name)) {
        note_read_failure(file, fault);
        return -1;
    }
    int error_number = 0;
    const long count = read_input_descriptor(file.descriptor, buffer, size, error_number);
    if (count < 0) {
        note_read_failure(file, error_number);
        return -1;
    }
    // A file cut since it was opened ends where it now ends.
    file.unread = count == 0 ? 0 : file.unread - static_cast<unsigned long long>(count);
    return count;
}

bool bytes_at_hand(InputFile& file) {
    if (file.position < file.byte_count) return true;
    const long count = read_some(file, file.chunk, sizeof file.chunk);
    if (count <= 0) return false;
    file.bytes = file.chunk;
    file.byte_count = static_cast<std::size_t>(count);
    file.position = 0;
    return true;
}

// The next byte, or -1 at the end of the file or after a failed read.
int next_byte(InputFile& file) { return bytes_at_hand(file) ? file.bytes[file.position++] : -1; }

}  // namespace

void prepare_input_file(InputFile& file, const char* dos_name, bool text_mode) {
    file.descriptor = -1;
    file.dos_name = dos_name;
    file.text_mode = text_mode;
    file.absent = false;
    file.read_failed = false;
    file.error_number = 0;
    file.unread = 0;
    file.bytes = file.chunk;
    file.byte_count = 0;
    file.position = 0;
}

void open_input_in_memory(InputFile& file, const unsigned char* bytes, std::size_t size, bool text_mode) {
    prepare_input_file(file, nullptr, text_mode);
    file.bytes = bytes;
    file.byte_count = size;
}

InputOutcome failed_open_outcome(const InputFile& file) {
    return file.absent ? InputOutcome::absent : InputOutcome::cannot_open;
}

void close_input_file(InputFile& file) {
    if (file.descriptor >= 0) close_input_descriptor(file.descriptor);
    file.descriptor = -1;
    file.unread = 0;
    file.byte_count = 0;
    file.position = 0;
}

bool read_line(InputFile& file, char* buffer, int limit, std::size_t* length) {
    std::size_t count = 0;
    if (limit <= 0) {
        if (length) *length = 0;
        return false;
    }
    const std::size_t room = static_cast<std::size_t>(limit - 1);
    while (count < room) {
        int c = next_byte(file);
        if (c < 0) break;
        if (c == '\r' && file.text_mode && bytes_at_hand(file)) {
            // The byte after it is at hand, in this chunk or the next one.
            if (file.bytes[file.position] == '\n') {
                ++file.position;
                c = '\n';
            }
        }
        buffer[count++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[count] = '\0';
    if (length) *length = count;
    return count > 0;
}

bool read_rest(InputFile& file, void* buffer, std::size_t capacity, std::size_t& length) {
    unsigned char* into = static_cast<unsigned char*>(buffer);
    length = 0;
    const std::size_t at_hand = file.byte_count - file.position;
    const std::size_t taken = at_hand < capacity ? at_hand : capacity;
    if (taken > 0) std::memcpy(into, file.bytes + file.position, taken);
    file.position += taken;
    length = taken;
    while (length < capacity) {
        const long count = read_some(file, into + length, capacity - length);
        if (count <= 0) break;
        length += static_cast<std::size_t>(count);
    }
    return !file.read_failed;
}

}  // namespace quiven
