#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/history_file.h"
#include "platform/windows/regular_file.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

// What SQLite adds to the database's name for its rollback journal.
const wchar_t kJournalSuffix[] = L"-journal";

// 0 when the name is missing (missing_error then) or a regular file; else why not.
DWORD regular_or_missing(const wchar_t* name, DWORD missing_error, bool writing) {
    const HANDLE handle = open_for_attributes(name, true);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? missing_error : error;
    }
    DWORD refusal = 0;
    BY_HANDLE_FILE_INFORMATION info;
    if (!is_regular_file(handle)) {
        refusal = not_regular_file_error(handle);
        if (refusal == 0) refusal = ERROR_INVALID_FUNCTION;
    } else if (!GetFileInformationByHandle(handle, &info)) {
        refusal = GetLastError();
    } else if (writing && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
        refusal = ERROR_ACCESS_DENIED;
    }
    CloseHandle(handle);
    return refusal;
}

}  // namespace

int check_history_path(const char* dos_name, HistoryAccess access, HistoryPath& path) {
    path.directory = -1;
    path.sqlite_name[0] = '\0';
    char resolved[kPathCapacity];
    wchar_t wide[kPathCapacity];
    wchar_t full[kPathCapacity];
    wchar_t* last = nullptr;
    if (!resolve_dos_path(dos_name, resolved, sizeof resolved) ||
        !wide_path_from_dos_bytes(resolved, wide, kPathCapacity)) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    const DWORD length = GetFullPathNameW(wide, kPathCapacity, full, &last);
    if (length == 0) return static_cast<int>(GetLastError());
    if (length + sizeof kJournalSuffix / sizeof kJournalSuffix[0] >= kPathCapacity) return ERROR_FILENAME_EXCED_RANGE;
    // No last name (a root, a device's own name) is no file, and one with a ":" would be an
    // alternate data stream of another file.
    if (!last || *last == L'\0' || std::wcschr(last, L':')) return ERROR_INVALID_NAME;
    const bool writing = access == HistoryAccess::read_write;
    if (const DWORD refusal = regular_or_missing(full, writing ? 0 : ERROR_FILE_NOT_FOUND, writing)) {
        return static_cast<int>(refusal);
    }
    wchar_t journal[kPathCapacity];
    std::wcscpy(journal, full);
    std::wcscat(journal, kJournalSuffix);
    if (const DWORD refusal = regular_or_missing(journal, 0, false)) return static_cast<int>(refusal);
    if (!utf8_from_wide_path(full, path.sqlite_name, sizeof path.sqlite_name)) return ERROR_FILENAME_EXCED_RANGE;
    return 0;
}

void release_history_path(HistoryPath& path) { path.directory = -1; }

}  // namespace quiven
