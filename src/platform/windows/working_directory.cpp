#include <windows.h>

#include "platform/dos_file.h"
#include "platform/windows/wide_path.h"
#include "platform/working_directory.h"

namespace quiven {

// The argument as take_program_arguments made it, UTF-8, through the wide API: every name the
// file system holds, not only the ANSI code page's.
int change_directory(const char* path) {
    wchar_t wide[kPathCapacity];
    if (!wide_path_from_utf8(path, wide, kPathCapacity)) return ERROR_FILENAME_EXCED_RANGE;
    return SetCurrentDirectoryW(wide) ? 0 : static_cast<int>(GetLastError());
}

bool current_directory(char* path, std::size_t capacity) {
    wchar_t wide[kPathCapacity];
    const DWORD length = GetCurrentDirectoryW(kPathCapacity, wide);
    return length > 0 && length < kPathCapacity && utf8_from_wide_path(wide, path, capacity);
}

}  // namespace quiven
