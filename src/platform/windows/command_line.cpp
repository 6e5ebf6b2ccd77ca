#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstring>

#include "platform/command_line.h"

namespace quiven {
namespace {

constexpr int kMostArguments = 64;
// Windows' longest command line, 32767 characters, each at most 3 bytes of UTF-8.
constexpr std::size_t kArgumentBytes = 32768 * 3;

char* g_arguments[kMostArguments + 1];
char g_argument_bytes[kArgumentBytes];

// The wide command line as UTF-8, into g_arguments: false when it cannot be had or does not fit
// (main's own arguments then stand).
bool arguments_from_wide_command_line(int& argc) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return false;
    std::size_t used = 0;
    bool whole = count <= kMostArguments;
    for (int i = 0; whole && i < count; ++i) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, g_argument_bytes + used,
                                              static_cast<int>(sizeof g_argument_bytes - used), nullptr, nullptr);
        whole = bytes > 0;
        if (whole) {
            g_arguments[i] = g_argument_bytes + used;
            used += static_cast<std::size_t>(bytes);
        }
    }
    LocalFree(wide);
    if (!whole) return false;
    g_arguments[count] = nullptr;
    argc = count;
    return true;
}

}  // namespace

const char kSystemUsageLines[] = "  /?                   the same as -h\n";

void take_program_arguments(int& argc, char**& argv) {
    // Help, version, the usage and the history's listings end their lines with "\n" alone, as
    // on Linux and as the rest of the program's output does: no text-mode "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (!arguments_from_wide_command_line(argc)) return;
    static char help[] = "-h";
    // "/?" is what Windows users type for help; it means what "-h" means.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(g_arguments[i], "/?") == 0) g_arguments[i] = help;
    }
    argv = g_arguments;
}

CommandLine read_command_line(int argc, char** argv) {
    static char help[] = "-h";
    static char* arguments[kMostArguments + 1];
    if (argc > kMostArguments) return read_command_line_options(argc, argv);
    for (int i = 0; i < argc; ++i) arguments[i] = std::strcmp(argv[i], "/?") == 0 ? help : argv[i];
    arguments[argc] = nullptr;
    return read_command_line_options(argc, arguments);
}

}  // namespace quiven
