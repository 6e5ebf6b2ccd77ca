#include <windows.h>

#include "platform/working_directory.h"

namespace quiven {

// The argument as the C library's main got it, in the ANSI code page.
int change_directory(const char* path) { return SetCurrentDirectoryA(path) ? 0 : static_cast<int>(GetLastError()); }

}  // namespace quiven
