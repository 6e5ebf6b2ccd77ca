#include "platform/screen.h"

#include <chrono>
#include <cstring>

#include "platform/console_dump.h"
#include "platform/screen_device.h"

namespace quiven {
namespace {

// About 30 paints a second: a fast run paints about one frame, a slow one shows progress.
constexpr long long kPaintIntervalNanoseconds = 1000000000LL / 30;

enum class ScreenMode { kNotStarted, kPainting, kDumping, kFinished };

// None of this is read by a handler that ends the run: each device keeps what its handler
// reads to itself.
Console g_console;
ScreenMode g_mode = ScreenMode::kNotStarted;
// Standard output, or a test's descriptor: the dump and the log line go there.
int g_output_descriptor = 1;
// With quiet only the log line comes at exit, without the dump.
bool g_dump_at_finish = true;
long long (*g_clock)() = nullptr;
long long g_last_paint_time = 0;

// What the screen shows, valid once the first paint went out.
ScreenCells g_painted;
bool g_have_painted = false;
long g_paint_count = 0;
ScreenOutput g_output{0, 0};

long long system_monotonic_nanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void paint_now() {
    const ScreenPaintStart start = screen_device_begin_paint(g_output);
    if (start == ScreenPaintStart::kStopPainting) {
        g_mode = ScreenMode::kDumping;
        return;
    }
    if (start == ScreenPaintStart::kWhole) g_have_painted = false;
    g_last_paint_time = g_clock();
    if (!screen_device_paint(g_console.cells, g_have_painted ? &g_painted : nullptr, g_output)) return;
    std::memcpy(g_painted, g_console.cells, sizeof g_painted);
    g_have_painted = true;
    ++g_paint_count;
}

void write_output(const char* bytes, std::size_t length) {
    screen_device_write_output(g_output_descriptor, bytes, length, g_output);
}

void start_screen(const ScreenSetup& setup, int paint_descriptor, bool dump_at_finish) {
    console_reset(g_console);
    g_output_descriptor = setup.output_descriptor;
    g_dump_at_finish = dump_at_finish;
    g_clock = setup.monotonic_nanoseconds ? setup.monotonic_nanoseconds : system_monotonic_nanoseconds;
    g_have_painted = false;
    g_paint_count = 0;
    g_output = ScreenOutput{0, 0};
    g_last_paint_time = g_clock();
    g_mode = setup.paint ? ScreenMode::kPainting : ScreenMode::kDumping;
    screen_device_start(setup.paint, paint_descriptor, g_output);
}

}  // namespace

Console& process_console() { return g_console; }

void screen_start_with(const ScreenSetup& setup) { start_screen(setup, setup.output_descriptor, true); }

void screen_start(bool quiet) {
    const ScreenDeviceChoice choice = screen_device_choose(quiet);
    start_screen(ScreenSetup{choice.paint, 1, nullptr}, choice.paint_descriptor, !quiet);
}

void screen_refresh() {
    if (g_mode != ScreenMode::kPainting) return;
    if (!screen_device_wants_repaint() && g_clock() - g_last_paint_time < kPaintIntervalNanoseconds) return;
    paint_now();
}

void screen_refresh_now() {
    if (g_mode == ScreenMode::kPainting) paint_now();
}

void screen_finish(const char* dump_trailer) {
    if (g_mode == ScreenMode::kPainting) paint_now();  // which may find the screen shrunk
    if (g_mode == ScreenMode::kPainting || g_mode == ScreenMode::kDumping) {
        screen_device_finish(g_console, g_mode == ScreenMode::kPainting, g_output);
    }
    if (g_mode == ScreenMode::kDumping) {
        static char dump[kConsoleDumpCapacity];
        if (g_dump_at_finish) write_output(dump, render_console_dump(g_console, dump));
        if (dump_trailer) {
            write_output(dump_trailer, std::strlen(dump_trailer));
            write_output("\n", 1);
        }
    }
    if (g_mode != ScreenMode::kNotStarted) g_mode = ScreenMode::kFinished;
}

bool screen_is_painting() { return g_mode == ScreenMode::kPainting; }

std::size_t screen_painted_bytes() { return g_output.painted_bytes; }
long screen_paint_count() { return g_paint_count; }
int screen_output_error() { return g_output.first_error; }

}  // namespace quiven
