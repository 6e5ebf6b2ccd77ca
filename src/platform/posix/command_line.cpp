#include "platform/command_line.h"

namespace quiven {

CommandLine read_command_line(int argc, char** argv) { return read_command_line_options(argc, argv); }

}  // namespace quiven
