/*
 * Drives the screen against a descriptor the test can read back and compares the exact bytes
 * written, or feeds them to an emulated terminal and compares the resulting picture. ScreenTest
 * runs in this process with a temporary file and a hand-moved clock, so throttling is tested
 * without sleeping. Tests in which a signal may end the process, or standard output is replaced,
 * run in a forked child that writes into a pipe. The screen and the console are reached through
 * free functions and shared by the whole process, so a start is paired with a finish before the
 * stream closes.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console_dump.h"
#include "platform/temporary_files.h"
#include "platform/terminal_emulator_test_support.h"
#include "platform/terminal_painter.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

// In nanoseconds; it moves only when a test adds to it.
long long g_fake_now = 0;
long long fake_clock() { return g_fake_now; }
constexpr long long kMillisecond = 1000000;

// Reads with pread at offset 0, which leaves the shared file position alone, so the screen's next
// write still lands at the end. A failed fstat or read gives an empty string.
std::string contents_of(int descriptor) {
    struct stat info;
    if (fstat(descriptor, &info) != 0) return "";
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    const ssize_t got = pread(descriptor, &bytes[0], bytes.size(), 0);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        stream_ = std::tmpfile();
        ASSERT_NE(stream_, nullptr);
        g_fake_now = 1000 * kMillisecond;
    }
    // The screen must not write to this descriptor once it is closed.
    void TearDown() override {
        screen_finish();
        std::fclose(stream_);
    }
    void start(bool paint) { screen_start_with(ScreenSetup{paint, fileno(stream_), fake_clock}); }
    std::string output() const { return contents_of(fileno(stream_)); }

    std::FILE* stream_ = nullptr;
};

// The clock starts at 1000 ms. A refresh at 1010 is refused and one at 1034 paints; then 1066, 32
// ms after that paint, is refused and 1068, 34 ms after it, paints.
TEST_F(ScreenTest, RefreshPaintsAtMostAboutThirtyTimesASecond) {
    start(true);
    EXPECT_TRUE(screen_is_painting());
    EXPECT_EQ(output(), kTerminalStartSequence);
    Console& console = process_console();

    console_write(console, "a");
    g_fake_now += 10 * kMillisecond;
    screen_refresh();
    EXPECT_EQ(screen_paint_count(), 0);

    g_fake_now += 24 * kMillisecond;  // 34 ms after start
    screen_refresh();
    EXPECT_EQ(screen_paint_count(), 1);

    console_write(console, "b");
    g_fake_now += 32 * kMillisecond;
    screen_refresh();
    EXPECT_EQ(screen_paint_count(), 1);
    g_fake_now += 2 * kMillisecond;
    screen_refresh();
    EXPECT_EQ(screen_paint_count(), 2);

    // Usable as an offset into the output because the count includes the start sequence, which the
    // last check of this test confirms.
    const std::size_t bytes_before = screen_painted_bytes();
    g_fake_now += 500 * kMillisecond;
    screen_refresh();  // nothing changed: nothing written
    EXPECT_EQ(screen_paint_count(), 2);
    EXPECT_EQ(screen_painted_bytes(), bytes_before);

    console_write(console, "c");
    screen_refresh_now();  // not throttled
    EXPECT_EQ(screen_paint_count(), 3);
    // Terminal columns count from 1: "a" and "b" fill columns 1 and 2, so only "c" is sent, at row
    // 1, column 3.
    EXPECT_EQ(output().substr(bytes_before), "\x1b[1;3H\x1b[37;40mc");
    EXPECT_EQ(screen_painted_bytes(), output().size());
}

// Whatever was drawn on the terminal while the run was stopped is painted over at once.
TEST_F(ScreenTest, AContinuedRunRepaintsTheWholeScreenAtTheNextRefresh) {
    start(true);
    Console& console = process_console();
    console_write(console, "status");
    screen_refresh_now();
    const std::size_t bytes_before = output().size();
    // raise returns after the handler has run. The clock has not moved since the start, so only
    // the signal can make the next refresh paint.
    raise(SIGCONT);
    screen_refresh();  // not throttled
    EXPECT_EQ(output().substr(bytes_before, sizeof kTerminalStartSequence - 1), kTerminalStartSequence);
    EXPECT_EQ(output().size() - bytes_before, sizeof kTerminalStartSequence - 1 + full_paint_length(console));
    // Fed only the bytes after the signal, so the repaint cannot lean on anything drawn earlier.
    testing::EmulatedTerminal terminal;
    testing::feed(terminal, output().substr(bytes_before));
    EXPECT_EQ(terminal.faults, "");
    EXPECT_TRUE(testing::shows_console(terminal, console.cells));

    const std::size_t repainted = output().size();
    screen_refresh_now();
    EXPECT_EQ(output().size(), repainted) << "one repaint per continue";
}

TEST_F(ScreenTest, FinishShowsTheLastFrameWithTheModelsCursor) {
    start(true);
    Console& console = process_console();
    console_set_cursor_visible(console, false);
    console_set_foreground(console, 11);
    console_write(console, "\xC9\xCD\xBB status \x10\r\n");
    screen_refresh_now();
    console_set_window(console, 4, 13, 41, 20);
    console_set_background(console, 1);
    console_clear(console);
    console_write(console, "log line\r\nnext");
    console_set_cursor_visible(console, true);
    screen_finish();

    testing::EmulatedTerminal terminal;
    testing::feed(terminal, output());
    EXPECT_EQ(terminal.faults, "");
    EXPECT_TRUE(testing::shows_console(terminal, console.cells));
    // The window starts at column 4, row 13: the line feed leads to row 14 and the four letters of
    // "next" to column 8.
    EXPECT_EQ(terminal.column, 4 + 4);
    EXPECT_EQ(terminal.row, 14);
    EXPECT_TRUE(terminal.cursor_visible);
    EXPECT_TRUE(terminal.autowrap);
    // 39 and 49 are the codes for the terminal's default colours, so finishing must leave no
    // console colour behind.
    EXPECT_EQ(terminal.foreground, 39);
    EXPECT_EQ(terminal.background, 49);
    // The second paint is made by screen_finish itself, since nothing refreshed after the window
    // was drawn.
    EXPECT_EQ(screen_paint_count(), 2);
    EXPECT_EQ(screen_painted_bytes(), output().size());
    EXPECT_FALSE(screen_is_painting());

    // Finishing twice must be harmless: TearDown calls screen_finish again.
    const std::size_t finished_size = output().size();
    screen_finish();
    screen_refresh_now();
    EXPECT_EQ(output().size(), finished_size);
}

TEST_F(ScreenTest, WithoutATerminalNothingIsPaintedAndTheDumpComesAtFinish) {
    start(false);
    EXPECT_FALSE(screen_is_painting());
    Console& console = process_console();
    console_write(console, "League \xB0\xB1\xB2   ");
    screen_refresh_now();
    g_fake_now += 1000 * kMillisecond;
    screen_refresh();
    EXPECT_EQ(output(), "");

    screen_finish();
    static char dump[kConsoleDumpCapacity];
    EXPECT_EQ(output(), std::string(dump, render_console_dump(console, dump)));
    // Seven bytes of "League ", three glyphs of three UTF-8 bytes and the line end make 17; the
    // trailing spaces are dropped.
    EXPECT_EQ(output().substr(0, 17), "League ░▒▓\n");
    EXPECT_EQ(screen_painted_bytes(), 0u);
}

struct ChildResult {
    std::string output;
    int status;
};

// Runs body in a child process whose descriptor write_end leads to the returned output.
template <typename Body>
ChildResult run_in_child(Body body) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        body(ends[1]);
        // Reached only when body returns, as when a raised signal did not kill the child. _exit
        // keeps the child from running the parent's exit handlers or flushing its copied buffers.
        _exit(99);
    }
    // While the parent holds a write end, the read below would never see end of file.
    close(ends[1]);
    ChildResult result{"", 0};
    char buffer[4096];
    // Drained before waitpid, because a child blocked on a full pipe would never exit.
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(got));
    close(ends[0]);
    waitpid(child, &result.status, 0);
    return result;
}

class InterruptedRun : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedRun, RestoresTheTerminalRemovesTheTemporaryFileAndDiesOfTheSignal) {
    const int signal_number = GetParam();
    testing::ScratchDirectory scratch;
    scratch.write("QUIVEN.ANS.partial", "half a bulletin");
    const std::string temporary = scratch.file("QUIVEN.ANS.partial");

    const ChildResult result = run_in_child([&](int write_end) {
        screen_start_with(ScreenSetup{true, write_end, nullptr});
        console_write(process_console(), "painting");
        screen_refresh_now();
        register_temporary_file(temporary.c_str());
        raise(signal_number);
    });

    ASSERT_TRUE(WIFSIGNALED(result.status)) << "status " << result.status;
    EXPECT_EQ(WTERMSIG(result.status), signal_number);
    // Compared at the very end of the output: nothing may be written after the terminal is
    // restored.
    const std::string tail = kTerminalInterruptSequence;
    ASSERT_GE(result.output.size(), tail.size());
    EXPECT_EQ(result.output.substr(result.output.size() - tail.size()), tail);
    EXPECT_NE(result.output.find("painting"), std::string::npos);
    EXPECT_FALSE(scratch.exists("QUIVEN.ANS.partial"));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRun,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM));

TEST(InterruptedRunIgnored, ASignalIgnoredAtStartStaysIgnored) {
    const ChildResult result = run_in_child([](int write_end) {
        // Set before the screen starts, which must then leave the signal ignored; raise returns
        // and the child exits with 7.
        std::signal(SIGHUP, SIG_IGN);
        screen_start_with(ScreenSetup{true, write_end, nullptr});
        raise(SIGHUP);
        _exit(7);
    });
    ASSERT_TRUE(WIFEXITED(result.status));
    EXPECT_EQ(WEXITSTATUS(result.status), 7);
    EXPECT_EQ(result.output, kTerminalStartSequence);
}

TEST(ScreenStart, AStandardOutputThatIsNoTerminalGetsTheDump) {
    const ChildResult result = run_in_child([](int write_end) {
        dup2(write_end, STDOUT_FILENO);
        // With a usable TERM, the pipe on standard output is what rules out painting.
        setenv("TERM", "xterm", 1);
        screen_start();
        console_write(process_console(), "hello");
        if (screen_is_painting()) _exit(3);
        screen_finish();
        _exit(0);
    });
    ASSERT_TRUE(WIFEXITED(result.status));
    EXPECT_EQ(WEXITSTATUS(result.status), 0);
    // One line end for each of the 25 rows, the blank ones included.
    EXPECT_EQ(result.output, "hello\n" + std::string(24, '\n'));
}

}  // namespace
}  // namespace quiven
