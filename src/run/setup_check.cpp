/*
 * Rehearses a night's run without carrying it out and prints a report to standard output. The
 * ordinary preparation runs first, then unknown setting words are listed, then the inputs or the
 * reason a night would stop are shown, and last each output that is turned on is tried. Every
 * stage adds to one count of problems, which decides the closing line and the exit status. The
 * headings rely on the working directory, which is fetched before anything else is printed.
 */
#include "run/setup_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "history/history_database.h"
#include "platform/failure_reason.h"
#include "platform/history_file.h"
#include "platform/output_file.h"
#include "platform/process_exit.h"
#include "platform/shown_text.h"
#include "platform/working_directory.h"
#include "run/release_version.h"
#include "run/run_driver.h"

namespace quiven {
namespace {

// Filled once at the start of carry_out_setup_check; print_output_heading reads it, so no heading
// may be printed before that.
char g_directory[kPathCapacity];

// A text from RESOURCE.DAT or the file system, as standard error shows it: UTF-8, no control
// byte reaches the terminal.
void print_shown(const char* text) {
    // One buffer serves every call, so its text holds only until the next call; it is printed
    // before the function returns.
    static char shown[2 * kPathCapacity];
    append_shown_text(text, shown, sizeof shown, 0);
    std::fputs(shown, stdout);
}

// Looks at two characters at most: "/out.ans" and "D:\OUT.ANS" pass, while "OUT.ANS" does not and
// gets the directory put in front. An empty name is not full, and name[1] is read only after
// name[0] proved to be a letter.
bool is_full_path(const char* name) {
    const bool drive = ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
    return name[0] == '/' || name[0] == '\\' || drive;
}

// "KIND: /full/path: " for an output named as RESOURCE.DAT spells it.
void print_output_heading(const char* kind, const char* name) {
    // The line is left open on purpose: the caller finishes it with its verdict and the newline.
    std::printf("%s: ", kind);
    if (!is_full_path(name)) {
        print_shown(g_directory);
        std::fputs("/", stdout);
    }
    print_shown(name);
    std::fputs(": ", stdout);
}

// Words take precedence; the error number is turned into text only when they are null or empty.
void print_reason(const char* words, int error_number) {
    print_shown(words && words[0] ? words : failure_reason_text(error_number));
}

// Whether a file can be made under the name now, found by making the run's own temporary
// file beside it, every check of its path done, and removing it again.
bool check_output(RunState& run, const char* kind, const char* name) {
    print_output_heading(kind, name);
    // Borrows the run's own bulletin slot, which is why it must be discarded before the next
    // output is tried.
    OutputFile& file = run.progress.bulletin_file;
    const bool created = output_create(file, name);
    // Copied out before the discard, which works on the same record, so that the reason printed
    // below is that of the failed creation.
    const int error = file.error_number;
    output_discard(file);
    if (created) {
        std::puts("can be written");
        return true;
    }
    std::fputs("cannot be written: ", stdout);
    print_reason(nullptr, error);
    std::puts("");
    return false;
}

// The history's path as its own checks take it, and what it holds: nights and schema.
bool check_history(const char* name) {
    print_output_heading("History", name);
    HistoryPath path{};
    // A nonzero result is itself the error number; zero means the path passed for reading and
    // writing.
    if (const int error = check_history_path(name, HistoryAccess::read_write, path)) {
        std::fputs("cannot be written: ", stdout);
        print_reason(nullptr, error);
        std::puts("");
        return false;
    }
    // Only the verdict was wanted: open_history below starts again from the name.
    release_history_path(path);
    HistoryDatabase history{};
    HistoryFailure failure{};
    // Read only, although the path was checked for writing: from here on the check just looks at
    // what the history holds.
    if (!open_history(name, HistoryAccess::read_only, history, failure)) {
        // A history that is not there yet is made by the first night.
        if (failure.reason[0] == '\0' && failure.error_number == ENOENT) {
            std::puts("can be written; not there yet: the first night makes it");
            return true;
        }
        std::fputs("cannot be read: ", stdout);
        print_reason(failure.reason, failure.error_number);
        std::puts("");
        return false;
    }
    HistoryState state{};
    const bool read = read_history_state(history, state, failure);
    // Closed before the result is looked at, so the failing and the succeeding path both let go of
    // it.
    close_history(history);
    if (!read) {
        std::fputs("cannot be used: ", stdout);
        print_reason(failure.reason, failure.error_number);
        std::puts("");
        return false;
    }
    std::printf("can be written; %lld night%s", state.nights, state.nights == 1 ? "" : "s");
    // A negative season count means there is none to tell, and the phrase is left out; zero is
    // still printed, as "0 seasons".
    if (state.seasons >= 0) std::printf(", %lld season%s", state.seasons, state.seasons == 1 ? "" : "s");
    std::printf(", schema %lld (this Quiven's is %d%s)\n", state.version, kHistorySchemaVersion,
                state.version < kHistorySchemaVersion ? ": the next night upgrades it" : "");
    return true;
}

// Each output the settings turn on, once: a combined bulletin is one file.
int check_outputs(RunState& run) {
    // Indexed by the value of Output, so the order must follow that enumeration. The assertion
    // below catches a missing name but not two that are swapped.
    static constexpr const char* kKinds[] = {
        "ANSI bulletin", "Text bulletin",  "Web page",       "History",
        "JSON document", "ANSI standings", "Text standings", "News feed",
    };
    static_assert(sizeof kKinds / sizeof kKinds[0] == kOutputCount, "a name for every output");
    const RunSettings& s = run.settings;
    // Holds only if both bulletins are on and share a name; the ANSI turn then reports for the two
    // and the text turn is skipped, so one bad file counts as one problem.
    const bool combined = writes_output(s, Output::ansi_bulletin) && writes_output(s, Output::text_bulletin) &&
                          bulletin_names_are_equal(s);
    int problems = 0;
    for (int i = 0; i < kOutputCount; ++i) {
        const auto which = static_cast<Output>(i);
        if (!writes_output(s, which) || (which == Output::text_bulletin && combined)) continue;
        const char* name = s.output(which).file_name_as_written;
        if (which == Output::history) {
            // The checks return true when all is good, so the negation adds 1 for a failure and 0
            // otherwise.
            problems += !check_history(name);
        } else {
            problems += !check_output(
                run, which == Output::ansi_bulletin && combined ? "ANSI and text bulletin" : kKinds[i], name);
        }
    }
    return problems;
}

// Counts every unknown word, though only the first few are stored. If 8 were kept and 11 found, 8
// lines would be printed, then "3 more words", and 11 returned.
int report_unknown_setting_words(const UnknownSettingWords& unknown) {
    const int kept = unknown.count < kUnknownSettingWordsKept ? unknown.count : kUnknownSettingWordsKept;
    for (int i = 0; i < kept; ++i) {
        std::printf("RESOURCE.DAT line %d: ", unknown.kept[i].line);
        print_shown(unknown.kept[i].word);
        std::puts(" is not a setting");
    }
    if (unknown.count > kept) std::printf("RESOURCE.DAT: %d more words that are not settings\n", unknown.count - kept);
    return unknown.count;
}

}  // namespace

void carry_out_setup_check(RunState& run, Console& console) {
    // Without a known directory the headings still read sensibly, as in "./OUT.ANS".
    if (!current_directory(g_directory, sizeof g_directory)) std::strcpy(g_directory, ".");
    std::printf("quiven %s checks the setup in ", kReleaseVersion);
    print_shown(g_directory);
    std::puts("");
    // Has to be set before prepare_run, which receives the same run.
    run.setup.checking_setup = true;
    const int stopped = prepare_run(run, console);
    int problems = 0;
    std::puts(run.settings.defaults_used ? "RESOURCE.DAT: not there, so the defaults stand" : "RESOURCE.DAT: read");
    problems += report_unknown_setting_words(run.setup.unknown_setting_words);
    // A stop counts as one problem and does not end the check: the outputs are still tried below,
    // so one report can show both kinds of trouble.
    if (stopped) {
        std::fputs("A night would stop: ", stdout);
        print_shown(run.progress.failure.message_as_written);
        if (run.progress.failure.reason_words[0] || run.progress.failure.error_number) {
            std::fputs(": ", stdout);
            print_reason(run.progress.failure.reason_words, run.progress.failure.error_number);
        }
        std::puts("");
        ++problems;
    } else {
        // %llu, which every C library's printf knows (Windows' own lacks %zu).
        std::printf("Inputs: BRNODES.DAT (%d nodes), DATA\\PLANET.BRE (%llu records), BBS.CFG (",
                    run.progress.counters.node_count,
                    static_cast<unsigned long long>(run.night.planets.size / kPlanetRecordSize));
        // A negative index means no home node was found, which is reported but not counted as a
        // problem. The entry counts from zero, so entry 4 is shown as node 5.
        if (run.night.home >= 0) {
            std::printf("this board is node %d)\n", run.night.nodes[run.night.home].entry + 1);
        } else {
            std::puts("no node has its address)");
        }
    }
    problems += check_outputs(run);
    if (problems == 0) {
        std::puts("All is well.");
    } else {
        std::printf("%d problem%s to mend before the night.\n", problems, problems == 1 ? "" : "s");
    }
    // Pushes out buffered text while the process is still running, so the report does not depend
    // on how exit_process ends it.
    std::fflush(stdout);
    // Status 0 means no problems and 1 means at least one, whatever the count, so a script can
    // test it.
    exit_process(problems == 0 ? 0 : 1);
}

}  // namespace quiven
