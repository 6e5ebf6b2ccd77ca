// File names as Windows' wide-character file API takes them. Names in league data are code
// page 437 bytes, as a DOS program on the board would have passed them: ASCII stays ASCII,
// every byte from 0x80 up becomes the character code page 437 shows for it.
#pragma once

#include <cstddef>

namespace quiven {

// False when the name does not fit capacity wide characters with the terminating NUL.
bool wide_path_from_dos_bytes(const char* name, wchar_t* wide, std::size_t capacity);

// A full path as Windows resolved it, kept in a narrow record as UTF-8, and back; false when
// it does not fit.
bool utf8_from_wide_path(const wchar_t* wide, char* path, std::size_t capacity);
bool wide_path_from_utf8(const char* path, wchar_t* wide, std::size_t capacity);

}  // namespace quiven
