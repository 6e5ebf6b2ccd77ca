// Bulletin files on Windows: written to a temporary file beside the target, flushed to the
// disk, then moved over the target in one step, so that a caller's viewer opens yesterday's
// bulletin or today's, never a part of one.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>

#include "platform/ending_signals.h"
#include "platform/output_fault.h"
#include "platform/output_file.h"
#include "platform/output_file_adapter.h"
#include "platform/temporary_files.h"
#include "platform/windows/regular_file.h"
#include "platform/windows/temporary_files.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

// A reader that holds the old bulletin (a board showing it to a caller) blocks the
// replacement, where no POSIX rename goes under it, until it lets go: tried again for this long, waiting
// twice as long each time up to the longest wait.
constexpr DWORD kReplaceTryMilliseconds = 5000;
constexpr DWORD kFirstReplaceWait = 20;
constexpr DWORD kLongestReplaceWait = 500;

// Windows 10's rename by handle with flags, which the headers for older Windows leave out.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

HANDLE handle_of(const OutputFile& file) { return reinterpret_cast<HANDLE>(_get_osfhandle(file.descriptor)); }

bool fail(OutputFile& file, DWORD error) {
    output_note_failure(file, static_cast<int>(error));
    return false;
}

// The handle is kept as a C runtime descriptor, which is what the record holds.
bool adopt_handle(OutputFile& file, HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) return false;
    file.descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (file.descriptor < 0) {
        CloseHandle(handle);
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return false;
    }
    file.open = true;
    return true;
}

