// Runs a program in a console screen buffer of its own, waits for it, then prints every cell
// of the buffer's top 80 x 25 as it is now: one line per row of 80 "GLYPH:AA " cells, the
// glyph in UTF-8 and the attribute as two hexadecimal digits (final_screen_cells prints the
// Linux program's screen alike). The exit status is the program's.
// Options, before the program:
//   --window=COLUMNSxROWS  the console window (and buffer) instead of the PC's 80 x 25; only
//                          the cells inside it are printed
//   --cursor               one more line at the end: "cursor COLUMN ROW", counted from 1
//   --ctrl-c-when=PREFIX   sends Ctrl-C to the console once an entry of the current directory
//                          starts with PREFIX (a half-written bulletin), at most after 30 s
//   --status               one more line at the end: "status 0xXXXXXXXX", the exit code
//   --colours=AA           the console starts with attribute AA (hexadecimal) instead of 07,
//                          as a user's own colours; one more line at the end: "attribute AA
//                          cursor shown" (or "hidden"), the console's as the program left it
// Usage: console_readback [OPTION...] PROGRAM [ARGUMENT...]
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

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

bool entry_starts_with(const std::wstring& prefix) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// Waits for the entry, then sends Ctrl-C to every process of the console, this one excepted.
bool interrupt_when_entry_appears(const std::wstring& prefix, HANDLE process) {
    for (int waited = 0; waited < 30000; waited += 20) {
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return false;
        if (entry_starts_with(prefix)) {
            SetConsoleCtrlHandler(nullptr, TRUE);
            return GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
        }
        Sleep(20);
    }
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int columns = 80;
    int rows = 25;
    bool print_cursor = false;
    bool print_status = false;
    bool print_colours = false;
    unsigned start_attribute = 0x07;
    std::wstring interrupt_prefix;
    int first = 1;
    for (; first < argc && std::wcsncmp(argv[first], L"--", 2) == 0; ++first) {
        const std::wstring option = argv[first];
        if (option.rfind(L"--window=", 0) == 0) {
            if (std::swscanf(option.c_str() + 9, L"%dx%d", &columns, &rows) != 2) return 2;
        } else if (option == L"--cursor") {
            print_cursor = true;
        } else if (option.rfind(L"--colours=", 0) == 0) {
            if (std::swscanf(option.c_str() + 10, L"%x", &start_attribute) != 1) return 2;
            print_colours = true;
        } else if (option == L"--status") {
            print_status = true;
        } else if (option.rfind(L"--ctrl-c-when=", 0) == 0) {
            interrupt_prefix = option.substr(14);
        } else {
            return 2;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: console_readback [OPTION...] PROGRAM [ARGUMENT...]\n");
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
    // The PC's screen by default: 80 x 25, light grey on black, as the program finds a DOS box.
    // A window must fit its buffer at every step: the smallest window first.
    SMALL_RECT tiny{0, 0, 0, 0};
    SetConsoleWindowInfo(buffer, TRUE, &tiny);
    SetConsoleScreenBufferSize(buffer, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
    SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(buffer, TRUE, &window);
    SetConsoleTextAttribute(buffer, static_cast<WORD>(start_attribute));
    CONSOLE_SCREEN_BUFFER_INFO made;
    if (!GetConsoleScreenBufferInfo(buffer, &made) || made.srWindow.Right - made.srWindow.Left + 1 != columns ||
        made.srWindow.Bottom - made.srWindow.Top + 1 != rows) {
        std::fprintf(stderr, "console_readback: no %dx%d window\n", columns, rows);
        return 3;
    }

    std::wstring command = quoted(argv[first]);
    for (int i = first + 1; i < argc; ++i) command += L" " + quoted(argv[i]);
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
    if (!interrupt_prefix.empty() && !interrupt_when_entry_appears(interrupt_prefix, process.hProcess)) {
        std::fprintf(stderr, "console_readback: no Ctrl-C sent\n");
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);

    static CHAR_INFO cells[256][256];
    const int shown_columns = columns < 80 ? columns : 80;
    const int shown_rows = rows < 25 ? rows : 25;
    SMALL_RECT region{0, 0, static_cast<SHORT>(shown_columns - 1), static_cast<SHORT>(shown_rows - 1)};
    if (!ReadConsoleOutputW(buffer, &cells[0][0], COORD{256, 256}, COORD{0, 0}, &region)) {
        std::fprintf(stderr, "console_readback: cannot read the buffer (error %lu)\n", GetLastError());
        return 3;
    }
    std::string out;
    for (int row = 0; row < shown_rows; ++row) {
        for (int column = 0; column < shown_columns; ++column) {
            char attribute[8];
            std::snprintf(attribute, sizeof attribute, ":%02X ", cells[row][column].Attributes & 0xFF);
            append_utf8(out, cells[row][column].Char.UnicodeChar);
            out += attribute;
        }
        out += '\n';
    }
    CONSOLE_SCREEN_BUFFER_INFO after;
    if (print_cursor && GetConsoleScreenBufferInfo(buffer, &after)) {
        out += "cursor " + std::to_string(after.dwCursorPosition.X + 1) + " " +
               std::to_string(after.dwCursorPosition.Y + 1) + "\n";
    }
    CONSOLE_CURSOR_INFO shape;
    if (print_colours && GetConsoleScreenBufferInfo(buffer, &after) && GetConsoleCursorInfo(buffer, &shape)) {
        char line[48];
        std::snprintf(line, sizeof line, "attribute %02X cursor %s\n", after.wAttributes & 0xFF,
                      shape.bVisible ? "shown" : "hidden");
        out += line;
    }
    if (print_status) {
        char line[32];
        std::snprintf(line, sizeof line, "status 0x%08lX\n", static_cast<unsigned long>(status));
        out += line;
    }
    // Raw bytes: no text-mode "\r\n" on the way to a pipe.
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    return static_cast<int>(status);
}
