/*
 * Tests the painter at two levels: small changes are compared with exact byte strings, while whole
 * screens are fed to an emulated terminal whose picture must match the model. The remaining tests
 * cover the sink's limits and the sequence that ends a run. put changes single cells of a model,
 * and paint returns the bytes that lead from one model to another. The emulator keeps its state
 * between feeds, so the start sequence, the full paint and the difference have to reach it in that
 * order.
 */
#include "platform/terminal_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/terminal_emulator_test_support.h"

namespace quiven {
namespace {

using testing::EmulatedTerminal;

// The static buffer is reused by the next call, which is harmless to the result because the string
// is a copy. A null painted asks for a full paint.
std::string paint(const Console& current, const Console* painted) {
    static char bytes[kMaxPaintBytes];
    TextSink out = text_sink_over(bytes, sizeof bytes);
    EXPECT_TRUE(append_paint(current.cells, painted ? &painted->cells : nullptr, out));
    return std::string(bytes, out.length);
}

// Writes straight into the grid, past the window and cursor. Positions count from 1, so column 80
// of row 25 is cells[24][79].
void put(Console& console, int column, int row, unsigned char glyph, int foreground, int background) {
    console.cells[row - 1][column - 1] =
        ConsoleCell{glyph, static_cast<unsigned char>(foreground), static_cast<unsigned char>(background)};
}

TEST(AnsiColourCodes, DosColourNumbersMapToAnsiOrder) {
    // The index is the DOS colour: 1 is blue, which ANSI counts as 4, so 34 is expected, and 94
    // for its bright form 9.
    const int foregrounds[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    const int backgrounds[8] = {40, 44, 42, 46, 41, 45, 43, 47};
    for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(ansi_foreground_code(colour), foregrounds[colour]) << colour;
    for (int colour = 0; colour < 8; ++colour) EXPECT_EQ(ansi_background_code(colour), backgrounds[colour]) << colour;
}

struct CellChange {
    int column;
    int row;
    unsigned char glyph;
    int foreground;
    int background;
};

struct SmallPaintCase {
    // Becomes the last part of the test's name, where GoogleTest takes no spaces or punctuation.
    const char* name;
    std::vector<CellChange> changes;
    std::string expected;
};

class SmallPaint : public ::testing::TestWithParam<SmallPaintCase> {};

// Both models start from the same reset, so a byte sent for a cell outside the list breaks the
// comparison.
TEST_P(SmallPaint, SendsOnlyWhatChanged) {
    Console before;
    console_reset(before);
    Console after = before;
    for (const CellChange& c : GetParam().changes) put(after, c.column, c.row, c.glyph, c.foreground, c.background);
    EXPECT_EQ(paint(after, &before), GetParam().expected);
}

// In ForegroundOnlyChanges the "A" leaves the pen at column 11 with 93;44, so "B" needs no move
// and only 31. In GapInRow the pen stands at column 2, and column 5 is reached with the shorter
// "G" form.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmallPaint,
    ::testing::Values(
        SmallPaintCase{"Nothing", {}, ""}, SmallPaintCase{"OneCell", {{10, 5, 'A', 14, 1}}, "\x1b[5;10H\x1b[93;44mA"},
        SmallPaintCase{"AdjacentSameColours", {{10, 5, 'A', 14, 1}, {11, 5, 'B', 14, 1}}, "\x1b[5;10H\x1b[93;44mAB"},
        SmallPaintCase{
            "ForegroundOnlyChanges", {{10, 5, 'A', 14, 1}, {11, 5, 'B', 4, 1}}, "\x1b[5;10H\x1b[93;44mA\x1b[31mB"},
        SmallPaintCase{"GapInRow", {{1, 2, 'a', 7, 0}, {5, 2, 'b', 7, 0}}, "\x1b[2;1H\x1b[37;40ma\x1b[5Gb"},
        SmallPaintCase{"NextRow", {{80, 2, 'a', 7, 0}, {1, 3, 'b', 7, 0}}, "\x1b[2;80H\x1b[37;40ma\x1b[3;1Hb"},
        // A blank shows no foreground: its colour alone is no change and needs no SGR.
        SmallPaintCase{"BlankForegroundIsNoChange", {{3, 3, ' ', 12, 0}, {4, 3, '\0', 9, 0}}, ""},
        SmallPaintCase{"BlankOnNewBackground", {{3, 3, ' ', 12, 4}}, "\x1b[3;3H\x1b[41m "},
        SmallPaintCase{"GlyphsAsUtf8",
                       {{1, 1, 0xB0, 3, 0}, {2, 1, 0x01, 3, 0}, {3, 1, 0x1B, 3, 0}},
                       "\x1b[1;1H\x1b[36;40m\xE2\x96\x91\xE2\x98\xBA\xE2\x86\x90"}),
    [](const ::testing::TestParamInfo<SmallPaintCase>& info) { return std::string(info.param.name); });

// Fills the model with every byte in changing colours, like league data can.
void fill_with_every_byte(Console& console, int seed) {
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            // n grows by 7 from cell to cell, also across a row's end. As 7 and 256 share no
            // factor, 256 cells in a row hold every byte once. With seed 0 the first cell has n =
            // 567: glyph 55, foreground 13, background 1.
            const int n = (row * kScreenColumns + column) * 7 + seed;
            put(console, column, row, static_cast<unsigned char>(n), (n / 3) % 16, (n / 5) % 8);
        }
    }
}

