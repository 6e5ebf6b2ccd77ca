#include "platform/standard_error.h"

#include <unistd.h>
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
    std::fputs(line, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace quiven
