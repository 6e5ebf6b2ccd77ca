// Reading an open input file: fgets-shaped lines in text or binary mode and fixed blocks at an
// offset, over the standard library's streams, the same on every system.
#include <cstdio>

#include "platform/dos_file.h"

namespace quiven {

void close_input_file(InputFile& file) {
    if (file.stream) std::fclose(file.stream);
    file.stream = nullptr;
}

bool read_line(InputFile& file, char* buffer, int limit, std::size_t* length) {
    std::size_t count = 0;
    if (limit <= 0 || !file.stream) {
        if (length) *length = 0;
        return false;
    }
    const std::size_t room = static_cast<std::size_t>(limit - 1);
    while (count < room) {
        int c = std::getc(file.stream);
        if (c == EOF) break;
        if (c == '\r' && file.text_mode) {
            const int next = std::getc(file.stream);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file.stream);
            }
        }
        buffer[count++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[count] = '\0';
    if (length) *length = count;
    return count > 0;
}

bool read_block_at(InputFile& file, long offset, void* buffer, std::size_t size) {
    if (!file.stream) return false;
    // A failed seek leaves the position where it was: reading there would return another
    // block's bytes.
    if (offset < 0 || std::fseek(file.stream, offset, SEEK_SET) != 0) return false;
    return std::fread(buffer, size, 1, file.stream) == 1;
}

}  // namespace quiven
