// DOS names on Windows: the system itself is blind to letter case and takes "\" as its
// separator, so a name needs no search of the directory, only "/" read as "\" too.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/dos_file.h"
#include "platform/windows/wide_path.h"

namespace quiven {

bool resolve_dos_path(const char* dos_name, char* path, std::size_t path_capacity) {
    const std::size_t length = std::strlen(dos_name);
    if (length == 0) {
        if (path_capacity < 2) return false;
        std::memcpy(path, ".", 2);
        return true;
    }
    if (length + 1 > path_capacity) return false;
    for (std::size_t i = 0; i <= length; ++i) path[i] = dos_name[i] == '/' ? '\\' : dos_name[i];
    return true;
}

bool open_input_file(InputFile& file, const char* dos_name, bool text_mode) {
    file.stream = nullptr;
    file.text_mode = text_mode;
    char path[kPathCapacity];
    wchar_t wide[kPathCapacity];
    if (!resolve_dos_path(dos_name, path, sizeof path)) return false;
    if (!wide_path_from_dos_bytes(path, wide, kPathCapacity)) return false;
    const DWORD attributes = GetFileAttributesW(wide);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    file.stream = _wfopen(wide, L"rb");
    return file.stream != nullptr;
}

}  // namespace quiven
