// Where a name leads on Windows: an existing file by its volume serial number and file index
// (letter case, short 8.3 names, "." and "..", hard links and symbolic links all lead there);
// a file not there yet by its directory's identity and its last name as Windows will create
// it: trailing dots and spaces dropped, letters compared as NTFS compares them.
#include <windows.h>

#include "platform/file_identity.h"
#include "platform/windows/regular_file.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

void take_identity(const BY_HANDLE_FILE_INFORMATION& info, FileIdentity& identity) {
    identity.device = info.dwVolumeSerialNumber;
    identity.file = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

enum class Lookup { found, missing, failed };

Lookup identity_of(const wchar_t* path, FileIdentity& identity) {
    const HANDLE handle = open_for_attributes(path, false);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Lookup::missing : Lookup::failed;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known) return Lookup::failed;
    take_identity(info, identity);
    return Lookup::found;
}

}  // namespace

bool identify_dos_name(const char* dos_name, FileIdentity& identity) {
    char path[kPathCapacity];
    wchar_t wide[kPathCapacity];
    if (!resolve_dos_path(dos_name, path, sizeof path) || !wide_path_from_dos_bytes(path, wide, kPathCapacity)) {
        return false;
    }
    // The full path as Windows resolves the name: "/" as "\", a drive's current directory,
    // "." and "..", trailing dots and spaces of the last name dropped.
    wchar_t* last = nullptr;
    const DWORD length = GetFullPathNameW(wide, kPathCapacity, identity.path, &last);
    if (length == 0 || length >= kPathCapacity) return false;
    const Lookup file = identity_of(identity.path, identity);
    if (file == Lookup::failed) return false;
    identity.exists = file == Lookup::found;
    if (identity.exists) return true;
    if (!last || *last == L'\0') return false;
    // The directory, opened by its full path (a root keeps its "\"), so that its short 8.3
    // name and its letter case lead to it too.
    identity.last_name = last;
    wchar_t* end = last - 1 > identity.path && last[-2] != L':' ? last - 1 : last;
    const wchar_t saved = *end;
    *end = L'\0';
    const Lookup directory = identity_of(identity.path, identity);
    *end = saved;
    return directory == Lookup::found;
}

bool same_last_name(const wchar_t* name, const wchar_t* other_name) {
    return CompareStringOrdinal(name, -1, other_name, -1, TRUE) == CSTR_EQUAL;
}

bool identify_standard_stream(int stream, FileIdentity& identity) {
    const HANDLE log = GetStdHandle(stream == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    BY_HANDLE_FILE_INFORMATION info;
    if (log == INVALID_HANDLE_VALUE || log == nullptr || GetFileType(log) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(log, &info)) {
        return false;
    }
    identity.exists = true;
    take_identity(info, identity);
    identity.last_name = nullptr;
    return true;
}

}  // namespace quiven
