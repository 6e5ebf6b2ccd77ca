// DOS names on Windows: the system itself is blind to letter case and takes "\" as its
// separator, so a name needs no search of the directory, only "/" read as "\" too.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/dos_file.h"
#include "platform/dos_file_adapter.h"
#include "platform/windows/regular_file.h"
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
    prepare_input_file(file, dos_name, text_mode);
    char path[kPathCapacity];
    wchar_t wide[kPathCapacity];
    if (!resolve_dos_path(dos_name, path, sizeof path) || !wide_path_from_dos_bytes(path, wide, kPathCapacity)) {
        file.error_number = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    // A pipe without a server fails here at once; a device or a directory is refused below.
    const HANDLE handle = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = error_of_failed_open(wide);
        file.error_number = static_cast<int>(error);
        // A directory refuses to be opened so; it is no regular file, as a device is not.
        file.absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == kDirectoryNotSupported;
        return false;
    }
    if (!is_regular_file(handle)) {
        file.error_number = static_cast<int>(not_regular_file_error(handle));
        file.absent = true;
        CloseHandle(handle);
        return false;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        file.error_number = static_cast<int>(GetLastError());
        CloseHandle(handle);
        return false;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (descriptor < 0) {
        file.error_number = ERROR_TOO_MANY_OPEN_FILES;
        CloseHandle(handle);
        return false;
    }
    file.descriptor = descriptor;
    file.unread = size.QuadPart > 0 ? static_cast<unsigned long long>(size.QuadPart) : 0;
    return true;
}

long read_input_descriptor(int descriptor, void* buffer, std::size_t size, int& error_number) {
    const unsigned int piece = size > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(size);
    _doserrno = 0;  // set only by a failure: not an earlier call's
    const int count = _read(descriptor, buffer, piece);
    // The reason as Windows words it, like every other error of this adapter.
    if (count < 0) error_number = _doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_READ_FAULT;
    return count;
}

void close_input_descriptor(int descriptor) { _close(descriptor); }

}  // namespace quiven
