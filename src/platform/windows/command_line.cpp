#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "platform/command_line.h"

namespace quiven {

const char kSystemUsageLines[] = "  /?                   the same as -h\n";

// "/?" is what Windows users type for help; it means what "-h" means.
CommandLine read_command_line(int argc, char** argv) {
    // Help, version and the usage end their lines with "\n" alone, as on Linux and as the rest
    // of the program's output does: no text-mode "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    static char help[] = "-h";
    static char* arguments[64];
    if (argc >= static_cast<int>(sizeof arguments / sizeof arguments[0])) return read_command_line_options(argc, argv);
    for (int i = 0; i < argc; ++i) arguments[i] = std::strcmp(argv[i], "/?") == 0 ? help : argv[i];
    arguments[argc] = nullptr;
    return read_command_line_options(argc, arguments);
}

}  // namespace quiven
