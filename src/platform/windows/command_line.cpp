#include <cstring>

#include "platform/command_line.h"

namespace quiven {

// "/?" is what Windows users type for help; it means what "-h" means.
CommandLine read_command_line(int argc, char** argv) {
    static char help[] = "-h";
    static char* arguments[64];
    if (argc >= static_cast<int>(sizeof arguments / sizeof arguments[0])) return read_command_line_options(argc, argv);
    for (int i = 0; i < argc; ++i) arguments[i] = std::strcmp(argv[i], "/?") == 0 ? help : argv[i];
    arguments[argc] = nullptr;
    return read_command_line_options(argc, arguments);
}

}  // namespace quiven
