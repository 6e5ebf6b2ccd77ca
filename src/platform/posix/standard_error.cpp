#include "platform/standard_error.h"

#include <unistd.h>
#include <cerrno>

namespace quiven {

bool standard_error_is_a_terminal() { return isatty(STDERR_FILENO) == 1; }

void write_standard_error_bytes(const char* bytes, std::size_t length) {
    // Written by hand, not by stdio, which would try for ever when write takes no byte.
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

}  // namespace quiven
