// Bulletin files on Windows: written to a temporary file beside the target, flushed to the
// disk, then moved over the target in one step, so that a caller's viewer opens yesterday's
// bulletin or today's, never a part of one.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/output_descriptor.h"
#include "platform/output_fault.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/windows/regular_file.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

HANDLE handle_of(const OutputFile& file) { return reinterpret_cast<HANDLE>(_get_osfhandle(file.descriptor)); }

// The handle is kept as a C runtime descriptor, which is what the record holds.
bool adopt_handle(OutputFile& file, HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) return false;
    file.descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (file.descriptor < 0) {
        CloseHandle(handle);
        return false;
    }
    file.open = true;
    return true;
}

HANDLE open_for_writing(const char* path, DWORD access, DWORD disposition) {
    wchar_t wide[kPathCapacity];
    if (!wide_path_from_dos_bytes(path, wide, kPathCapacity)) return INVALID_HANDLE_VALUE;
    return CreateFileW(wide, access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// "dir\NAME" becomes "dir\.NAME.<process>.<n>", created new so that no other file is hit.
HANDLE create_temporary_beside(const char* target, char* temporary, std::size_t capacity) {
    const char* separator = std::strrchr(target, '\\');
    const int directory_length = separator ? static_cast<int>(separator - target) + 1 : 0;
    const char* base = target + directory_length;
    static unsigned attempt = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const int written = std::snprintf(temporary, capacity, "%.*s.%s.%lu.%u", directory_length, target, base,
                                          static_cast<unsigned long>(GetCurrentProcessId()), attempt++);
        if (written <= 0 || static_cast<std::size_t>(written) >= capacity) return INVALID_HANDLE_VALUE;
        const HANDLE handle = open_for_writing(temporary, GENERIC_WRITE, CREATE_NEW);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    return INVALID_HANDLE_VALUE;
}

bool write_all(const OutputFile& file, const char* data, std::size_t length) {
    const HANDLE handle = handle_of(file);
    while (length > 0) {
        if (output_write_fails()) return false;
        const DWORD chunk = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        length -= written;
    }
    return true;
}

bool close_descriptor(OutputFile& file) {
    file.open = false;
    const bool closed = _close(file.descriptor) == 0;
    if (output_close_fails()) return false;
    return closed;
}

void discard_temporary(OutputFile& file) {
    if (file.pending) _close(file.descriptor);
    if (file.temporary_path[0] != '\0') {
        wchar_t wide[kPathCapacity];
        hold_ending_signals();
        if (wide_path_from_dos_bytes(file.temporary_path, wide, kPathCapacity)) DeleteFileW(wide);
        forget_temporary_file();
        release_ending_signals();
        file.temporary_path[0] = '\0';
    }
    file.pending = false;
}

// Only a regular file that may be written is replaced: a read-only one is the board's choice,
// and a symbolic link or junction is not followed, since the file moved into place would
// replace the link and not what it leads to.
bool replaceable_or_missing(const char* target_path) {
    wchar_t target[kPathCapacity];
    if (!wide_path_from_dos_bytes(target_path, target, kPathCapacity)) return false;
    const HANDLE handle = open_for_attributes(target, true);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool replaceable = is_regular_file(handle) && GetFileInformationByHandle(handle, &info) &&
                             (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
    CloseHandle(handle);
    return replaceable;
}

}  // namespace

int write_to_descriptor(const OutputFile& file, const char* data, std::size_t length) {
    if (file.descriptor < 0) return ENOBUFS;
    if (write_all(file, data, length)) return 0;
    return GetLastError() == ERROR_DISK_FULL || GetLastError() == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
}

bool output_create(OutputFile& file, const char* dos_name) {
    output_reset(file);
    if (!resolve_dos_path(dos_name, file.target_path, sizeof file.target_path)) return false;
    if (!replaceable_or_missing(file.target_path)) return false;
    // The console control handler must not run between creating the file and registering it.
    hold_ending_signals();
    const HANDLE handle = create_temporary_beside(file.target_path, file.temporary_path, sizeof file.temporary_path);
    const bool adopted = adopt_handle(file, handle);
    if (adopted) register_temporary_file(file.temporary_path);
    release_ending_signals();
    if (!adopted) {
        file.temporary_path[0] = '\0';
        return false;
    }
    return true;
}

bool replace_target_with_temporary(OutputFile& file) {
    // The data reaches the disk before the name does, so a power cut finds yesterday's
    // bulletin or the whole new one.
    if (!file.failed && !FlushFileBuffers(handle_of(file))) output_note_failure(file, 0);
    const bool closed = close_descriptor(file);
    if (file.failed || !closed) {
        output_note_failure(file, 0);
        discard_temporary(file);
        return false;
    }
    wchar_t temporary[kPathCapacity];
    wchar_t target[kPathCapacity];
    hold_ending_signals();
    const bool moved = wide_path_from_dos_bytes(file.temporary_path, temporary, kPathCapacity) &&
                       wide_path_from_dos_bytes(file.target_path, target, kPathCapacity) &&
                       MoveFileExW(temporary, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (moved) forget_temporary_file();
    release_ending_signals();
    if (!moved) {
        discard_temporary(file);
        return false;
    }
    file.temporary_path[0] = '\0';
    file.pending = false;
    file.replaced = true;
    return true;
}

}  // namespace quiven
