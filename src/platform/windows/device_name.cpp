#include "platform/device_name.h"

#include <windows.h>

#include <cwchar>

#include "platform/dos_file.h"
#include "platform/windows/regular_file.h"
#include "platform/windows/wide_path.h"

namespace quiven {

bool names_a_device_or_stream(const char* dos_name) {
    char path[kPathCapacity];
    wchar_t wide[kPathCapacity];
    wchar_t full[kPathCapacity];
    wchar_t* last = nullptr;
    // A name that does not resolve is left to the output's own open, which says why.
    if (!resolve_dos_path(dos_name, path, sizeof path) || !wide_path_from_dos_bytes(path, wide, kPathCapacity)) {
        return false;
    }
    const DWORD length = GetFullPathNameW(wide, kPathCapacity, full, &last);
    if (length == 0 || length >= kPathCapacity) return false;
    // Windows makes a DOS device's name, with any extension, "\\.\NAME".
    if (std::wcsncmp(full, L"\\\\.\\", 4) == 0) return true;
    if (last && *last != L'\0' && std::wcschr(last, L':')) return true;
    // A device Windows knows by another way (a pipe, a device named in its namespace).
    const HANDLE handle = open_for_attributes(full, true);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool device = GetFileType(handle) != FILE_TYPE_DISK;
    CloseHandle(handle);
    return device;
}

}  // namespace quiven
