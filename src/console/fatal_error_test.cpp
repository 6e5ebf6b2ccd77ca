/*
 * Paints the error box on an in-memory console and reads single cells back to check glyphs,
 * colours and cursor. A parameterised test covers where messages of different lengths land; two
 * more cover the fixed parts of the box and the optional clearing of the body. Each console is
 * reset before use, so cells that nothing wrote are blank.
 */
#include "console/fatal_error.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console_services.h"
#include "testing/screen_text.h"

namespace quiven {
namespace {

using quiven::testing::row_text;

// The row and column are where the first character is expected to appear, which for an overlong
// message is not the centred position.
struct Placement {
    std::string message;
    int row;
    int first_column;
};

class ErrorBoxTest : public ::testing::TestWithParam<Placement> {};

TEST_P(ErrorBoxTest, CentresTheMessageInLightRedOnBlack) {
    Console console;
    console_reset(console);
    const Placement& p = GetParam();
    paint_error_box(console, p.message.c_str(), false);
    // The column the last character would have on an endless row: 80 characters from column 65
    // give 144, which selects the wrapping branch.
    const int last = p.first_column + static_cast<int>(p.message.size()) - 1;
    if (last <= 80) {
        EXPECT_EQ(row_text(console, p.row, p.first_column, last), p.message);
        EXPECT_EQ(console_cell(console, p.first_column, p.row).foreground, 12);
        EXPECT_EQ(console_cell(console, p.first_column, p.row).background, 0);
    } else {  // wraps at column 80 onto the next row
        // From column 65, 81 - 65 = 16 characters fit on the row, so the character at index 16
        // opens the next one.
        EXPECT_EQ(row_text(console, p.row, p.first_column, 80), p.message.substr(0, 81 - p.first_column));
        EXPECT_EQ(console_cell(console, 1, p.row + 1).glyph,
                  static_cast<unsigned char>(p.message[81 - p.first_column]));
    }
}

// Even and odd lengths both occur: 22 characters start at 39 - 11 = 28, and 9 start at 39 - 4 =
// 35. The 69 characters exactly fill the inside of the frame, and 77 is the longest message that
// still starts on row 12.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxTest,
                         ::testing::Values(Placement{"Can't open BBS.CFG", 12, 30},
                                           Placement{"Can't open BRNODES.DAT", 12, 28}, Placement{"100% sure", 12, 35},
                                           Placement{std::string(69, 'm'), 12, 5},
                                           Placement{std::string(77, 'm'), 12, 1},
                                           // From 78 characters the start column is 0 or less: the cursor stays
                                           // after the heading's ">" on row 10 and the text wraps at column 80.
                                           Placement{std::string(80, 'm'), 10, 65}));

TEST(ErrorBox, FrameShadowAndHeadingAreWhereTheyBelong) {
    Console console;
    console_reset(console);
    console_set_window(console, 4, 13, 41, 20);  // an error may come while the log window is current
    paint_error_box(console, "x", false);

    // These are screen columns and rows, so they hold only if painting dropped the log window
    // first.
    EXPECT_EQ(console_cell(console, 4, 8).glyph, 0xDA);
    EXPECT_EQ(console_cell(console, 74, 8).glyph, 0xBF);
    EXPECT_EQ(console_cell(console, 5, 8).glyph, 0xC4);
    EXPECT_EQ(console_cell(console, 4, 11).glyph, 0xB3);
    EXPECT_EQ(console_cell(console, 74, 11).glyph, 0xB3);
    EXPECT_EQ(console_cell(console, 4, 14).glyph, 0xC0);
    EXPECT_EQ(console_cell(console, 74, 14).glyph, 0xD9);
    EXPECT_EQ(console_cell(console, 4, 8).foreground, 11);
    EXPECT_EQ(console_cell(console, 40, 13).glyph, ' ');
    EXPECT_EQ(console_cell(console, 40, 13).background, 0);

    // The right strip starts one row below the frame's top and includes the corner on row 15.
    for (int row = 9; row <= 15; ++row) {
        for (int column : {75, 76}) {
            EXPECT_EQ(console_cell(console, column, row).glyph, 0xB0) << column << "," << row;
            EXPECT_EQ(console_cell(console, column, row).foreground, 3);
        }
    }
    // The bottom strip starts two columns in from the frame's left edge, and nothing is drawn
    // beyond column 76.
    EXPECT_EQ(console_cell(console, 6, 15).glyph, 0xB0);
    EXPECT_EQ(console_cell(console, 5, 15).glyph, ' ');
    EXPECT_EQ(console_cell(console, 77, 15).glyph, ' ');

    // The heading is written from column 6 with nine leading spaces, which puts "<" at column 15.
    EXPECT_EQ(row_text(console, 10, 15, 64), "<*> Quiven has encountered the following error <*>");
    for (int column = 15; column <= 64; ++column) {
        const bool asterisk = column == 16 || column == 63;
        EXPECT_EQ(console_cell(console, column, 10).foreground, asterisk ? 10 : 14) << column;
    }
    // The window's left edge was 4 before the call, so 1 shows that the full window stays current
    // afterwards.
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console_cursor_column(console), 1);
    EXPECT_EQ(console_cursor_row(console), 24);
    EXPECT_TRUE(console.cursor_visible);
}

TEST(ErrorBox, ClearBodyRepaintsRowsFiveToTwentyThreeOnly) {
    for (const bool clear_body : {false, true}) {
        Console console;
        console_reset(console);
        for (int row = 1; row <= 25; ++row) {
            console_move_cursor(console, 1, row);
            // 79 characters leave column 80 blank, which the check on column 80 below relies on.
            console_write(console, std::string(79, 'k').c_str());
        }
        paint_error_box(console, "x", clear_body);
        // Rows 4 and 24 lie just outside the cleared area; the cells at rows 5 and 23 are its
        // opposite corners.
        EXPECT_EQ(console_cell(console, 1, 4).glyph, 'k');
        EXPECT_EQ(console_cell(console, 1, 24).glyph, 'k');
        EXPECT_EQ(console_cell(console, 1, 5).glyph, clear_body ? 0xB0 : 'k');
        EXPECT_EQ(console_cell(console, 79, 23).glyph, clear_body ? 0xB0 : 'k');
        EXPECT_EQ(console_cell(console, 80, 23).glyph, ' ');
        // This cell is outside the box, so it shows the pattern's light cyan or the colour the
        // filler was written in.
        EXPECT_EQ(console_cell(console, 2, 20).foreground, clear_body ? 11 : 7);
    }
}

}  // namespace
}  // namespace quiven
