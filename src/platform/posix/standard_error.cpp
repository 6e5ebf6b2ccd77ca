#include "platform/standard_error.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/shown_text.h"

namespace quiven {

bool standard_error_is_a_terminal() { return isatty(STDERR_FILENO) == 1; }

void write_standard_error_line(const char* first, const char* second, const char* third, const char* fourth) {
    // A bulletin's name comes from RESOURCE.DAT: it must not drive the sysop's terminal, and a
    // log of UTF-8 stays UTF-8.
    char line[1024];
    std::size_t length = 0;
    const char* prefix = standard_error_line_prefix(length);
    std::memcpy(line, prefix, length);
    line[length] = '\0';
    for (const char* part : {first, second, third, fourth}) {
        if (part) length = append_shown_text(part, line, sizeof line, length);
    }
    // Written by hand, not by stdio, which would try for ever when write takes no byte.
    if (length + 1 < sizeof line) {
        line[length++] = '\n';
    } else {
        line[sizeof line - 2] = '\n';
        length = sizeof line - 1;
    }
    std::fflush(stderr);
    const char* bytes = line;
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, bytes, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

}  // namespace quiven
