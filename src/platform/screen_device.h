// The one thing the screen needs of each system: a device that shows the frame (a terminal on
// POSIX systems, the console buffer on Windows) and writes the dump. The mode, the throttle,
// the dump and the counters are portable code in screen.cpp; each system implements these in
// posix/screen_device.cpp or windows/screen_device.cpp. Each device keeps what its way of
// ending a run reads (the POSIX signal handlers, the Windows control handler's thread) to
// itself: the portable code holds nothing a handler reads.
#pragma once

#include <cstddef>

#include "platform/console_model.h"
#include "platform/terminal_painter.h"

namespace quiven {

// What the device's writes came to since the screen started.
struct ScreenOutput {
    std::size_t painted_bytes;  // given to the screen by the start, the paints and the finish
    int first_error;            // the system error code of the first failed write, or 0
};

inline void note_screen_error(ScreenOutput& output, int error) {
    if (output.first_error == 0) output.first_error = error;
}

// How the run's own start shows the screen: painted on paint_descriptor, or not at all. Puts
// standard descriptors right and tells a screen too small on standard error first.
struct ScreenDeviceChoice {
    bool paint;
    int paint_descriptor;
};
ScreenDeviceChoice screen_device_choose(bool quiet);

// Makes the device ready, installs the handlers that put it right when the run is ended, and
// (when painting) prepares the screen for the first frame.
void screen_device_start(bool paint, int paint_descriptor, ScreenOutput& output);

// Before a paint: the changed cells are enough, the whole frame must go out again (the screen
// was prepared anew), or the screen can no longer hold the frame and is given back, to be
// shown as the dump at exit.
enum class ScreenPaintStart { kChanges, kWhole, kStopPainting };
ScreenPaintStart screen_device_begin_paint(ScreenOutput& output);

// True when the device wants a paint before the throttle would allow one.
bool screen_device_wants_repaint();

// Shows the cells that differ from painted (all when painted is null). False when nothing was
// written.
bool screen_device_paint(const ScreenCells& cells, const ScreenCells* painted, ScreenOutput& output);

// At exit, after the last paint: the screen given back with the console's cursor shape when
// painting, and no more reports of an ending on standard error either way.
void screen_device_finish(const Console& console, bool painting, ScreenOutput& output);

// The dump and its trailer to the output's descriptor.
void screen_device_write_output(int descriptor, const char* bytes, std::size_t length, ScreenOutput& output);

}  // namespace quiven