bool write_all(const OutputFile& file, const char* data, std::size_t length) {
    const HANDLE handle = handle_of(file);
    while (length > 0) {
        if (output_write_fails()) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        const DWORD chunk = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

void discard_temporary(OutputFile& file) {
    if (file.pending || file.open) _close(file.descriptor);
    file.open = false;
    if (file.temporary_path[0] != '\0') {
        wchar_t wide[kPathCapacity];
        hold_ending_signals();
        if (wide_path_from_utf8(file.temporary_path, wide, kPathCapacity)) DeleteFileW(wide);
        forget_temporary_file();
        release_ending_signals();
        file.temporary_path[0] = '\0';
    }
    file.pending = false;
}

// Only a regular file that may be written is replaced: a read-only one is the board's choice,
// and a symbolic link or junction is not followed, since the file moved into place would
// replace the link and not what it leads to. False with the reason kept in the record.
bool replaceable_or_missing(OutputFile& file, const wchar_t* target) {
    const HANDLE handle = open_for_attributes(target, true);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? true : fail(file, error);
    }
    BY_HANDLE_FILE_INFORMATION info;
    DWORD refusal = 0;
    if (!is_regular_file(handle)) {
        refusal = not_regular_file_error(handle);
    } else if (!GetFileInformationByHandle(handle, &info)) {
        refusal = GetLastError();
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        refusal = ERROR_ACCESS_DENIED;
    } else {
        CloseHandle(handle);
        return true;
    }
    CloseHandle(handle);
    return fail(file, refusal);
}

// Whether another program holds the target open: without sharing it for deletion (the probe
// is refused), or sharing it (the probe is let in, so a refused move was no matter of
// permissions). Either goes away by itself once the program lets go.
bool held_by_another_program(const wchar_t* target) {
    const HANDLE probe = CreateFileW(target, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return true;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Replaces the target under a reader that shares it for deletion, as a POSIX rename does: the
// reader keeps yesterday's file, the name is today's. False where Windows has no such rename
// (before Windows 10 1709, on file systems other than NTFS, under wine).
bool rename_over_open_target(HANDLE temporary, const wchar_t* target) {
    const std::size_t name_bytes = std::wcslen(target) * sizeof(wchar_t);
    alignas(FILE_RENAME_INFO) unsigned char buffer[sizeof(FILE_RENAME_INFO) + kPathCapacity * sizeof(wchar_t)];
    if (name_bytes >= kPathCapacity * sizeof(wchar_t)) return false;
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer);
    std::memset(buffer, 0, sizeof buffer);
    // The union's Flags, where the headers for older Windows name only ReplaceIfExists.
    const DWORD flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    std::memcpy(buffer + offsetof(FILE_RENAME_INFO, ReplaceIfExists), &flags, sizeof flags);
    rename->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(rename->FileName, target, name_bytes + sizeof(wchar_t));
    return SetFileInformationByHandle(temporary, kFileRenameInfoEx, rename,
                                      static_cast<DWORD>(sizeof(FILE_RENAME_INFO) + name_bytes)) != 0;
}

// Moves the temporary file (open as handle) over the target: 0, or the reason it could not,
// after the tries a held target gets. A target still held after them is named as that,
// ERROR_SHARING_VIOLATION, whatever Windows said first.
DWORD move_into_place(HANDLE handle, const wchar_t* temporary, const wchar_t* target) {
    DWORD waited = 0;
    for (DWORD wait = kFirstReplaceWait;; wait = wait * 2 < kLongestReplaceWait ? wait * 2 : kLongestReplaceWait) {
        hold_ending_signals();
        // Removed by an interrupted run's ending while the run still holds it open: gone, as
        // far as the run is concerned, though the name stays until the handle is closed.
        if (!temporary_file_still_registered()) {
            release_ending_signals();
            return ERROR_FILE_NOT_FOUND;
        }
        bool moved = MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        const DWORD error = moved ? 0 : GetLastError();
        const bool held = !moved && (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) &&
                          held_by_another_program(target);
        if (held && error == ERROR_ACCESS_DENIED) moved = rename_over_open_target(handle, target);
        if (moved) forget_temporary_file();
        release_ending_signals();
        if (moved) return 0;
        if (!held) return error;
        if (waited >= kReplaceTryMilliseconds) return ERROR_SHARING_VIOLATION;
        Sleep(wait);
        waited += wait;
    }
}

}  // namespace

int write_to_descriptor(const OutputFile& file, const char* data, std::size_t length) {
    if (file.descriptor < 0) return ERROR_NOT_ENOUGH_MEMORY;
    return write_all(file, data, length) ? 0 : static_cast<int>(GetLastError());
}

bool output_create(OutputFile& file, const char* dos_name) {
    output_reset(file);
    // The name as Windows resolves it: a drive's current directory ("C:NAME"), "." and "..",
    // trailing dots and spaces dropped. The temporary file goes into the same directory.
    char path[kPathCapacity];
    wchar_t wide[kPathCapacity];
    wchar_t target[kPathCapacity];
    wchar_t* last = nullptr;
    if (!resolve_dos_path(dos_name, path, sizeof path) || !wide_path_from_dos_bytes(path, wide, kPathCapacity)) {
        return fail(file, ERROR_FILENAME_EXCED_RANGE);
    }
    const DWORD length = GetFullPathNameW(wide, kPathCapacity, target, &last);
    if (length == 0) return fail(file, GetLastError());
    if (length >= kPathCapacity || !utf8_from_wide_path(target, file.target_path, sizeof file.target_path)) {
        return fail(file, ERROR_FILENAME_EXCED_RANGE);
    }
    if (!replaceable_or_missing(file, target)) return false;
    // No last name (a root, a device's own name) is no file, and one with a ":" would be an
    // alternate data stream of another file.
    if (!last || *last == L'\0' || std::wcschr(last, L':')) return fail(file, 0);
    remove_leftover_temporary_files(target, last);
    wchar_t temporary[kPathCapacity];
    // The console control handler must not run between creating the file and registering it.
    hold_ending_signals();
    const HANDLE handle = create_temporary_file(target, last, temporary, kPathCapacity);
    const bool adopted =
        adopt_handle(file, handle) && utf8_from_wide_path(temporary, file.temporary_path, sizeof file.temporary_path);
    const DWORD error = GetLastError();
    if (adopted) register_temporary_file(file.temporary_path);
    release_ending_signals();
    if (!adopted) {
        if (file.open) {
            _close(file.descriptor);
            file.open = false;
            DeleteFileW(temporary);
        }
        file.temporary_path[0] = '\0';
        return fail(file, error);
    }
    return true;
}

bool replace_target_with_temporary(OutputFile& file) {
    // The data reaches the disk before the name does, so a power cut finds yesterday's
    // bulletin or the whole new one. Windows has no flush of a directory's entries: the move
    // is asked to be written through instead.
    if (!file.failed) {
        if (output_file_sync_fails()) {
            output_note_failure(file, ERROR_IO_DEVICE);
        } else if (!FlushFileBuffers(handle_of(file))) {
            output_note_failure(file, static_cast<int>(GetLastError()));
        }
    }
    if (!file.failed && output_close_fails()) output_note_failure(file, ERROR_IO_DEVICE);
    wchar_t temporary[kPathCapacity];
    wchar_t target[kPathCapacity];
    if (!file.failed && (!wide_path_from_utf8(file.temporary_path, temporary, kPathCapacity) ||
                         !wide_path_from_utf8(file.target_path, target, kPathCapacity))) {
        output_note_failure(file, ERROR_FILENAME_EXCED_RANGE);
    }
    if (file.failed) {
        discard_temporary(file);
        return false;
    }
    // Moved while still open and locked, so that no later run's clean-up takes it for a
    // leftover; the data is on the disk already, so the close has nothing left to lose.
    const DWORD error = move_into_place(handle_of(file), temporary, target);
    file.open = false;
    _close(file.descriptor);
    if (error) {
        output_note_failure(file, static_cast<int>(error));
        discard_temporary(file);
        return false;
    }
    file.temporary_path[0] = '\0';
    file.pending = false;
    file.replaced = true;
    return true;
}

}  // namespace quiven
