// Two names of one file on Windows: an existing file by its volume serial number and file
// index (letter case, short 8.3 names, "." and "..", hard links and symbolic links all lead
// there); a file not there yet by its directory's identity and its last name as Windows will
// create it: trailing dots and spaces dropped, letters compared as NTFS compares them.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <initializer_list>

#include "platform/dos_file.h"
#include "platform/same_file.h"
#include "platform/windows/regular_file.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

struct FileIdentity {
    bool exists;
    DWORD volume;  // the file's, or its directory's when it does not exist
    DWORD index_high;
    DWORD index_low;
    const wchar_t* name;  // the last name, inside path, when it does not exist
    wchar_t path[kPathCapacity];
};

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
    identity.volume = info.dwVolumeSerialNumber;
    identity.index_high = info.nFileIndexHigh;
    identity.index_low = info.nFileIndexLow;
    return Lookup::found;
}

bool identify(const char* dos_name, FileIdentity& identity) {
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
    identity.name = last;
    wchar_t* end = last - 1 > identity.path && last[-2] != L':' ? last - 1 : last;
    const wchar_t saved = *end;
    *end = L'\0';
    const Lookup directory = identity_of(identity.path, identity);
    *end = saved;
    return directory == Lookup::found;
}

}  // namespace

bool names_same_file(const char* dos_name, const char* other_dos_name) {
    if (std::strcmp(dos_name, other_dos_name) == 0) return true;
    static FileIdentity first;
    static FileIdentity second;
    if (!identify(dos_name, first) || !identify(other_dos_name, second)) return false;
    if (first.exists != second.exists || first.volume != second.volume || first.index_high != second.index_high ||
        first.index_low != second.index_low) {
        return false;
    }
    return first.exists || CompareStringOrdinal(first.name, -1, second.name, -1, TRUE) == CSTR_EQUAL;
}

bool names_standard_output_or_error(const char* dos_name) {
    static FileIdentity named;
    if (!identify(dos_name, named) || !named.exists) return false;
    for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE log = GetStdHandle(stream);
        BY_HANDLE_FILE_INFORMATION info;
        if (log != INVALID_HANDLE_VALUE && log != nullptr && GetFileType(log) == FILE_TYPE_DISK &&
            GetFileInformationByHandle(log, &info) && info.dwVolumeSerialNumber == named.volume &&
            info.nFileIndexHigh == named.index_high && info.nFileIndexLow == named.index_low) {
            return true;
        }
    }
    return false;
}

}  // namespace quiven
