// The fuzzers hand the readers their input as an open input over the input's bytes, the way
// the program hands them an opened file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dos_file.h"

namespace quiven::fuzzing {

class MemoryInput {
public:
    MemoryInput(const std::uint8_t* data, std::size_t size, bool text_mode) : bytes_(data, data + size) {
        open_input_in_memory(file_, bytes_.data(), bytes_.size(), text_mode);
    }
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;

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
