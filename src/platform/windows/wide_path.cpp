/*
 * Converts names between code page 437 or UTF-8 and wide characters, failing rather than cutting a
 * name that does not fit.
 */
#include "platform/windows/wide_path.h"

#include <windows.h>

#include "platform/cp437.h"

namespace quiven {

bool wide_path_from_dos_bytes(const char* name, wchar_t* wide, std::size_t capacity) {
    std::size_t length = 0;
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(name); *byte; ++byte) {
        // Keeps room for the NUL: capacity 4 takes three characters and fails at the fourth.
        if (length + 1 >= capacity) return false;
        wide[length++] = *byte < 0x80 ? static_cast<wchar_t>(*byte) : static_cast<wchar_t>(cp437_code_point(*byte));
    }
    if (capacity == 0) return false;
    wide[length] = L'\0';
    return true;
}

bool utf8_from_wide_path(const wchar_t* wide, char* path, std::size_t capacity) {
    if (capacity == 0) return false;
    // The -1 takes in the NUL, so an empty path gives 1, not 0.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, path, static_cast<int>(capacity), nullptr, nullptr);
    return bytes > 0;
}

bool wide_path_from_utf8(const char* path, wchar_t* wide, std::size_t capacity) {
    if (capacity == 0) return false;
    // Malformed UTF-8 fails too, rather than becoming another name.
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide, static_cast<int>(capacity)) > 0;
}

}  // namespace quiven
