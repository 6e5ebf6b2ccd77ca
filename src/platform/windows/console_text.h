// Text for a standard stream on Windows: on a file or pipe its bytes as they are (no "\r\n"
// for "\n": a log holds the same bytes on either system), in a console the characters its
// UTF-8 stands for through WriteConsoleW, since the console would show the bytes in its code
// page ("â–ˆ" for "█").
#pragma once

#include <windows.h>

#include <cstddef>

namespace quiven {

// False when a write failed.
bool write_text_to_stream(HANDLE stream, const char* bytes, std::size_t length);

}  // namespace quiven
