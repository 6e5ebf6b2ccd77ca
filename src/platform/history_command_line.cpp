/*
 * Walks the arguments once with getopt_long and collects them in a zeroed result, so an option not
 * given stays false or null. The strings point into argv and are not copied, so argv must outlive
 * the result. Parsing ends at the first option it cannot take.
 */
#include "platform/history_command_line.h"

#include <getopt.h>

namespace quiven {

HistoryCommandLine read_history_command_line(int argc, char** argv) {
    static const option kLongOptions[] = {
        {"help", no_argument, nullptr, 'h'},
        {"csv", no_argument, nullptr, 'c'},
        {"directory", required_argument, nullptr, 'C'},
        {"node", required_argument, nullptr, 'n'},
        {"empire", required_argument, nullptr, 'e'},
        {"list", no_argument, nullptr, 'l'},
        {"seasons", no_argument, nullptr, 's'},
        {"backup", required_argument, nullptr, 'b'},
        {nullptr, 0, nullptr, 0},
    };
    HistoryCommandLine line{};
    opterr = 0;
    // getopt keeps its place in globals; with glibc, zero makes it start afresh, so a second call
    // does not resume where an earlier one stopped.
    optind = 0;
    for (;;) {
        const int previous_index = optind;
        const int option = getopt_long(argc, argv, "+hC:n:e:", kLongOptions, nullptr);
        if (option == -1) break;
        if (option == 'h') {
            line.help = true;
        } else if (option == 'c') {
            line.csv = true;
        } else if (option == 'C') {
            line.directory = optarg;
        } else if (option == 'n') {
            line.node = optarg;
        } else if (option == 'e') {
            line.empire = optarg;
        } else if (option == 'l') {
            line.list = true;
        } else if (option == 's') {
            line.seasons = true;
        } else if (option == 'b') {
            line.backup = optarg;
        } else {
            const int index = optind > previous_index ? optind - 1 : previous_index;
            line.bad_usage = true;
            line.bad_argument = index < argc ? argv[index] : "";
            line.value_missing = optopt == 'C' || optopt == 'n' || optopt == 'e' || optopt == 'b';
            return line;
        }
    }
    // The leading + stops getopt at the first argument that is no option, and whatever is left is
    // refused: "history --csv x" gives bad_argument "x".
    if (optind < argc) {
        line.bad_usage = true;
        line.bad_argument = argv[optind];
    }
    return line;
}

}  // namespace quiven
