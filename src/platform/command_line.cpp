// The options in the Unix fashion, read with getopt_long, which both systems' C libraries
// have.
#include "platform/command_line.h"

#include <getopt.h>

namespace quiven {

namespace {

constexpr int kCheckOption = 1000;  // --check has no letter of its own

}  // namespace

CommandLine read_command_line_options(int argc, char** argv) {
    static const option kLongOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, 'V'},
        {"directory", required_argument, nullptr, 'C'},
        {"quiet", no_argument, nullptr, 'q'},
        {"check", no_argument, nullptr, kCheckOption},
        {nullptr, 0, nullptr, 0},
    };
    CommandLine line{CommandLineRequest::run, nullptr, nullptr, false, false};
    bool help = false;
    bool version = false;
    bool check = false;
    opterr = 0;  // the run words the complaint itself
    optind = 0;  // 0 starts over, forgetting a previous reading
    for (;;) {
        const int previous_index = optind;
        const int option = getopt_long(argc, argv, "+hVC:q", kLongOptions, nullptr);
        if (option == -1) break;
        if (option == 'h') {
            help = true;
        } else if (option == 'V') {
            version = true;
        } else if (option == 'C') {
            line.directory = optarg;
        } else if (option == 'q') {
            line.quiet = true;
        } else if (option == kCheckOption) {
            check = true;
        } else {
            // The word given, not getopt's idea of it: "-x" of "-hx" is still in argv.
            const int index = optind > previous_index ? optind - 1 : previous_index;
            line.request = CommandLineRequest::bad_usage;
            line.bad_argument = index < argc ? argv[index] : "";
            line.value_missing = optopt == 'C';
            return line;
        }
    }
    if (optind < argc) {
        line.request = CommandLineRequest::bad_usage;
        line.bad_argument = argv[optind];
        return line;
    }
    if (help) {
        line.request = CommandLineRequest::help;
    } else if (version) {
        line.request = CommandLineRequest::version;
    } else if (check) {
        line.request = CommandLineRequest::check;
    }
    return line;
}

}  // namespace quiven
