/*
 * Hands argc and argv unchanged to read_command_line_options; take_program_arguments leaves its
 * arguments alone.
 */
#include "platform/command_line.h"

namespace quiven {

const char kSystemUsageLines[] = "";

void take_program_arguments(int&, char**&) {}

CommandLine read_command_line(int argc, char** argv) { return read_command_line_options(argc, argv); }

}  // namespace quiven
