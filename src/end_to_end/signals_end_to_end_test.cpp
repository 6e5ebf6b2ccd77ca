// Signals and a screen that cannot be shown, end to end with the built program: every signal
// that ends a run gives the terminal back, a stop and continue repaints, a file-size limit is
// a write error, and the log on standard error survives a standard output that fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "testing/eventually.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/tmux_session.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::entries_of;
using quiven::testing::kOldAnsi;
using quiven::testing::kOldText;
using quiven::testing::set_up_sample_league;
using quiven::testing::slow_down;
using quiven::testing::wait_for_temporary_bulletin;

using quiven::testing::ProgramResult;
using quiven::testing::quiven_binary;
using quiven::testing::run_program;
using quiven::testing::run_program_arranged;
using quiven::testing::RunArrangements;
using quiven::testing::ScratchDirectory;
using quiven::testing::TmuxSession;

const std::string kKeptLine = "; bulletins not yet replaced keep their previous contents\n";
// The fault program's setting that stops the run once the first bulletin is written, before it
// replaces yesterday's.
const std::string kStopBeforeTheFirstReplacement = "QUIVEN_FAULT=stop:before-replace";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The pid of the slowed run in the terminal once it is inside its first report and has painted
// a moment; 0 when it never got there.
int painting_program(const TmuxSession& terminal, const ScratchDirectory& league) {
    const int program = terminal.program_pid();
    if (program <= 0 || !wait_for_temporary_bulletin(league)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return program;
}

void no_core_files() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

struct EndingSignal {
    const char* name;
    int number;
    bool sanitizer_claims;  // the address sanitizer reports it with a handler of its own
};

std::string row_name(const ::testing::TestParamInfo<EndingSignal>& info) { return info.param.name; }

// The signals that end a run: Ctrl-C's, a scheduler's stop and the rest. SIGPIPE is not one:
// the run ignores it and sees a closed pipe as a write error.
const EndingSignal kEndingSignals[] = {
    {"SIGINT", SIGINT, false},       {"SIGTERM", SIGTERM, false},     {"SIGHUP", SIGHUP, false},
    {"SIGQUIT", SIGQUIT, false},     {"SIGALRM", SIGALRM, false},     {"SIGUSR1", SIGUSR1, false},
    {"SIGUSR2", SIGUSR2, false},     {"SIGVTALRM", SIGVTALRM, false}, {"SIGPROF", SIGPROF, false},
    {"SIGXCPU", SIGXCPU, false},     {"SIGPOLL", SIGPOLL, false},     {"SIGPWR", SIGPWR, false},
    {"SIGRTMIN", SIGRTMIN, false},   {"SIGRTMAX", SIGRTMAX, false},   {"SIGABRT", SIGABRT, false},
    {"SIGILL", SIGILL, false},       {"SIGSEGV", SIGSEGV, true},      {"SIGBUS", SIGBUS, true},
    {"SIGFPE", SIGFPE, true},
#ifdef SIGSTKFLT
    {"SIGSTKFLT", SIGSTKFLT, false},
#endif
};

// A run in the sample league with yesterday's bulletins in place, to be ended by the row's signal.
class EndingSignalTest : public ::testing::TestWithParam<EndingSignal> {
protected:
    void SetUp() override {
        const EndingSignal& row = GetParam();
        if (row.sanitizer_claims && kAddressSanitizer) GTEST_SKIP() << "the address sanitizer handles " << row.name;
        set_up_sample_league(league);
        before = entries_of(league.path());
    }
    // Yesterday's bulletins as they were, and no file left behind or taken away.
    void expect_yesterdays_bulletins_alone() const {
        EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
        EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
        EXPECT_EQ(entries_of(league.path()), before) << "a temporary file stayed behind";
    }
    ScratchDirectory league;
    std::set<std::string> before;
};

class EndingSignalOnATerminalTest : public EndingSignalTest {};

TEST_P(EndingSignalOnATerminalTest, GivesTheTerminalBackAndKeepsYesterdaysBulletin) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const EndingSignal& row = GetParam();
    // Signalled while stopped with the frame painted and the ANSI bulletin written, not yet in
    // place; the signal comes as the run goes on.
    TmuxSession terminal(league.path(), "ulimit -c 0; " + kStopBeforeTheFirstReplacement + " " +
                                            testing::fault_injection_binary() +
                                            "; s=$?; printf '\\r\\nAFTER'; (exit $s)");
    const int program = terminal.program_pid();
    ASSERT_GT(program, 0);
    ASSERT_TRUE(testing::wait_until_stopped(program));
    ASSERT_EQ(kill(program, row.number), 0);
    ASSERT_EQ(kill(program, SIGCONT), 0);
    ASSERT_TRUE(terminal.wait_for_exit(10000));
    EXPECT_EQ(terminal.exit_status(), 128 + row.number);

    int column = 0, row_number = 0;
    bool visible = false;
    terminal.cursor(column, row_number, visible);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(terminal.autowrap());
    // The shell's mark comes on its own line below the frame, in no colour.
    const std::string coloured = terminal.capture(true);
    const std::size_t mark = coloured.find("AFTER");
    ASSERT_NE(mark, std::string::npos) << coloured;
    const std::size_t line_start = coloured.rfind('\n', mark) + 1;
    std::string before_mark = coloured.substr(line_start, mark - line_start);
    for (const char* reset : {"\x1b[0m", "\x1b[m", "\x1b[39m", "\x1b[49m", "\x1b[39;49m"}) {
        for (std::size_t at; (at = before_mark.find(reset)) != std::string::npos;)
            before_mark.erase(at, std::strlen(reset));
    }
    EXPECT_EQ(before_mark, "") << "colours or frame left before the mark";
    expect_yesterdays_bulletins_alone();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalOnATerminalTest, ::testing::ValuesIn(kEndingSignals), row_name);

