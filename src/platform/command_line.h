// What the program was asked to do by its arguments. Each operating system's adapter reads
// them in its own conventions; the run decides what each request prints.
#pragma once

namespace quiven {

enum class CommandLineRequest { run, check, help, version, bad_usage };

struct CommandLine {
    CommandLineRequest request;
    const char* directory;     // the directory to run in, or null for the current one
    const char* bad_argument;  // with bad_usage: the argument that was not understood
    bool value_missing;        // with bad_usage: it is an option that needs a value
    bool quiet;                // no painting and no dump: only the log line and standard error
};

// The program's arguments as the rest of it reads them, taken before anything else: on
// Windows from the wide command line as UTF-8 (main's are in the ANSI code page, which holds
// few of the names a sysop may type), "/?" as "-h", standard output and error in binary mode
// (lines end "\n" as on Linux); elsewhere as main got them.
void take_program_arguments(int& argc, char**& argv);

// -h/--help, -V/--version, --check, -C DIR/--directory=DIR, -q/--quiet; no arguments is a plain run;
// "--" ends the options. Help and version win over anything else given with them, except an
// argument not understood. On Windows "/?" is also help.
CommandLine read_command_line(int argc, char** argv);

// Lines this system adds to the usage, after the options every system has ("/?" on Windows).
extern const char kSystemUsageLines[];

// The options alone, as every system's adapter reads them.
CommandLine read_command_line_options(int argc, char** argv);

}  // namespace quiven
