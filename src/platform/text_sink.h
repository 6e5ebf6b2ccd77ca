// The one bounded buffer every writer of text writes through: a fixed block of memory it does
// not own, the length written so far, and a flag for what did not fit. Nothing is allocated;
// a writer that fills room itself reserves it and commits the end of what it wrote, inline,
// so that the formatter's speed is the memory's. A bulletin file is one of these over its own
// buffer, written out when full (output_file.h).
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace quiven {

struct TextSink {
    char* bytes;
    std::size_t capacity;
    std::size_t length;
    bool overflowed;  // something did not fit and was left out: the text is incomplete
};

inline TextSink text_sink_over(char* bytes, std::size_t capacity) { return {bytes, capacity, 0, false}; }

inline std::size_t sink_room(const TextSink& sink) { return sink.capacity - sink.length; }

inline std::string_view sink_text(const TextSink& sink) { return {sink.bytes, sink.length}; }

// Room for count bytes after the text, for a writer that fills it and hands the end of what it
// wrote to sink_commit; nullptr, with overflowed set, when the room is not there.
inline char* sink_reserve(TextSink& sink, std::size_t count) {
    if (count > sink_room(sink)) {
        sink.overflowed = true;
        return nullptr;
    }
    return sink.bytes + sink.length;
}

// Keeps what was written into reserved room, up to end.
inline void sink_commit(TextSink& sink, const char* end) { sink.length = static_cast<std::size_t>(end - sink.bytes); }

// All the bytes or none, so that a text never ends in half a piece; false, with overflowed set,
// when they do not fit.
inline bool sink_append(TextSink& sink, const char* text, std::size_t count) {
    char* const room = sink_reserve(sink, count);
    if (!room) return false;
    if (count > 0) std::memcpy(room, text, count);
    sink.length += count;
    return true;
}

template <std::size_t N>
bool sink_append_literal(TextSink& sink, const char (&text)[N]) {
    return sink_append(sink, text, N - 1);
}

}  // namespace quiven
