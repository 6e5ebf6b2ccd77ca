#include <cstdio>

#include "platform/standard_output.h"

namespace quiven {

bool write_standard_output(const char* bytes, std::size_t length) {
    // Out at once, as on Windows: a write that fails (a full disk) is told here, not lost at exit.
    return std::fwrite(bytes, 1, length, stdout) == length && std::fflush(stdout) == 0;
}

}  // namespace quiven
