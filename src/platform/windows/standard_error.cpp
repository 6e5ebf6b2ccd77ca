#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/shown_text.h"
#include "platform/standard_error.h"
#include "platform/windows/console_text.h"

namespace quiven {

bool standard_error_is_a_terminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void write_standard_error_line(const char* first, const char* second, const char* third, const char* fourth) {
    // A bulletin's name comes from RESOURCE.DAT: it must not drive the sysop's console, and a
    // log of UTF-8 stays UTF-8.
    char line[1024];
    std::size_t length = 0;
    const char* prefix = standard_error_line_prefix(length);
    std::memcpy(line, prefix, length);
    line[length] = '\0';
    for (const char* part : {first, second, third, fourth}) {
        if (part) length = append_shown_text(part, line, sizeof line - 1, length);
    }
    line[length++] = '\n';
    std::fflush(stderr);
    write_text_to_stream(GetStdHandle(STD_ERROR_HANDLE), line, length);
}

}  // namespace quiven
