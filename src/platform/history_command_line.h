// The arguments of "quiven history", read in the Unix fashion on every system.
#pragma once

namespace quiven {

struct HistoryCommandLine {
    bool bad_usage;
    const char* bad_argument;  // with bad_usage: the argument not understood
    bool value_missing;        // with bad_usage: an option that needs a value
    bool help;
    bool csv;
    const char* directory;  // -C DIR, or null
    const char* node;       // -n N, as given, or null
    const char* empire;     // -e NAME, or null
    bool list;              // --list
    bool seasons;           // --seasons
    const char* backup;     // --backup FILE, or null
};

// argv[0] is "history": -n/--node=N, -e/--empire=NAME, --list, --seasons, --backup=FILE, --csv,
// -C/--directory=DIR, -h/--help; "--" ends the options, and no other argument is taken.
HistoryCommandLine read_history_command_line(int argc, char** argv);

}  // namespace quiven
