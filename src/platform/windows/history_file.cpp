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

// A program holding the history without sharing it as SQLite asks (a backup or copy tool) is
// waited for as a bulletin's reader is: tried again for this long, waiting twice as long each
// time up to the longest wait.
constexpr DWORD kHeldTryMilliseconds = 5000;
constexpr DWORD kFirstHeldWait = 20;
constexpr DWORD kLongestHeldWait = 500;

// 0 once the existing history opens with the access and sharing SQLite asks for (its own
// open would otherwise fall back to reading only, or fail without saying why); after the
// tries, ERROR_SHARING_VIOLATION: another program holds it.
DWORD wait_until_not_held(const wchar_t* name, bool writing) {
    const DWORD access = writing ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    DWORD waited = 0;
    for (DWORD wait = kFirstHeldWait;; wait = wait * 2 < kLongestHeldWait ? wait * 2 : kLongestHeldWait) {
        const HANDLE handle =
            CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            return 0;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 0;
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return error;
        if (waited >= kHeldTryMilliseconds) return ERROR_SHARING_VIOLATION;
        Sleep(wait);
        waited += wait;
    }
}

// The existing file's own name, as its directory entry spells it (letter case, long name for
// an 8.3 one), so that its journal has one name whatever spelling led to it: the "\\?\" form
// only where the path is too long without it. False when Windows cannot say.
bool own_name_of(const wchar_t* name, wchar_t* own, DWORD capacity) {
    const HANDLE handle = open_for_attributes(name, true);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const DWORD length = GetFinalPathNameByHandleW(handle, own, capacity, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(handle);
    if (length == 0 || length >= capacity) return false;
    const wchar_t unc[] = L"\\\\?\\UNC\\";
    const wchar_t local[] = L"\\\\?\\";
    const std::size_t unc_length = sizeof unc / sizeof unc[0] - 1;
    const std::size_t local_length = sizeof local / sizeof local[0] - 1;
    if (length >= MAX_PATH) return true;
    if (std::wcsncmp(own, unc, unc_length) == 0) {
        // \\?\UNC\server\share becomes \\server\share.
        std::wmemmove(own + 2, own + unc_length, length - unc_length + 1);
    } else if (std::wcsncmp(own, local, local_length) == 0) {
        std::wmemmove(own, own + local_length, length - local_length + 1);
    }
    return true;
}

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
    wchar_t own[kPathCapacity];
    if (own_name_of(full, own, kPathCapacity - sizeof kJournalSuffix / sizeof kJournalSuffix[0])) {
        std::wcscpy(full, own);
    }
    if (const DWORD refusal = wait_until_not_held(full, writing)) return static_cast<int>(refusal);
    wchar_t journal[kPathCapacity];
    std::wcscpy(journal, full);
    std::wcscat(journal, kJournalSuffix);
    if (const DWORD refusal = regular_or_missing(journal, 0, false)) return static_cast<int>(refusal);
    if (!utf8_from_wide_path(full, path.sqlite_name, sizeof path.sqlite_name)) return ERROR_FILENAME_EXCED_RANGE;
    return 0;
}

void release_history_path(HistoryPath& path) { path.directory = -1; }

}  // namespace quiven
