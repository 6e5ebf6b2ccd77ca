/*
 * Looks up a system error code's message as wide text, trims its end and converts it to UTF-8, or
 * gives the bare number instead; the result stays in one static buffer until the next call
 * overwrites it.
 */
#include <windows.h>

#include <cstdio>

#include "platform/system_error_text.h"

namespace quiven {

// Windows' own words for a GetLastError code, in UTF-8 without the line end they come with.
const char* system_error_text(int error_number) {
    static char text[512];
    wchar_t wide[256];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error_number), 0, wide, sizeof wide / sizeof wide[0], nullptr);
    while (length > 0 && (wide[length - 1] == L'\n' || wide[length - 1] == L'\r' || wide[length - 1] == L' ')) --length;
    // A counted length converts no NUL, so one byte is kept back for it.
    const int bytes = length > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text,
                                                       static_cast<int>(sizeof text) - 1, nullptr, nullptr)
                                 : 0;
    // Zero also when the UTF-8 outgrows the buffer.
    if (bytes <= 0) {
        std::snprintf(text, sizeof text, "Windows error %d", error_number);
        return text;
    }
    text[bytes] = '\0';
    return text;
}

}  // namespace quiven
