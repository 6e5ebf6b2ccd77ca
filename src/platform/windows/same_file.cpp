// Two names of one file on Windows: an existing file by its volume serial number and file
// index (letter case, short 8.3 names, "." and "..", hard links and symbolic links all lead
// there); a file not there yet by its directory's identity and its last name, letters
// compared as DOS does.
#include <windows.h>

#include <cstring>
#include <initializer_list>

#include "platform/dos_file.h"
#include "platform/dos_text.h"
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
    const char* name;  // the last name, inside path, when it does not exist
    char path[kPathCapacity];
};

enum class Lookup { found, missing, failed };

Lookup identity_of(const char* path, FileIdentity& identity) {
    wchar_t wide[kPathCapacity];
    if (!wide_path_from_dos_bytes(path, wide, kPathCapacity)) return Lookup::failed;
    const HANDLE handle = open_for_attributes(wide, false);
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
    if (!resolve_dos_path(dos_name, identity.path, sizeof identity.path)) return false;
    identity.name = identity.path;
    const Lookup file = identity_of(identity.path, identity);
    if (file == Lookup::failed) return false;
    identity.exists = file == Lookup::found;
    if (identity.exists) return true;

    // The directory: what comes before the last "\" or a drive's ":", which a root ("\",
    // "C:\") or a drive's current directory ("C:") keeps; without either, the current one.
    char* separator = std::strrchr(identity.path, '\\');
    char* colon = std::strrchr(identity.path, ':');
    if (colon && (!separator || colon > separator)) separator = colon;
    if (!separator) return identity_of(".", identity) == Lookup::found;
    identity.name = separator + 1;
    const bool kept = *separator == ':' || separator == identity.path || separator[-1] == ':';
    char* end = kept ? separator + 1 : separator;
    const char saved = *end;
    *end = '\0';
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
    return first.exists || equal_ignoring_letter_case(first.name, second.name);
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
