/*
 * Drives the console model through its functions and checks cells, cursor and window afterwards.
 * The fixture resets the console before each test; within a test the state builds up, so later
 * expectations depend on the window, colours and cursor that earlier steps left behind.
 */
#include "platform/console_model.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/screen_text.h"

namespace quiven {
namespace {

using quiven::testing::row_text;

class ConsoleModelTest : public ::testing::Test {
protected:
    void SetUp() override { console_reset(console); }
    Console console;
};

TEST_F(ConsoleModelTest, StartsBlankLightGreyOnBlackWithTheWholeScreenAsWindow) {
    const ConsoleCell& cell = console_cell(console, 80, 25);
    EXPECT_EQ(cell.glyph, ' ');
    EXPECT_EQ(cell.foreground, 7);
    EXPECT_EQ(cell.background, 0);
    EXPECT_EQ(console_cursor_column(console), 1);
    EXPECT_EQ(console_cursor_row(console), 1);
    EXPECT_TRUE(console.cursor_visible);
}

TEST_F(ConsoleModelTest, WindowMakesPositionsRelativeAndIgnoresBadRectangles) {
    console_set_window(console, 4, 13, 41, 20);
    // Position (2, 3) in a window starting at (4, 13) is screen cell (4 + 2 - 1, 13 + 3 - 1) = (5,
    // 15).
    console_move_cursor(console, 2, 3);
    console_write(console, "x");
    EXPECT_EQ(console_cell(console, 5, 15).glyph, 'x');

    console_move_cursor(console, 39, 1);  // outside the 38-column window: the cursor stays
    EXPECT_EQ(console_cursor_column(console), 3);
    EXPECT_EQ(console_cursor_row(console), 3);

    // Each rectangle breaks one rule: left below 1, right beyond 80, left past right, top below
    // bottom.
    for (const ConsoleWindow bad : {ConsoleWindow{0, 1, 10, 10}, ConsoleWindow{1, 1, 81, 10},
                                    ConsoleWindow{10, 5, 9, 6}, ConsoleWindow{1, 6, 10, 5}}) {
        console_set_window(console, bad.left, bad.top, bad.right, bad.bottom);
        EXPECT_EQ(console.window.left, 4);
        EXPECT_EQ(console.window.bottom, 20);
    }
}

TEST_F(ConsoleModelTest, WritesWrapAtTheWindowEdgeAndControlBytesAreCells) {
    console_set_window(console, 4, 13, 8, 14);  // 5 x 2
    console_write(console, "abcdefg");
    // Columns 3 and 9 lie just outside the window and must stay blank.
    EXPECT_EQ(row_text(console, 13, 3, 9), " abcde ");
    EXPECT_EQ(row_text(console, 14, 4, 5), "fg");
    // "\r" goes back to the start of row 14, so Z and the byte 0x07 replace "fg" and 0x1b takes
    // the third cell.
    console_write(console, "\rZ\x07\x1b");
    EXPECT_EQ(row_text(console, 14, 4, 6), "Z\x07\x1b");
}

TEST_F(ConsoleModelTest, PassingTheBottomScrollsOnlyTheWindowInTheCurrentColours) {
    console_write(console, "outside");  // row 1, left of the window
    console_set_window(console, 4, 13, 8, 14);
    console_set_background(console, 1);
    // The window has two rows, so the second "\n" pushes "one" out, moves "two" up to row 13 and
    // leaves a blank row for "thr".
    console_write(console, "one\r\ntwo\r\nthr");
    EXPECT_EQ(row_text(console, 13, 4, 8), "two  ");
    EXPECT_EQ(row_text(console, 14, 4, 8), "thr  ");
    EXPECT_EQ(console_cell(console, 8, 14).background, 1);  // scrolled in blank, current colours
    EXPECT_EQ(row_text(console, 1, 1, 7), "outside");
    EXPECT_EQ(console_cell(console, 3, 14).glyph, ' ');
    EXPECT_EQ(console_cell(console, 3, 14).background, 0);

    // A write in the bottom row's last column scrolls at once.
    console_write(console, "ee");
    // "thr" left the cursor in column 4, so "ee" fills columns 4 and 5, and the second e scrolls
    // "three" up.
    EXPECT_EQ(row_text(console, 13, 4, 8), "three");
    EXPECT_EQ(row_text(console, 14, 4, 8), "     ");
    EXPECT_EQ(console_cursor_column(console), 1);
    EXPECT_EQ(console_cursor_row(console), 2);
}

TEST_F(ConsoleModelTest, ClearBlanksOnlyTheWindow) {
    console_write(console, "keep");
    console_set_window(console, 10, 10, 12, 11);
    console_set_background(console, 1);
    console_write(console, "xyz");
    console_clear(console);
    EXPECT_EQ(console_cell(console, 10, 10).glyph, ' ');
    EXPECT_EQ(console_cell(console, 10, 10).background, 1);
    EXPECT_EQ(row_text(console, 1, 1, 4), "keep");
}

TEST_F(ConsoleModelTest, PrintfFormatsIntoAFixedBufferFirst) {
    // The percent sign in the argument is plain data and must not be read as a format again.
    console_printf(console, "%3d|%s", 7, "a%b");
    EXPECT_EQ(row_text(console, 1, 1, 7), "  7|a%b");
    const std::string wide(600, 'w');
    // Setting the window brings the cursor back to (1, 1), so the count starts there: 255 = 3 * 80
    // + 15 ends in column 15 of row 4.
    console_set_window(console, 1, 1, 80, 25);
    console_printf(console, "%s", wide.c_str());  // cut to the 255 characters of the buffer
    EXPECT_EQ(console_cell(console, 15, 4).glyph, 'w');
    EXPECT_EQ(console_cell(console, 16, 4).glyph, ' ');
}

}  // namespace
}  // namespace quiven
