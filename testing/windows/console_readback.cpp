// Runs a program in a console screen buffer of its own, waits for it, then prints every cell
// of the buffer's top 80 x 25 as it is now: one line per row of 80 "GLYPH:AA " cells, the
// glyph in UTF-8 and the attribute as two hexadecimal digits (final_screen_cells prints the
// Linux program's screen alike). The exit status is the program's.
// Usage: console_readback PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

void append_utf8(std::string& out, wchar_t character) {
    const unsigned code = static_cast<unsigned>(character);
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::wstring quoted(const wchar_t* argument) { return std::wstring(L"\"") + argument + L"\""; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: console_readback PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    if (!GetConsoleWindow() && !AllocConsole()) {
        // A console may exist without a window; only a failure to get any ends here.
        HANDLE probe = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "console_readback: no console (error %lu)\n", GetLastError());
            return 3;
        }
        CloseHandle(probe);
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    &inheritable, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "console_readback: no screen buffer (error %lu)\n", GetLastError());
        return 3;
    }
    // The PC's screen: 80 x 25, light grey on black, as the program finds a DOS box.
    SetConsoleScreenBufferSize(buffer, COORD{kColumns, kRows});
    SMALL_RECT window{0, 0, kColumns - 1, kRows - 1};
    SetConsoleWindowInfo(buffer, TRUE, &window);
    SetConsoleTextAttribute(buffer, 0x07);

    std::wstring command = quoted(argv[1]);
    for (int i = 2; i < argc; ++i) command += L" " + quoted(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = buffer;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "console_readback: cannot start the program (error %lu)\n", GetLastError());
        return 3;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);

    static CHAR_INFO cells[kRows][kColumns];
    SMALL_RECT region{0, 0, kColumns - 1, kRows - 1};
    if (!ReadConsoleOutputW(buffer, &cells[0][0], COORD{kColumns, kRows}, COORD{0, 0}, &region)) {
        std::fprintf(stderr, "console_readback: cannot read the buffer (error %lu)\n", GetLastError());
        return 3;
    }
    std::string out;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            char attribute[8];
            std::snprintf(attribute, sizeof attribute, ":%02X ", cells[row][column].Attributes & 0xFF);
            append_utf8(out, cells[row][column].Char.UnicodeChar);
            out += attribute;
        }
        out += '\n';
    }
    // Raw bytes: no text-mode "\r\n" on the way to a pipe.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    return static_cast<int>(status);
}