TEST(TerminalPaint, FullAndDifferencePaintsLeaveTheTerminalShowingTheModel) {
    EmulatedTerminal terminal;
    testing::feed(terminal, kTerminalStartSequence);
    EXPECT_FALSE(terminal.cursor_visible);
    EXPECT_FALSE(terminal.autowrap);

    Console first;
    console_reset(first);
    fill_with_every_byte(first, 0);
    const std::string full = paint(first, nullptr);
    testing::feed(terminal, full);
    EXPECT_EQ(terminal.faults, "");
    EXPECT_TRUE(testing::shows_console(terminal, first.cells));

    // A window scrolled and rewritten in other colours: only the differences go out.
    Console second = first;
    console_set_window(second, 4, 13, 41, 20);
    console_set_foreground(second, 11);
    console_set_background(second, 1);
    console_write(second, "\n\n\n\n\n\n\n\nnew line\x07\x7F\xDB");
    // The bottom-right cell is the one whose glyph would scroll the screen if autowrap were on.
    put(second, 80, 25, 0xFE, 15, 7);
    // The baseline has to be what the terminal shows now; against any other model, cells could be
    // skipped that are still stale.
    const std::string difference = paint(second, &first);
    // The window spans 38 columns and 8 rows, 304 of the 2000 cells, so a third leaves ample
    // margin and still catches a repaint of everything.
    EXPECT_LT(difference.size(), full.size() / 3);
    testing::feed(terminal, difference);
    EXPECT_EQ(terminal.faults, "");
    EXPECT_TRUE(testing::shows_console(terminal, second.cells));
}

TEST(TerminalPaint, NoRawControlByteReachesTheTerminal) {
    Console console;
    console_reset(console);
    fill_with_every_byte(console, 3);
    const std::string bytes = paint(console, nullptr);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1B) {
            // Stops the test before the next line would look past the last byte.
            ASSERT_LT(i + 1, bytes.size());
            EXPECT_EQ(bytes[i + 1], '[') << "at " << i;
        } else {
            // UTF-8 glyph bytes are all 0x80 or above, so a cell's control byte shows up here
            // unless it was turned into its glyph.
            EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "raw byte " << int{byte} << " at " << i;
        }
    }
}

TEST(TerminalPaint, WorstCaseFitsAndATooSmallBufferIsLeftUntouched) {
    Console console;
    console_reset(console);
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            // Neighbours differ in both colours, 97;47 against 94;43, also from a row's last cell
            // to the next row's first, so every cell needs the longest colour sequence and a
            // three-byte glyph.
            put(console, column, row, 0xDB, column % 2 ? 15 : 9, column % 2 ? 7 : 6);
        }
    }
    static char bytes[kMaxPaintBytes];
    TextSink roomy = text_sink_over(bytes, sizeof bytes);
    EXPECT_TRUE(append_paint(console.cells, nullptr, roomy));
    EXPECT_EQ(full_paint_length(console), roomy.length);

    std::memset(bytes, 'z', sizeof bytes);
    // Seven bytes count as already written, leaving 93. The first cell takes 17 and each later one
    // 11, so seven cells (83) and the eighth's colours (8) fit but its glyph does not: the length
    // must fall back from 98 to 7.
    TextSink tight{bytes, 100, 7, false};
    EXPECT_FALSE(append_paint(console.cells, nullptr, tight));
    EXPECT_EQ(tight.length, 7u);
    EXPECT_TRUE(tight.overflowed);
}

TEST(TerminalPaint, FinishPutsTheCursorWhereTheModelHasItAndResetsColours) {
    Console console;
    console_reset(console);
    console_set_window(console, 4, 13, 41, 20);
    // Relative to the window: 4 + 2 - 1 is column 5 and 13 + 3 - 1 is row 15, which the expected
    // "15;5H" repeats.
    console_move_cursor(console, 2, 3);
    char bytes[64];
    for (const bool visible : {true, false}) {
        console_set_cursor_visible(console, visible);
        TextSink out = text_sink_over(bytes, sizeof bytes);
        ASSERT_TRUE(append_finish(console, out));
        EXPECT_EQ(std::string(bytes, out.length),
                  std::string("\x1b[15;5H\x1b[0m\x1b[?7h") + (visible ? "\x1b[?25h" : "\x1b[?25l"));
    }
}

// The footer is row 24; the shell's prompt takes the row below it.
TEST(TerminalPainterTest, FinishOnATerminalGoesToColumnOneBelowTheFooter) {
    Console console;
    console_reset(console);
    // Column 7 of row 24 matches none of the expected positions, so a position taken from the
    // model would be noticed.
    console_move_cursor(console, 7, 24);
    // 25 and 26 lie on either side of the change of row; 60 shows that the cursor stays just under
    // the frame instead of following the terminal's height.
    const struct {
        int terminal_rows;
        const char* cursor;
    } cases[] = {{25, "\x1b[25;1H"}, {26, "\x1b[26;1H"}, {60, "\x1b[26;1H"}};
    for (const auto& c : cases) {
        char bytes[64];
        TextSink out = text_sink_over(bytes, sizeof bytes);
        ASSERT_TRUE(append_finish(console, out, c.terminal_rows));
        EXPECT_EQ(std::string(bytes, out.length), std::string(c.cursor) + "\x1b[0m\x1b[?7h\x1b[?25h")
            << c.terminal_rows;
    }
}

}  // namespace
}  // namespace quiven
