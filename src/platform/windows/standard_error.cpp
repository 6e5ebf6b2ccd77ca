/*
 * Tests and writes standard error through its Windows handle, fetched anew on each call.
 */
#include <windows.h>

#include "platform/standard_error.h"
#include "platform/windows/console_text.h"

namespace quiven {

bool standard_error_is_a_terminal() {
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, giving false.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void write_standard_error_bytes(const char* bytes, std::size_t length) {
    write_text_to_stream(GetStdHandle(STD_ERROR_HANDLE), bytes, length);
}

}  // namespace quiven
