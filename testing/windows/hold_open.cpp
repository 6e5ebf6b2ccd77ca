// Holds a file open for reading the way a board's viewer shows a bulletin to a caller (shared
// for reading only, not for deletion) while a program runs, and lets go of it after a time.
// The exit status is the program's. --share=all shares it for reading, writing and deleting
// (a viewer that lets it be replaced), --share=none not at all (a backup tool).
// Usage: hold_open [--share=read|all|none] NAME MILLISECONDS PROGRAM [ARGUMENT...]
//        (MILLISECONDS -1: until it ends)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    DWORD sharing = FILE_SHARE_READ;
    if (argc > 1 && std::wcsncmp(argv[1], L"--share=", 8) == 0) {
        const wchar_t* kind = argv[1] + 8;
        sharing = std::wcscmp(kind, L"all") == 0    ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                  : std::wcscmp(kind, L"none") == 0 ? 0
                                                    : FILE_SHARE_READ;
        --argc;
        ++argv;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: hold_open [--share=read|all|none] NAME MILLISECONDS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const HANDLE held = CreateFileW(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "hold_open: cannot open the file (error %lu)\n", GetLastError());
        return 3;
    }
    const long milliseconds = std::wcstol(argv[2], nullptr, 10);
    std::wstring command = std::wstring(L"\"") + argv[3] + L"\"";
    for (int i = 4; i < argc; ++i) command += std::wstring(L" \"") + argv[i] + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "hold_open: cannot start the program (error %lu)\n", GetLastError());
        return 3;
    }
    if (milliseconds >= 0 && WaitForSingleObject(process.hProcess, static_cast<DWORD>(milliseconds)) == WAIT_TIMEOUT) {
        CloseHandle(held);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