// Without a terminal the signal is told on standard error.
class EndingSignalInAPipeTest : public EndingSignalTest {};

TEST_P(EndingSignalInAPipeTest, SaysWhichSignalStoppedTheRun) {
    const EndingSignal& row = GetParam();
    bool signalled = false;
    RunArrangements arrangements{no_core_files, [&](int program) {
                                     if (!testing::wait_until_stopped(program)) return;
                                     signalled = kill(program, row.number) == 0;
                                     kill(program, SIGCONT);
                                 }};
    arrangements.time_limit_seconds = 60;
    arrangements.environment = {kStopBeforeTheFirstReplacement};
    const ProgramResult result = run_program_arranged(testing::fault_injection_binary(), league.path(), arrangements);
    ASSERT_TRUE(signalled) << "the run should stop with the ANSI bulletin written, not yet in place";
    EXPECT_EQ(result.signal, row.number);
    EXPECT_EQ(result.standard_error, std::string("quiven: stopped by ") + row.name + kKeptLine);
    // The log gets its dated line, as a run that ends of itself gives it.
    EXPECT_TRUE(std::regex_match(
        result.standard_output,
        std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d quiven: stopped by )" + std::string(row.name) + kKeptLine)))
        << result.standard_output;
    expect_yesterdays_bulletins_alone();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalInAPipeTest,
                         ::testing::Values(EndingSignal{"SIGTERM", SIGTERM, false},
                                           EndingSignal{"SIGUSR1", SIGUSR1, false},
                                           EndingSignal{"SIGQUIT", SIGQUIT, false},
                                           EndingSignal{"SIGSEGV", SIGSEGV, true}),
                         row_name);

// A signal that comes in the moment between a temporary file's creation and the arranging of
// its removal waits for that arrangement, crash signals sent by another process included, so
// the file never stays behind.
class SignalAsATemporaryFileIsMadeTest : public EndingSignalTest {};

TEST_P(SignalAsATemporaryFileIsMadeTest, LeavesNoTemporaryFile) {
    const EndingSignal& row = GetParam();
    RunArrangements arrangements{no_core_files, nullptr};
    arrangements.time_limit_seconds = 60;
    arrangements.environment = {"QUIVEN_FAULT=stop:temporary-made"};
    bool stopped = false;
    arrangements.while_running = [&](int program) {
        stopped = testing::wait_until_stopped(program);
        kill(program, row.number);
        kill(program, SIGCONT);
    };
    const ProgramResult result = run_program_arranged(testing::fault_injection_binary(), league.path(), arrangements);
    ASSERT_TRUE(stopped) << "the run did not stop at its first temporary file";
    EXPECT_EQ(result.signal, row.number) << result.standard_error;
    expect_yesterdays_bulletins_alone();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAsATemporaryFileIsMadeTest,
                         ::testing::Values(EndingSignal{"SIGTERM", SIGTERM, false},
                                           EndingSignal{"SIGABRT", SIGABRT, false},
                                           EndingSignal{"SIGSEGV", SIGSEGV, true}),
                         row_name);

TEST(StoppedRunTest, GivesTheTerminalBackWhileStoppedAndRepaintsWhenContinued) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    ScratchDirectory league;
    set_up_sample_league(league);
    slow_down(league);
    // With job control, as at a sysop's prompt (a stop in an orphaned process group is dropped);
    // the shell stays, since one that exits ends its stopped jobs.
    TmuxSession terminal(league.path(), "set -m; " + quiven_binary() + "; sleep 600");
    const int program = painting_program(terminal, league);
    ASSERT_GT(program, 0) << "the run should be painting its first report";
    const std::string painted = terminal.capture();
    ASSERT_NE(painted.find("Quiven"), std::string::npos) << painted;

    ASSERT_EQ(kill(program, SIGTSTP), 0);
    int column = 0, row = 0;
    bool visible = false;
    EXPECT_TRUE(testing::eventually(
        [&] {
            terminal.cursor(column, row, visible);
            return visible;
        },
        5000))
        << "a stopped run gives the cursor back";
    EXPECT_TRUE(terminal.autowrap());
    // Meanwhile the shell's user works on the terminal.
    terminal.write_to_terminal("\x1b[0m\x1b[H\x1b[2JSHELL WORK\r\n$ ");

    ASSERT_EQ(kill(program, SIGCONT), 0);
    std::string repainted;
    testing::eventually(
        [&] {
            repainted = terminal.capture();
            return repainted == painted;
        },
        5000);
    EXPECT_EQ(repainted.find("SHELL WORK"), std::string::npos) << repainted;
    EXPECT_EQ(repainted, painted);
    terminal.cursor(column, row, visible);
    EXPECT_FALSE(visible) << "the painting run hides the cursor again";
    EXPECT_FALSE(terminal.autowrap());
    EXPECT_TRUE(league.read("BRSCORES.ANS") == kOldAnsi) << "the run goes on with its first bulletin";
    EXPECT_EQ(kill(program, SIGTERM), 0) << "the run goes on";
}

