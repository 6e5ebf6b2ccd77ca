#include "console/log_window.h"

#include <gtest/gtest.h>

#include <string>

#include "console/status_screen.h"
#include "testing/screen_text.h"

namespace quiven {
namespace {

// The text of length cells from (column, row).
std::string at(const Console& console, int column, int row, int length) {
    return quiven::testing::row_text(console, row, column, column + length - 1);
}

Console log_window_console() {
    Console console;
    console_reset(console);
    enter_log_window(console);
    return console;
}

TEST(NodeLogLine, TagsTheTargetBoardInLightRedAndWrapsInTheLogWindow) {
    Console console = log_window_console();
    write_node_log_line(console, 6, "Lucky Seven", true, false);
    write_node_log_line(console, 9, "Krakenfall Deep Sea Outpost 42", false, true);  // 30 characters
    EXPECT_EQ(at(console, 4, 13, 18), " <  7> Lucky Seven");
    EXPECT_EQ(console_cell(console, 5, 13).foreground, 7);    // the brackets in light grey
    EXPECT_EQ(console_cell(console, 6, 13).foreground, 13);   // the number in light magenta
    EXPECT_EQ(console_cell(console, 11, 13).foreground, 15);  // the name in white
    // " < 10> " and the 30-character name fill 37 of the window's 38 columns; the tag wraps.
    EXPECT_EQ(at(console, 4, 14, 38), " < 10> Krakenfall Deep Sea Outpost 42 ");
    EXPECT_EQ(console_cell(console, 41, 14).foreground, 12);
    EXPECT_EQ(at(console, 4, 15, 11), " <-- Wimps!");
    EXPECT_EQ(console_cell(console, 5, 15).foreground, 12);
    // Untagged, the same name ends the line.
    write_node_log_line(console, 254, "Krakenfall Deep Sea Outpost 42", false, false);
    EXPECT_EQ(at(console, 4, 16, 38), " <255> Krakenfall Deep Sea Outpost 42 ");
    EXPECT_EQ(at(console, 4, 17, 38), std::string(38, ' '));
}

TEST(PassLog, HeadingNodeLinesAndTheCompletionLineKeepTheirRows) {
    for (const char* pass_name : {"ANSI", "TEXT"}) {
        Console console = log_window_console();
        write_pass_heading(console, pass_name);
        write_node_log_line(console, 0, "North Star", true, false);
        write_node_log_line(console, 1, "Oak Hill", false, false);
        end_pass_log(console);
        write_run_complete(console);
        const std::string heading = std::string(" Processing ") + pass_name + " File Lists...";
        EXPECT_EQ(at(console, 4, 13, 38), heading + std::string(38 - heading.size(), ' '));
        EXPECT_EQ(console_cell(console, 5, 13).foreground, 14);
        EXPECT_EQ(at(console, 4, 14, 38), std::string(38, ' '));
        EXPECT_EQ(at(console, 4, 15, 16), " <  1> North Sta");
        EXPECT_EQ(at(console, 4, 16, 14), " <  2> Oak Hil");
        // The pass's end leaves one blank row before what comes next.
        EXPECT_EQ(at(console, 4, 17, 38), std::string(38, ' '));
        EXPECT_EQ(at(console, 4, 18, 38), " Quiven v1.8 run complete..." + std::string(10, ' '));
        EXPECT_EQ(console_cell(console, 5, 18).foreground, 14);
        EXPECT_EQ(console_cell(console, 5, 18).background, 1);
    }
}

}  // namespace
}  // namespace quiven
