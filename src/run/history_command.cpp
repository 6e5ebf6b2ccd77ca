/*
 * Answers one request about the history per process: it checks the arguments, enters the game's
 * directory, reads the settings to learn the history's name, opens the history read-only, and then
 * copies it or prints a listing. Usage errors are settled before the directory is entered. The
 * settings are kept in g_settings, which has to be filled before a backup's name is checked
 * against it. A HistoryFailure carries the reason from the database call that failed to the
 * message. No path returns to the caller: the status is 2 for bad usage, 1 for a failure or an
 * empty listing, and 0 otherwise.
 */
#include "run/history_command.h"

#include <cstdio>
#include <cstdlib>

#include "history/history_backup.h"
#include "platform/device_name.h"
#include "platform/failure_reason.h"
#include "platform/file_identity.h"
#include "platform/history_command_line.h"
#include "platform/process_exit.h"
#include "platform/standard_error.h"
#include "platform/standard_output.h"
#include "run/command_line_actions.h"
#include "run/history_listing.h"
#include "run/output_clash.h"
#include "run/settings_file.h"

namespace quiven {

const char kHistoryUsageText[] =
    "Usage: quiven history [-C DIR] [--csv] -n NODE\n"
    "       quiven history [-C DIR] [--csv] -e EMPIRE [-n NODE]\n"
    "       quiven history [-C DIR] --list\n"
    "       quiven history [-C DIR] [--csv] --seasons\n"
    "       quiven history [-C DIR] --backup FILE\n"
    "Shows a node's or an empire's figures over the nights in the history RESOURCE.DAT names\n"
    "(QuivenHistory), oldest first, with the net worth's change since the night before; or the\n"
    "latest night's nodes and empires, or the seasons. Nothing is written but a backup.\n"
    "\n"
    "  -n, --node=NODE      the node of that number (1 to 255); with -e, the empire on it only\n"
    "  -e, --empire=NAME    the empire of that name, as the bulletins show it, in any letter case\n"
    "      --list           the latest night's nodes and empires\n"
    "      --seasons        each season's first and last night and how many nights it has\n"
    "      --backup=FILE    a copy of the history in the new file FILE, safe while a night runs\n"
    "      --csv            CSV for a spreadsheet instead of columns\n"
    "  -C, --directory=DIR  the game's directory, where RESOURCE.DAT is\n"
    "  -h, --help           show this help and exit\n";

namespace {

// second is null where first is already the whole complaint.
[[noreturn]] void refuse_usage(const char* first, const char* second) {
    write_standard_error_line("quiven history: ", first, second);
    std::fputs(kHistoryUsageText, stderr);
    exit_process(2);
}

// The node number, 1 to 255, or 0 when the text is none.
int node_number(const char* text) {
    // end tells how far strtol got: still at text means no digits, and anything but the terminator
    // means trailing characters. So "12x", "" and "256" all give 0, while "+7" gives 7. 0 can
    // stand for none because it lies outside the range.
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && number >= 1 && number <= 255 ? static_cast<int>(number) : 0;
}

// A reason in words is preferred; the error number is turned into text only when reason is empty.
[[noreturn]] void cannot_read(const char* name, const HistoryFailure& failure) {
    write_standard_error_line("quiven: Can't read ", name, ": ",
                              failure.reason[0] ? failure.reason : failure_reason_text(failure.error_number));
    exit_process(1);
}

RunSettings g_settings;

// A backup is a new file: never a device, nor one the run reads or writes, nor one already
// there, which would be lost.
void refuse_backup_over_a_file(const char* backup) {
    // Comes first, so that a device's name never reaches the file lookups below.
    if (names_a_device_or_stream(backup)) {
        write_standard_error_line("quiven: Can't open ", backup);
        exit_process(1);
    }
    // The result names what the backup would overwrite, or is null. Asking this before the test
    // for existence gives the more telling message when the name is one of the run's own files.
    if (const char* over_what = find_file_clash(g_settings, backup)) {
        write_standard_error_line("quiven: Can't write ", backup, " over ", over_what);
        exit_process(1);
    }
    FileIdentity identity{};
    // exists counts only when the name could be identified, so both must hold.
    if (identify_dos_name(backup, identity) && identity.exists) {
        write_standard_error_line("quiven: Can't write ", backup, ": it exists");
        exit_process(1);
    }
}

// Any history this program reads or upgrades is copied, an older schema's too.
[[noreturn]] void back_up(HistoryDatabase& history, const char* name, const char* backup) {
    // The number itself is not used: that it can be read at all is the condition for copying, and
    // no version is compared, so an older one passes.
    HistoryFailure failure{};
    long long version = 0;
    if (!read_history_schema_version(history, version, failure)) cannot_read(name, failure);
    bool exists = false;
    const bool copied = back_up_history(history, backup, exists, failure);
    // Closed before the result is looked at, so that both exits below leave the history closed.
    close_history(history);
    if (!copied) {
        write_standard_error_line("quiven: Can't write ", backup, ": ",
                                  failure.reason[0] ? failure.reason : failure_reason_text(failure.error_number));
        exit_process(1);
    }
    exit_process(0);
}

}  // namespace

void carry_out_history_command(int argc, char** argv) {
    const HistoryCommandLine line = read_history_command_line(argc, argv);
    if (line.bad_usage) {
        refuse_usage(line.value_missing ? "a value must follow " : "unknown argument ", line.bad_argument);
    }
    if (line.help) {
        // The size counts the terminating null, which must not be written, hence the - 1.
        write_standard_output(kHistoryUsageText, sizeof kHistoryUsageText - 1);
        exit_process(0);
    }
    const int node = line.node ? node_number(line.node) : 0;
    // node_number gives 0 for a bad text, and node is also 0 when -n was not given; only line.node
    // tells the two apart.
    if (line.node && node == 0) refuse_usage("no node number: ", line.node);
    // Counts the kinds of request, of which exactly one must remain. A node and an empire count as
    // one, since -e may be narrowed by -n: "-e X -n 3" gives 1 and passes, "-n 3 --list" gives 2
    // and is refused.
    const int choices = (line.node || line.empire) + line.list + line.seasons + (line.backup != nullptr);
    if (choices == 0) refuse_usage("a node, an empire, --list, --seasons or --backup must be given", nullptr);
    if (choices > 1) refuse_usage("only one of a node or an empire, --list, --seasons and --backup", nullptr);
    if (line.csv && (line.list || line.backup)) refuse_usage("--csv goes with a node, an empire or --seasons", nullptr);
    // Must come before the settings are read, as RESOURCE.DAT is looked for in the current
    // directory. A relative --backup name therefore counts from DIR too.
    enter_game_directory(line.directory);

    int error_number = 0;
    const char* unreadable = nullptr;
    const InputOutcome outcome = read_settings(g_settings, error_number, unreadable);
    // Only these two outcomes stop the command. After any other, the settings as read_settings
    // left them decide, through history_output() below, whether there is a history to show.
    if (outcome == InputOutcome::cannot_open || outcome == InputOutcome::cannot_read) {
        write_standard_error_line("quiven: Can't read RESOURCE.DAT: ", failure_reason_text(error_number));
        exit_process(1);
    }
    // Stays null unless read_settings sets it, and is then printed as the whole message.
    if (unreadable) {
        write_standard_error_line("quiven: ", unreadable);
        exit_process(1);
    }
    if (!g_settings.history_output()) {
        write_standard_error_line("quiven: RESOURCE.DAT keeps no history (QuivenHistory)");
        exit_process(1);
    }
    const char* name = g_settings.history_file_name_as_written();
    // Done before the history is opened, so a refused name ends the process with no database open.
    if (line.backup) refuse_backup_over_a_file(line.backup);
    HistoryDatabase history{};
    HistoryFailure failure{};
    if (!open_history(name, HistoryAccess::read_only, history, failure)) cannot_read(name, failure);
    // back_up does not return and closes the history itself; what follows is for listings only.
    if (line.backup) back_up(history, name, line.backup);
    // The last branch needs no test, because the count above left only a node or an empire. With
    // -n alone the empire is null, with -e alone the node is 0. show_latest_night takes no csv
    // flag, as --csv with --list was refused.
    const HistoryListing listing =
        line.list      ? show_latest_night(history, write_standard_output, failure)
        : line.seasons ? show_seasons(history, line.csv, write_standard_output, failure)
                       : show_history_nights(history, line.empire, node, line.csv, write_standard_output, failure);
    close_history(history);
    // The order matters: a failed read or write has to be reported as such before rows is judged,
    // or it could pass for a history without nights.
    if (!listing.read) cannot_read(name, failure);
    if (!listing.written) {
        write_standard_error_line("quiven: Can't write the listing to standard output");
        exit_process(1);
    }
    if (listing.rows == 0) {
        // The empire is tested first because -e may come with -n; the message then names the
        // empire and leaves the node out.
        if (line.empire) {
            write_standard_error_line("quiven: no night of the empire ", line.empire, " in ", name);
        } else if (line.node) {
            write_standard_error_line("quiven: no night of node ", line.node, " in ", name);
        } else {
            write_standard_error_line("quiven: no night in ", name);
        }
        exit_process(1);
    }
    exit_process(0);
}

}  // namespace quiven
