// A fixed block of memory that a writer appends text to; the caller owns the memory and
// empties or hands on its contents between pieces, so that nothing is allocated per piece.
#pragma once

#include <cstddef>
#include <cstring>

namespace quiven {

struct TextBuffer {
    char* data;
    std::size_t capacity;
    std::size_t length;
    bool overflowed;  // something did not fit and was left out: the text is incomplete
};

inline TextBuffer text_buffer_over(char* data, std::size_t capacity) { return {data, capacity, 0, false}; }

inline void append_text(TextBuffer& buffer, const char* text, std::size_t length) {
    if (length > buffer.capacity - buffer.length) {
        buffer.overflowed = true;
        return;
    }
    std::memcpy(buffer.data + buffer.length, text, length);
    buffer.length += length;
}

template <std::size_t N>
void append_literal(TextBuffer& buffer, const char (&text)[N]) {
    append_text(buffer, text, N - 1);
}

}  // namespace quiven
