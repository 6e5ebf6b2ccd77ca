// The fuzzers hand the readers their input as an open stream over the input's bytes, the way
// the program hands them an opened file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos_file.h"

namespace quiven::fuzzing {

class MemoryInput {
public:
    MemoryInput(const std::uint8_t* data, std::size_t size, bool text_mode) : bytes_(data, data + size) {
        // fmemopen refuses an empty buffer; an empty file reads as end of file at once.
        file_.stream = size > 0 ? fmemopen(bytes_.data(), size, "rb") : std::fopen("/dev/null", "rb");
        file_.text_mode = text_mode;
    }
    ~MemoryInput() {
        if (file_.stream) std::fclose(file_.stream);
    }
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;

    bool opened() const { return file_.stream != nullptr; }
    InputFile& file() { return file_; }

private:
    std::vector<std::uint8_t> bytes_;
    InputFile file_{};
};

// A field read from input must end within its capacity.
template <std::size_t N>
void require_terminated(const char (&field)[N]) {
    if (std::memchr(field, '\0', N) == nullptr) __builtin_trap();
}

}  // namespace quiven::fuzzing
