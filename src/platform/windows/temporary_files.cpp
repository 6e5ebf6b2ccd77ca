// Temporary files on Windows: the one an interrupted run removes (the console control handler
// removes it too, from a thread of its own, so the removal holds the ending events back while a
// file and its registration come and go together), and how bulletins' temporary files are made,
// locked and, when a killed run left them, removed by a later run.
#define _CRT_RAND_S  // rand_s: the system's random numbers, through the C runtime
#include "platform/windows/temporary_files.h"

#include <cstdlib>
#include <cwchar>

#include "platform/dos_file.h"
#include "platform/ending_signals.h"
#include "platform/temporary_file_name.h"
#include "platform/temporary_files.h"
#include "platform/windows/regular_file.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

wchar_t g_temporary_path[4096];
volatile LONG g_temporary_registered = 0;

// One byte far past any bulletin's end, so that the lock keeps no reader from the data.
constexpr DWORD kLockOffsetHigh = 0x40000000u;

bool lock(HANDLE handle) {
    OVERLAPPED at{};
    at.OffsetHigh = kLockOffsetHigh;
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

void make_unique_part(char* unique) {
    unsigned char entropy[kTemporaryUniqueLength];
    // No random number: the clock and the process still differ between tries and runs.
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    unsigned long long mixed = static_cast<unsigned long long>(now.QuadPart) * 2654435761u ^ GetCurrentProcessId();
    for (unsigned char& byte : entropy) {
        unsigned int number = 0;
        byte = static_cast<unsigned char>(rand_s(&number) == 0 ? number : mixed);
        mixed = mixed * 6364136223846793005u + 1442695040888963407u;
    }
    fill_temporary_unique_part(unique, entropy);
}

// Whether the file belongs to the running user: its owner is the user or the owner the user's
// token gives new files (the Administrators group for an elevated run).
bool owned_by_running_user(HANDLE file) {
    unsigned char owner_buffer[512];
    DWORD needed = 0;
    if (!GetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION, owner_buffer, sizeof owner_buffer, &needed)) {
        return false;
    }
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(owner_buffer, &owner, &defaulted) || !owner) return false;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    bool ours = false;
    unsigned char buffer[512];
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &needed)) {
        ours = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) != 0;
    }
    if (!ours && GetTokenInformation(token, TokenOwner, buffer, sizeof buffer, &needed)) {
        ours = EqualSid(owner, reinterpret_cast<TOKEN_OWNER*>(buffer)->Owner) != 0;
    }
    CloseHandle(token);
    return ours;
}

// Opened for the check and the removal, not shared for writing: a run that holds its file open
// for writing keeps this open out, also in the moment between its creation and its lock.
HANDLE open_for_removal(const wchar_t* path) {
    return CreateFileW(path, GENERIC_READ | DELETE | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

void register_temporary_file(const char* path) {
    InterlockedExchange(&g_temporary_registered, 0);
    // The path as the output file keeps it, UTF-8 of the full path. A name cut to fit would be
    // another file's name, and removing that is worse than leaving a temporary file behind.
    if (!wide_path_from_utf8(path, g_temporary_path, sizeof g_temporary_path / sizeof g_temporary_path[0])) return;
    InterlockedExchange(&g_temporary_registered, 1);
}

void forget_temporary_file() { InterlockedExchange(&g_temporary_registered, 0); }

bool temporary_file_still_registered() { return g_temporary_registered != 0; }

void remove_temporary_file_while_held() {
    if (InterlockedExchange(&g_temporary_registered, 0)) DeleteFileW(g_temporary_path);
}

void remove_temporary_file_now() {
    hold_ending_signals();
    remove_temporary_file_while_held();
    release_ending_signals();
}

void remove_leftover_temporary_files(const wchar_t* target, const wchar_t* last) {
    const int directory_length = static_cast<int>(last - target);
    wchar_t pattern[kPathCapacity];
    const int written = std::swprintf(pattern, kPathCapacity, L"%.*ls.*", directory_length, target);
    if (written <= 0 || written >= static_cast<int>(kPathCapacity)) return;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileExW(pattern, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char name[kPathCapacity];
        wchar_t path[kPathCapacity];
        if (!utf8_from_wide_path(found.cFileName, name, sizeof name) || !is_temporary_file_name(name)) continue;
        const int length = std::swprintf(path, kPathCapacity, L"%.*ls%ls", directory_length, target, found.cFileName);
        if (length <= 0 || length >= static_cast<int>(kPathCapacity)) continue;
        const HANDLE left = open_for_removal(path);
        if (left == INVALID_HANDLE_VALUE) continue;
        if (is_regular_file(left) && owned_by_running_user(left) && lock(left)) {
            FILE_DISPOSITION_INFO removal{};
            removal.DeleteFile = TRUE;
            SetFileInformationByHandle(left, FileDispositionInfo, &removal, sizeof removal);
        }
        CloseHandle(left);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

HANDLE create_temporary_file(const wchar_t* target, const wchar_t* last, wchar_t* temporary, std::size_t capacity) {
    char last_name[kPathCapacity];
    char name[kPathCapacity];
    char* unique = nullptr;
    if (!utf8_from_wide_path(last, last_name, sizeof last_name) ||
        !(unique = start_temporary_file_name(name, sizeof name, last_name))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    const std::size_t directory_length = static_cast<std::size_t>(last - target);
    if (directory_length >= capacity) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    wmemcpy(temporary, target, directory_length);
    for (int tries = 0; tries < 100; ++tries) {
        make_unique_part(unique);
        if (!wide_path_from_utf8(name, temporary + directory_length, capacity - directory_length)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE handle = CreateFileW(temporary, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return handle;
        }
        // A file system without locks (a network share may lack them) still takes the bulletin.
        if (!lock(handle) && GetLastError() != ERROR_NOT_SUPPORTED && GetLastError() != ERROR_INVALID_FUNCTION) {
            const DWORD error = GetLastError();
            CloseHandle(handle);
            DeleteFileW(temporary);
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
        return handle;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

}  // namespace quiven
