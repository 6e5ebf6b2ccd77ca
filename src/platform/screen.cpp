#include "platform/screen.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/console_dump.h"
#include "platform/process.h"
#include "platform/terminal_painter.h"

namespace quiven {
namespace {

// About 30 paints a second: a fast run paints about one frame, a slow one shows progress.
constexpr long long kPaintIntervalNanoseconds = 1000000000LL / 30;

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum class ScreenMode { kNotStarted, kPainting, kDumping, kFinished };

Console g_console;
ScreenMode g_mode = ScreenMode::kNotStarted;
int g_output_descriptor = STDOUT_FILENO;
long long (*g_clock)() = nullptr;
long long g_last_paint_time = 0;

// What the terminal shows, valid once the first paint went out.
ScreenCells g_painted;
bool g_have_painted = false;
char g_paint_bytes[kMaxPaintBytes + 64];

std::size_t g_painted_byte_count = 0;
long g_paint_count = 0;

// Read by the signal handler: the descriptor being painted, or -1.
volatile std::sig_atomic_t g_interrupt_descriptor = -1;

long long system_monotonic_nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Async-signal-safe.
void write_all(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// The handled signals wait while a frame goes out, so the handler's sequence never lands
// inside one of the frame's sequences.
void write_frame(const char* bytes, std::size_t length) {
    sigset_t handled;
    sigset_t previous;
    sigemptyset(&handled);
    for (const int signal_number : kHandledSignals) sigaddset(&handled, signal_number);
    sigprocmask(SIG_BLOCK, &handled, &previous);
    write_all(g_output_descriptor, bytes, length);
    g_painted_byte_count += length;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

extern "C" void end_interrupted_run(int signal_number) {
    const int descriptor = g_interrupt_descriptor;
    if (descriptor >= 0) {
        write_all(descriptor, kTerminalInterruptSequence, sizeof kTerminalInterruptSequence - 1);
    }
    remove_temporary_file_now();
    struct sigaction default_action;
    std::memset(&default_action, 0, sizeof default_action);
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    // Delivered when the handler returns, so the exit status names the signal.
    raise(signal_number);
}

void install_signal_handlers() {
    for (const int signal_number : kHandledSignals) {
        struct sigaction current;
        sigaction(signal_number, nullptr, &current);
        // A run started with the signal ignored (nohup, a background job) keeps it ignored.
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction handler;
        std::memset(&handler, 0, sizeof handler);
        handler.sa_handler = end_interrupted_run;
        sigemptyset(&handler.sa_mask);
        for (const int other : kHandledSignals) sigaddset(&handler.sa_mask, other);
        sigaction(signal_number, &handler, nullptr);
    }
}

bool standard_output_is_a_capable_terminal() {
    if (!isatty(STDOUT_FILENO)) return false;
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

void paint_now() {
    PaintBuffer out{g_paint_bytes, sizeof g_paint_bytes, 0};
    append_paint(g_console.cells, g_have_painted ? &g_painted : nullptr, out);
    g_last_paint_time = g_clock();
    if (out.length == 0) return;
    write_frame(out.bytes, out.length);
    std::memcpy(g_painted, g_console.cells, sizeof g_painted);
    g_have_painted = true;
    ++g_paint_count;
}

}  // namespace

Console& process_console() { return g_console; }

void screen_start_with(const ScreenSetup& setup) {
    console_reset(g_console);
    g_output_descriptor = setup.output_descriptor;
    g_clock = setup.monotonic_nanoseconds ? setup.monotonic_nanoseconds : system_monotonic_nanoseconds;
    g_have_painted = false;
    g_painted_byte_count = 0;
    g_paint_count = 0;
    g_last_paint_time = g_clock();
    g_mode = setup.paint ? ScreenMode::kPainting : ScreenMode::kDumping;
    g_interrupt_descriptor = setup.paint ? setup.output_descriptor : -1;
    install_signal_handlers();
    if (setup.paint) write_frame(kTerminalStartSequence, sizeof kTerminalStartSequence - 1);
}

void screen_start() {
    screen_start_with(ScreenSetup{standard_output_is_a_capable_terminal(), STDOUT_FILENO, nullptr});
}

void screen_refresh() {
    if (g_mode != ScreenMode::kPainting) return;
    if (g_clock() - g_last_paint_time < kPaintIntervalNanoseconds) return;
    paint_now();
}

void screen_refresh_now() {
    if (g_mode == ScreenMode::kPainting) paint_now();
}

void screen_finish() {
    if (g_mode == ScreenMode::kPainting) {
        paint_now();
        PaintBuffer out{g_paint_bytes, sizeof g_paint_bytes, 0};
        append_finish(g_console, out);
        write_frame(out.bytes, out.length);
        g_interrupt_descriptor = -1;
    } else if (g_mode == ScreenMode::kDumping) {
        static char dump[kConsoleDumpCapacity];
        write_all(g_output_descriptor, dump, render_console_dump(g_console, dump));
    }
    if (g_mode != ScreenMode::kNotStarted) g_mode = ScreenMode::kFinished;
}

bool screen_is_painting() { return g_mode == ScreenMode::kPainting; }

std::size_t screen_painted_bytes() { return g_painted_byte_count; }
long screen_paint_count() { return g_paint_count; }

}  // namespace quiven
