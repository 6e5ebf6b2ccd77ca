/*
 * Settles what has to happen before a run: it prints and exits for help, version and bad usage, or
 * moves into the requested directory and takes on the run's identity. Control comes back to the
 * caller only by way of enter_game_directory and then take_run_identity, since a failure in either
 * ends the process. The history command parses its own arguments and joins at
 * enter_game_directory. The directory has to be changed first, because the identity is taken from
 * whatever directory is then current.
 */
#include "run/command_line_actions.h"

#include <cstdio>

#include "console/banner_texts.h"
#include "platform/process_exit.h"
#include "platform/run_identity.h"
#include "platform/standard_error.h"
#include "platform/system_error_text.h"
#include "platform/working_directory.h"
#include "run/release_version.h"

namespace quiven {

const char kUsageText[] =
    "Usage: quiven [-q] [-C DIR] [--]\n"
    "       quiven --check [-C DIR]\n"
    "       quiven -h | -V\n"
    "       quiven history ...  (quiven history -h tells more)\n"
    "Writes the league's score bulletins, as RESOURCE.DAT names them, from the game's files in\n"
    "the current directory.\n"
    "\n"
    "  -C, --directory=DIR  run in DIR, the game's directory\n"
    "      --check          write nothing: say what a night would write where, and whether it\n"
    "                       can, what in RESOURCE.DAT is not a setting, and the history's state\n"
    "  -q, --quiet          neither paint the screen nor print it at the end: only the log\n"
    "                       line, and a fatal error's line on standard error\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and how it was built, and exit\n"
    "  --                   end the options (quiven takes no other arguments)\n"
    "\n"
    "The manual page, quiven(1) (man quiven), tells the whole story; quiven-resource(5) has\n"
    "the settings and quiven-files(5) the files.\n";

namespace {

// bad_argument completes either complaint, and value_missing picks which. The complaint goes out
// before the usage, so it is the first line on standard error.
[[noreturn]] void refuse_usage(const CommandLine& line) {
    write_standard_error_line(line.value_missing ? "quiven: a directory must follow " : "quiven: unknown argument ",
                              line.bad_argument);
    std::fputs(kUsageText, stderr);
    std::fputs(kSystemUsageLines, stderr);
    exit_process(2);
}

}  // namespace

void carry_out_command_line(const CommandLine& line) {
    if (line.request == CommandLineRequest::bad_usage) refuse_usage(line);
    if (line.request == CommandLineRequest::help) {
        std::fputs(kUsageText, stdout);
        std::fputs(kSystemUsageLines, stdout);
        exit_process(0);
    }
    if (line.request == CommandLineRequest::version) {
        std::printf("quiven %s (commit %s)\ncompiled with %s on %s\n", kReleaseVersion, kBuildCommit,
                    kCompilerDescription, kBuildDate);
        exit_process(0);
    }
    // Reached by each request that is none of the three above; those have already ended the
    // process.
    enter_game_directory(line.directory);
}

void enter_game_directory(const char* directory) {
    if (directory) {
        // Zero means the change succeeded; anything else is the error number that becomes the
        // reason in the message.
        if (const int error = change_directory(directory)) {
            write_standard_error_line("quiven: cannot enter ", directory, ": ", system_error_text(error));
            exit_process(1);
        }
    }
    // Also needed without -C, since the current directory has an owner too.
    take_run_identity();
}

void take_run_identity() {
    char refusal[kIdentityRefusalCapacity];
    // The buffer starts uninitialised and is read only after a false return, so the callee must
    // have filled it by then.
    if (take_directory_owners_identity(refusal, sizeof refusal)) return;
    write_standard_error_line("quiven: ", refusal);
    exit_process(1);
}

}  // namespace quiven
