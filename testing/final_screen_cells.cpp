// Runs the program in-process in the current directory, then prints the console's final
// cells as console_readback prints a Windows console buffer: one line per row of 80
// "GLYPH:AA " cells, the glyph in UTF-8 and the PC attribute (background * 16 + foreground)
// in hexadecimal. The exit status is the run's.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/cp437.h"
#include "platform/pauses.h"
#include "platform/screen.h"
#include "run/run_driver.h"
#include "run/run_state.h"

int main() {
    using namespace quiven;
    // The dump the run would print is not wanted: the cells are.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    screen_start_with(ScreenSetup{false, nowhere, nullptr});
    set_instant_pauses_for_tests(true);
    const int status = run_quiven(the_run, process_console());
    const Console& console = process_console();
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < kScreenColumns; ++column) {
            const ConsoleCell& cell = console.cells[row][column];
            char glyph[kMaxGlyphBytes + 1] = {};
            cp437_to_utf8(cell.glyph, glyph);
            std::printf("%s:%02X ", glyph, (cell.background & 0x07) << 4 | (cell.foreground & 0x0F));
        }
        std::printf("\n");
    }
    return status;
}
