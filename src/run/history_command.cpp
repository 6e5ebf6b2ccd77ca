#include "run/history_command.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "history/history_queries.h"
#include "platform/failure_reason.h"
#include "platform/history_command_line.h"
#include "platform/process_exit.h"
#include "platform/shown_text.h"
#include "platform/standard_error.h"
#include "platform/standard_output.h"
#include "run/command_line_actions.h"
#include "run/csv_field.h"
#include "run/settings_file.h"

namespace quiven {

const char kHistoryUsageText[] =
    "Usage: quiven history [-C DIR] [--csv] -n NODE\n"
    "       quiven history [-C DIR] [--csv] -e EMPIRE [-n NODE]\n"
    "Shows a node's or an empire's figures over the nights in the history RESOURCE.DAT names\n"
    "(QuivenHistory), oldest first. Nothing is written.\n"
    "\n"
    "  -n, --node=NODE      the node of that number (1 to 255); with -e, the empire on it only\n"
    "  -e, --empire=NAME    the empire of that name, as the bulletins show it\n"
    "      --csv            CSV for a spreadsheet instead of columns\n"
    "  -C, --directory=DIR  the game's directory, where RESOURCE.DAT is\n"
    "  -h, --help           show this help and exit\n";

namespace {

[[noreturn]] void refuse_usage(const char* first, const char* second) {
    write_standard_error_line("quiven history: ", first, second);
    std::fputs(kHistoryUsageText, stderr);
    exit_process(2);
}

// The node number, 1 to 255, or 0 when the text is none.
int node_number(const char* text) {
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && number >= 1 && number <= 255 ? static_cast<int>(number) : 0;
}

// One piece of a listing through write (for the command, standard output as the system shows
// text: a console's characters on Windows).
[[gnu::format(printf, 2, 3)]] void print(HistoryOutput write, const char* format, ...) {
    char line[1024];
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    if (static_cast<std::size_t>(length) < sizeof line) {
        write(line, static_cast<std::size_t>(length));
        return;
    }
    std::string longer(static_cast<std::size_t>(length) + 1, '\0');
    va_start(arguments, format);
    std::vsnprintf(&longer[0], longer.size(), format, arguments);
    va_end(arguments);
    write(longer.data(), static_cast<std::size_t>(length));
}

struct Listing {
    HistoryOutput write;
    bool csv;
    int nights;
};

const char* yes_or_no(bool value) { return value ? "yes" : "no"; }

// The history's text as the bulletins show it: a history is a file anyone who could write it
// may have filled, and control bytes must not drive the terminal.
std::string shown(const char* text) {
    std::string out(shown_text_capacity(std::strlen(text)) + 1, '\0');
    out.resize(append_shown_text(text, &out[0], out.size(), 0));
    return out;
}

void print_node_night(const NodeNight& night, void* context) {
    auto& listing = *static_cast<Listing*>(context);
    if (listing.csv) {
        if (listing.nights == 0) {
            print(listing.write,
                  "date,time,node,name,city,state,address,last_data,stale,empires,regions,net_worth,score\r\n");
        }
        print(listing.write, "%s,%s,%d,%s,%s,%s,%s,%s,%s,%d,%lld,%lld,%lld\r\n",
              csv_field(shown(night.date).c_str()).c_str(), csv_field(shown(night.time).c_str()).c_str(), night.number,
              csv_field(shown(night.name).c_str()).c_str(), csv_field(shown(night.city).c_str()).c_str(),
              csv_field(shown(night.state).c_str()).c_str(), csv_field(shown(night.address).c_str()).c_str(),
              csv_field(shown(night.last_data).c_str()).c_str(), yes_or_no(night.stale), night.empires,
              static_cast<long long>(night.regions), static_cast<long long>(night.net_worth),
              static_cast<long long>(night.score));
    } else {
        if (listing.nights == 0) {
            print(listing.write, "Node %d, %s of %s, %s\n", night.number, shown(night.name).c_str(),
                  shown(night.city).c_str(), shown(night.state).c_str());
            print(listing.write,
                  "Date        Time      Last data   Stale  Empires  Regions      Net worth          Score\n");
        }
        print(listing.write, "%-10s  %-8s  %-10s  %-5s  %7d  %7lld  %13lld  %13lld\n", shown(night.date).c_str(),
              shown(night.time).c_str(), night.last_data[0] ? shown(night.last_data).c_str() : "no data",
              yes_or_no(night.stale), night.empires, static_cast<long long>(night.regions),
              static_cast<long long>(night.net_worth), static_cast<long long>(night.score));
    }
    ++listing.nights;
}

void print_empire_night(const EmpireNight& night, void* context) {
    auto& listing = *static_cast<Listing*>(context);
    if (listing.csv) {
        if (listing.nights == 0) print(listing.write, "date,time,node,slot,name,regions,net_worth,score,place\r\n");
        print(listing.write, "%s,%s,%d,%s,%s,%lld,%lld,%lld,%d\r\n", csv_field(shown(night.date).c_str()).c_str(),
              csv_field(shown(night.time).c_str()).c_str(), night.node, csv_field(shown(night.slot).c_str()).c_str(),
              csv_field(shown(night.name).c_str()).c_str(), static_cast<long long>(night.regions),
              static_cast<long long>(night.net_worth), static_cast<long long>(night.score), night.place);
    } else {
        if (listing.nights == 0) {
            print(listing.write, "Empire %s\n", shown(night.name).c_str());
            print(listing.write, "Date        Time      Node  Slot  Place  Regions      Net worth          Score\n");
        }
        print(listing.write, "%-10s  %-8s  %4d  %4s  %5d  %7lld  %13lld  %13lld\n", shown(night.date).c_str(),
              shown(night.time).c_str(), night.node, shown(night.slot).c_str(), night.place,
              static_cast<long long>(night.regions), static_cast<long long>(night.net_worth),
              static_cast<long long>(night.score));
    }
    ++listing.nights;
}

[[noreturn]] void cannot_read(const char* name, const HistoryFailure& failure) {
    write_standard_error_line("quiven: Can't read ", name, ": ",
                              failure.reason[0] ? failure.reason : failure_reason_text(failure.error_number));
    exit_process(1);
}

RunSettings g_settings;

}  // namespace

bool show_history_nights(HistoryDatabase& history, const char* empire, int node, bool csv, HistoryOutput write,
                         int& nights, HistoryFailure& failure) {
    Listing listing{write, csv, 0};
    const bool read = empire ? for_each_empire_night(history, empire, node, print_empire_night, &listing, failure)
                             : for_each_node_night(history, node, print_node_night, &listing, failure);
    nights = listing.nights;
    return read;
}

void carry_out_history_command(int argc, char** argv) {
    const HistoryCommandLine line = read_history_command_line(argc, argv);
    if (line.bad_usage) {
        refuse_usage(line.value_missing ? "a value must follow " : "unknown argument ", line.bad_argument);
    }
    if (line.help) {
        write_standard_output(kHistoryUsageText, sizeof kHistoryUsageText - 1);
        exit_process(0);
    }
    const int node = line.node ? node_number(line.node) : 0;
    if (line.node && node == 0) refuse_usage("no node number: ", line.node);
    if (!line.node && !line.empire) refuse_usage("a node or an empire must be given", nullptr);
    enter_game_directory(line.directory);

    int error_number = 0;
    const char* unreadable = nullptr;
    const InputOutcome outcome = read_settings(g_settings, error_number, unreadable);
    if (outcome == InputOutcome::cannot_open || outcome == InputOutcome::cannot_read) {
        write_standard_error_line("quiven: Can't read RESOURCE.DAT: ", failure_reason_text(error_number));
        exit_process(1);
    }
    if (unreadable) {
        write_standard_error_line("quiven: ", unreadable);
        exit_process(1);
    }
    if (!g_settings.history_output()) {
        write_standard_error_line("quiven: RESOURCE.DAT keeps no history (QuivenHistory)");
        exit_process(1);
    }
    const char* name = g_settings.history_file_name_as_written();
    HistoryDatabase history{};
    HistoryFailure failure{};
    if (!open_history(name, HistoryAccess::read_only, history, failure)) cannot_read(name, failure);
    int nights = 0;
    const bool read = show_history_nights(history, line.empire, node, line.csv, write_standard_output, nights, failure);
    close_history(history);
    if (!read) cannot_read(name, failure);
    if (nights == 0) {
        if (line.empire) {
            write_standard_error_line("quiven: no night of the empire ", line.empire, " in ", name);
        } else {
            write_standard_error_line("quiven: no night of node ", line.node, " in ", name);
        }
        exit_process(1);
    }
    exit_process(0);
}

}  // namespace quiven