// Ended: gone, or a zombie its shell has not reaped yet.
bool has_ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t name_end = line.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= line.size() || line[name_end + 2] == 'Z' ||
           line[name_end + 2] == 'X';
}

// With flow control on, Ctrl-S pauses the terminal: nothing written to it goes out until
// Ctrl-Q. A signal must still end the run at once, with its temporary file removed, whether
// the run was pausing in a report or waiting for the terminal to take a frame.
TEST(PausedTerminalTest, HoldsOffNoSignalThatEndsTheRun) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const struct {
        const char* title;
        bool frame_waiting;  // a whole repaint (asked for by SIGCONT) waits for the terminal
    } cases[] = {{"pausing in a report", false}, {"waiting to paint", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDirectory league;
        set_up_sample_league(league);
        slow_down(league);
        const std::set<std::string> before = entries_of(league.path());
        TmuxSession terminal(league.path(), "stty ixon; " + quiven_binary());
        ASSERT_TRUE(wait_for_temporary_bulletin(league));
        const int program = terminal.program_pid();  // stty has come and gone by now
        ASSERT_GT(program, 0);
        terminal.send_keys("C-s");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (c.frame_waiting) {
            ASSERT_EQ(kill(program, SIGCONT), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        const auto signalled = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(program, SIGTERM), 0);
        EXPECT_TRUE(testing::eventually([&] { return has_ended(program); }, 5000));
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
        EXPECT_LT(took.count(), 1500) << "the run ended " << took.count() << " ms after SIGTERM";
        EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
        EXPECT_EQ(entries_of(league.path()), before);
        terminal.send_keys("C-q");
        ASSERT_TRUE(terminal.wait_for_exit(10000));
        EXPECT_EQ(terminal.exit_status(), 128 + SIGTERM);
    }
}

// A file-size limit cuts the first bulletin short: a write error like a full disk.
TEST(FileSizeLimitTest, MakesTheRunSayCantWrite) {
    ScratchDirectory league;
    set_up_sample_league(league);
    const std::set<std::string> before = entries_of(league.path());
    const ProgramResult result = run_program_arranged(quiven_binary(), league.path(),
                                                      RunArrangements{[] {
                                                                          const rlimit small{1000, 1000};
                                                                          setrlimit(RLIMIT_FSIZE, &small);
                                                                      },
                                                                      nullptr});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't write BRSCORES.ANS: " + std::string(std::strerror(EFBIG)) + "\n");
    EXPECT_NE(result.standard_output.find("Can't write BRSCORES.ANS"), std::string::npos);
    EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
    EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    EXPECT_EQ(entries_of(league.path()), before);
}

// Standard outputs that take no dump, set up in the child.
struct FailingOutput {
    const char* name;
    void (*arrange)();
    const char* error;  // what the write error is
};

void close_standard_output() { close(STDOUT_FILENO); }
void full_standard_output() {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, STDOUT_FILENO);
    close(full);
}
// A pipe whose reader has gone, as in `quiven | true`.
void pipe_without_reader() {
    int ends[2];
    if (pipe(ends) != 0) return;
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
}

