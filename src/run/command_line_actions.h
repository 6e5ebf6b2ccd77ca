// What the program does with its command line before a run: help, version and a bad argument
// print and end the process without touching a league file; -C enters the league's directory.
#pragma once

#include "platform/command_line.h"

namespace quiven {

// The usage, as --help prints it on standard output and a bad argument on standard error.
extern const char kUsageText[];

// Returns only when a run or a check of the setup is to follow, in the requested directory. Otherwise ends the
// process: help and version with status 0, a bad argument with 2, a directory that cannot be
// entered with 1 (each complaint one line on standard error).
void carry_out_command_line(const CommandLine& line);

// In the game's directory, before anything of it is opened: root takes on the identity of the
// directory's owner (and RESOURCE.DAT's), or the process ends with status 1 and the reason.
void take_run_identity();

// Enters the directory -C named (none: the current one stays), then takes the run's identity
// there; a directory that cannot be entered ends the process with status 1 and the reason.
void enter_game_directory(const char* directory);

}  // namespace quiven
