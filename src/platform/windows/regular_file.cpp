/*
 * Judges what a name leads to by its handle's type and attributes, not by the name's spelling. An
 * opened handle goes to is_regular_file, then to not_regular_file_error for the reason of a
 * refusal; a failed open goes to error_of_failed_open instead.
 */
#include "platform/windows/regular_file.h"

namespace quiven {

HANDLE open_for_attributes(const wchar_t* path, bool open_link_itself) {
    // Backup semantics: directories open too, and can then be told apart.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (open_link_itself ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
}

bool is_regular_file(HANDLE handle) {
    if (GetFileType(handle) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info;
    // Attributes that cannot be read count as not regular.
    if (!GetFileInformationByHandle(handle, &info)) return false;
    constexpr DWORD kNotRegular = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
    return (info.dwFileAttributes & kNotRegular) == 0;
}

DWORD not_regular_file_error(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    // A junction has both bits, 0x410, which differs from 0x10, so it yields 0; a plain directory
    // matches.
    const bool directory =
        GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == FILE_ATTRIBUTE_DIRECTORY;
    return directory ? kDirectoryNotSupported : 0;
}

DWORD error_of_failed_open(const wchar_t* path) {
    // Saved first, since GetFileAttributesW may overwrite it.
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED) return error;
    const DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass for a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kDirectoryNotSupported
                                                                                            : error;
}

}  // namespace quiven