const FailingOutput kFailingOutputs[] = {
    {"Closed", close_standard_output, "Bad file descriptor"},
    {"DevFull", full_standard_output, "No space left on device"},
    {"PipeWithoutReader", pipe_without_reader, "Broken pipe"},
};

class FailingStandardOutputTest : public ::testing::TestWithParam<FailingOutput> {};

TEST_P(FailingStandardOutputTest, SaysSoAndExitsOneAfterACompleteRun) {
    ScratchDirectory reference;
    set_up_sample_league(reference);
    ASSERT_EQ(run_program(quiven_binary(), reference.path()).exit_status, 0);
    ScratchDirectory league;
    set_up_sample_league(league);
    const ProgramResult result =
        run_program_arranged(quiven_binary(), league.path(), RunArrangements{GetParam().arrange, nullptr});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, std::string("quiven: write error: ") + GetParam().error + "\n");
    // The bulletins themselves are whole: only the screen was lost.
    EXPECT_TRUE(league.read("BRSCORES.ANS") == reference.read("BRSCORES.ANS"));
    EXPECT_TRUE(league.read("BRSCORES.TXT") == reference.read("BRSCORES.TXT"));
    EXPECT_EQ(entries_of(league.path()), entries_of(reference.path()));
}

TEST_P(FailingStandardOutputTest, KeepsTheFatalErrorLine) {
    ScratchDirectory league;
    set_up_sample_league(league);
    std::filesystem::remove(league.file("BBS.CFG"));
    const ProgramResult result =
        run_program_arranged(quiven_binary(), league.path(), RunArrangements{GetParam().arrange, nullptr});
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't open BBS.CFG: " + std::string(std::strerror(ENOENT)) +
                                         "\nquiven: write error: " + GetParam().error + "\n");
    EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
}

INSTANTIATE_TEST_SUITE_P(Outputs, FailingStandardOutputTest, ::testing::ValuesIn(kFailingOutputs),
                         [](const ::testing::TestParamInfo<FailingOutput>& info) {
                             return std::string(info.param.name);
                         });

// A bulletin name from RESOURCE.DAT may hold any byte; the sysop's terminal gets none of its
// control bytes.
TEST(StandardErrorTest, WritesControlBytesOfAMessageAsQuestionMarks) {
    ScratchDirectory league;
    set_up_sample_league(league);
    league.write("RESOURCE.DAT", "QuivenAnsi \"NO\x1b[2J\x01WHERE\x7f\\BRSCORES.ANS\"\r\n");
    const ProgramResult result = run_program(quiven_binary(), league.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error,
              "quiven: Can't open NO?[2J?WHERE?\\BRSCORES.ANS: " + std::string(std::strerror(ENOENT)) + "\n");
    EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
}

}  // namespace
}  // namespace quiven
