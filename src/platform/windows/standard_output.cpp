#include <windows.h>

#include <cstdio>

#include "platform/standard_output.h"
#include "platform/windows/console_text.h"

namespace quiven {

bool write_standard_output(const char* bytes, std::size_t length) {
    // Whatever the C library holds goes first.
    std::fflush(stdout);
    return write_text_to_stream(GetStdHandle(STD_OUTPUT_HANDLE), bytes, length);
}

}  // namespace quiven
