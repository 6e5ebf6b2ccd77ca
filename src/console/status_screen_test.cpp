/*
 * Checks the status display cell by cell on the console model, glyphs as well as colours. Expected
 * rows are written as pictures, which cp437 turns into the console's single-byte glyphs, and
 * expected colours as rectangles painted over one another. Sentinels in column 80 and row 25 show
 * whether drawing strays out of its area or scrolls the screen. The tests call the drawing
 * functions in the order of a run: banner, full window, panels, marks, league numbers and, where
 * needed, the log window.
 */
#include "console/status_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "console/banner_texts.h"
#include "console/log_window.h"
#include "testing/screen_text.h"

namespace quiven {
namespace {

// The screen pictures below are written with the code page 437 glyphs in UTF-8.
std::string cp437(const std::string& utf8) {
    // Each glyph here is several bytes in UTF-8 but one byte and one column on the console, so a
    // converted picture has as many bytes as columns.
    static const struct {
        const char* glyph;
        unsigned char code;
    } kGlyphs[] = {{"░", 0xB0}, {"┌", 0xDA}, {"┐", 0xBF}, {"└", 0xC0}, {"┘", 0xD9},
                   {"─", 0xC4}, {"│", 0xB3}, {"■", 0xFE}, {"█", 0xDB}};
    std::string bytes;
    // The index moves inside the loop, by a glyph's whole length or by one plain byte.
    for (std::size_t i = 0; i < utf8.size();) {
        bool matched = false;
        for (const auto& g : kGlyphs) {
            const std::size_t length = std::strlen(g.glyph);
            if (utf8.compare(i, length, g.glyph) == 0) {
                bytes += static_cast<char>(g.code);
                i += length;
                matched = true;
                break;
            }
        }
        // ASCII passes through unchanged. A glyph that the table lacks would be copied as its
        // separate UTF-8 bytes and make the row too long to match, so new glyphs in the pictures
        // need an entry above.
        if (!matched) bytes += utf8[i++];
    }
    return bytes;
}

using quiven::testing::row_text;

// Holds what a cell shows as well as what a layer expects, so the two can be compared field by
// field.
struct Colours {
    int foreground;
    int background;
};

Colours colours_at(const Console& console, int column, int row) {
    const ConsoleCell& cell = console_cell(console, column, row);
    return Colours{cell.foreground, cell.background};
}

// Column 80 and row 25 hold a sentinel that the status screen must never overwrite.
void mark_untouched_cells(Console& console) {
    // Written straight into the cells, which count from 0, so neither the cursor nor the current
    // colours change before the drawing starts.
    for (int row = 1; row <= kScreenRows; ++row) console.cells[row - 1][kScreenColumns - 1] = ConsoleCell{'k', 5, 2};
    for (int column = 1; column <= kScreenColumns; ++column)
        console.cells[kScreenRows - 1][column - 1] = ConsoleCell{'k', 5, 2};
}

// Overwriting or scrolling would replace the sentinel: a scroll by one row would move row 25 up
// and leave something else in its place.
void expect_untouched_cells(const Console& console) {
    for (int row = 1; row <= kScreenRows; ++row) {
        EXPECT_EQ(console_cell(console, kScreenColumns, row).glyph, 'k') << "row " << row;
        EXPECT_EQ(console_cell(console, kScreenColumns, row).foreground, 5) << "row " << row;
    }
    for (int column = 1; column <= kScreenColumns; ++column) {
        EXPECT_EQ(console_cell(console, column, kScreenRows).glyph, 'k') << "column " << column;
    }
}

class StatusScreenTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, and the reset gives the banner the cleared
    // full screen it starts from.
    void SetUp() override { console_reset(console); }
    Console console;
};

TEST_F(StatusScreenTest, BannerRowsHaveTheirFixedColumnsAndColours) {
    mark_untouched_cells(console);
    // A fixed stamp keeps the expected text independent of the build. It has a trailing blank to
    // drop, a one-digit day padded with a blank, and seconds to leave out.
    draw_banner_for_build(console, BuildStamp{"Clang 14.0.6 ", "Jan  5 2024", "09:07:59"});

    const std::string top = "\xDA" + std::string(77, '\xC4') + "\xBF";
    const std::string bottom = "\xC0" + std::string(77, '\xC4') + "\xD9";
    EXPECT_EQ(row_text(console, 1, 1, 79), top);
    EXPECT_EQ(row_text(console, 4, 1, 79), bottom);

    const std::string title_row = row_text(console, 2, 1, 79);
    // The frame, " Quiven v" and "1.8" take 13 columns, so 11 blanks lead up to the title in
    // column 25.
    EXPECT_EQ(title_row.substr(0, 24), "\xB3 Quiven v1.8" + std::string(11, ' '));
    // Offset 24 is column 25. From there 53 columns reach column 77, shared by the title, the
    // padding and the 12 characters of the compiler's name.
    EXPECT_EQ(title_row.substr(24, std::strlen(kProgramTitle)), kProgramTitle);
    // The compiler's name and version end at column 77, after at least one blank.
    // The compiler's trailing blank is dropped so that its version ends at column 77.
    EXPECT_EQ(title_row.substr(24 + std::strlen(kProgramTitle)),
              std::string(53 - std::strlen(kProgramTitle) - 12, ' ') + "Clang 14.0.6 \xB3");

    const std::string contact_row = row_text(console, 3, 1, 79);
    EXPECT_EQ(contact_row.front(), '\xB3');
    EXPECT_EQ(contact_row.back(), '\xB3');
    EXPECT_EQ(contact_row.substr(1, std::strlen(kContactLine)), kContactLine);

    const std::string bottom_line = row_text(console, 24, 1, 79);
    EXPECT_EQ(bottom_line.substr(0, 2), "  ");
    EXPECT_EQ(bottom_line.substr(2, std::strlen(kBottomNotice)), kBottomNotice);
    EXPECT_EQ(bottom_line.substr(2 + std::strlen(kBottomNotice), 42 - std::strlen(kBottomNotice)),
              std::string(42 - std::strlen(kBottomNotice), ' '));
    // The notice's field ends at offset 2 + 42 = 44, where the stamp begins; "09:07:59" keeps its
    // first five characters.
    EXPECT_EQ(bottom_line.substr(44), "Compiled on: Jan  5 2024 at 09:07  ");

    // Rows 1-4 and the notice in row 24 share black on light grey, blanks included.
    for (int row : {1, 2, 3, 4, 24}) {
        for (int column = 1; column <= 79; ++column) {
            const Colours c = colours_at(console, column, row);
            EXPECT_EQ(c.foreground, 0) << column << "," << row;
            EXPECT_EQ(c.background, 7) << column << "," << row;
        }
    }
    // The 19 rows between are the pattern alone, in light cyan on black, since no panel has been
    // drawn yet.
    for (int row = 5; row <= 23; ++row) {
        EXPECT_EQ(row_text(console, row, 1, 79), std::string(79, '\xB0')) << row;
        for (int column = 1; column <= 79; ++column) {
            const Colours c = colours_at(console, column, row);
            EXPECT_EQ(c.foreground, 11);
            EXPECT_EQ(c.background, 0);
        }
    }
    expect_untouched_cells(console);
    // Nothing scrolled: the cursor rests after column 79 of row 24.
    EXPECT_EQ(console_cursor_column(console), 80);
    EXPECT_EQ(console_cursor_row(console), 24);
}

TEST_F(StatusScreenTest, ALongCompilerVersionIsCutToLeaveABlankAfterTheTitle) {
    // Longer than the columns left after the title, so the cut on the right has to take effect.
    const std::string long_compiler = "Clang 18.1.8 (https://github.com/llvm/llvm-project 3b5b5c1ec4a3)";
    draw_banner_for_build(console, BuildStamp{long_compiler.c_str(), "Jan  5 2024", "09:07:59"});
    const int title_end = 24 + static_cast<int>(std::strlen(kProgramTitle));  // last column of the title
    // The same sum as in banner_title_row: column 77 less the title's last column, less one for
    // the blank.
    const int room = 77 - title_end - 1;
    EXPECT_EQ(console_cell(console, title_end + 1, 2).glyph, ' ');
    // What is left of the text fills all the room up to column 77, followed by the blank and the
    // frame in columns 78 and 79.
    EXPECT_EQ(row_text(console, 2, title_end + 2, 79), long_compiler.substr(0, room) + " \xB3");
    // A row that was too long would have run on into the start of row 3, where the contact row's
    // frame belongs.
    EXPECT_EQ(console_cell(console, 1, 3).glyph, 0xB3);  // nothing wrapped
}

TEST_F(StatusScreenTest, BannerShowsTheBuildDateAndTheTimeWithoutSeconds) {
    draw_banner(console);
    // Column 45 is offset 44 of the row, where "Compiled on: " begins.
    const std::string stamp = row_text(console, 24, 45, 79);
    // The day may start with a blank, as the compiler pads one-digit days to two columns.
    EXPECT_TRUE(
        std::regex_match(stamp, std::regex("Compiled on: [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} at [0-9]{2}:[0-9]{2}  ")))
        << stamp;
    // The date follows the 13 characters of "Compiled on: ", and the time follows at 13 + 11 + 4 =
    // 28, after the date and " at ".
    EXPECT_EQ(stamp.substr(13, 11), std::string(kBuildDate, 11));
    EXPECT_EQ(stamp.substr(28, 5), std::string(kBuildTime, 5));
}

// The status screen after the league setup is shown, for node 12 of 42.
const char* const kExpectedBody[] = {
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░┌──────[ Status ]──────┐░░░░░░░░░░░░░░░░░░░░░░░░░░░┌───[ Parameters ]───┐░░░░",
    "░░│ ░░░░░░░░░░░░░░░░░░░░ │░░░░░░░░░░░░░░░░░░░░░░░░░░░│ ■ Bulletin Format  │░░░░",
    "░░└───────[   0% ]───────┘░░░░░░░░░░░░░░░░░░░░░░░░░░░│ ■ ANSI Output      │░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│ ■ Text Output      │░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│ ■ Include Index    │░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│ ■ Real Name Output │░░░░",
    "░░┌──────────[ Current Planet ]──────────┐░░░░░░░░░░░│ ■ Score Enabled    │░░░░",
    "░░│                                      │░░░░░░░░░░░│ ■ Defaults         │░░░░",
    "░░│                                      │░░░░░░░░░░░└────────────────────┘░░░░",
    "░░│                                      │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░│                                      │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░│                                      │░░░░░░┌─────[ League Setup ]────┐░░░░",
    "░░│                                      │░░░░░░│ This System's Node:  12 │░░░░",
    "░░│                                      │░░░░░░│ Total Nodes       :  42 │░░░░",
    "░░│                                      │░░░░░░│ Zero Recon Nodes  :     │░░░░",
    "░░└──────────────────────────────────────┘░░░░░░└─────────────────────────┘░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
};

// The colours expected in rows 5-23, painted layer on layer as the screen is described.
struct Area {
    // Screen coordinates from 1, with both ends included.
    int left, top, right, bottom;
    Colours colours;
};

// The order matters, because a later entry replaces an earlier one. Column 56 of row 8 starts as
// background {11, 0}, becomes panel {3, 1}, then unlit mark {0, 1}, and ends as lit mark {12, 1}.
const Area kExpectedColourLayers[] = {
    {1, 5, 79, 23, {11, 0}},  // background pattern
    {3, 6, 26, 8, {3, 1}},     {54, 6, 75, 14, {3, 1}},   {3, 12, 42, 21, {3, 1}},
    {49, 17, 75, 21, {3, 1}},  // frames
    {12, 6, 17, 6, {11, 1}},   {60, 6, 69, 6, {11, 1}},   {16, 12, 29, 12, {11, 1}},
    {57, 17, 68, 17, {11, 1}}, {13, 8, 16, 8, {11, 1}},  // "  0%"
    {27, 7, 28, 9, {3, 0}},    {5, 9, 28, 9, {3, 0}},    // shadows
    {76, 7, 77, 15, {3, 0}},   {56, 15, 77, 15, {3, 0}},  {43, 13, 44, 22, {3, 0}},
    {5, 22, 44, 22, {3, 0}},   {76, 18, 77, 22, {3, 0}},  {51, 22, 77, 22, {3, 0}},
    {5, 7, 24, 7, {14, 1}},     // gauge track
    {51, 18, 69, 20, {14, 1}},  // League Setup labels
    {56, 7, 56, 13, {0, 1}},    // unlit marks
    {56, 8, 56, 8, {12, 1}},    // ANSI Output, lit
    {58, 7, 72, 7, {15, 1}},   {58, 8, 68, 8, {15, 1}},   {58, 9, 68, 9, {15, 1}},
    {58, 10, 70, 10, {15, 1}}, {58, 11, 73, 11, {15, 1}}, {58, 12, 70, 12, {15, 1}},
    {58, 13, 65, 13, {15, 1}},  // labels
    {71, 18, 73, 19, {7, 1}},   // the two numbers
};

TEST_F(StatusScreenTest, PanelsAfterLeagueSetupMatchTheExampleScreenWithColours) {
    // The sentinels have to be in place before the first drawing call, so that the check at the
    // end covers the banner and the panels alike.
    mark_untouched_cells(console);
    draw_banner(console);
    // draw_status_screen expects the whole screen as its window, and the cursor left by the banner
    // does not matter, as the panels move it themselves.
    console_set_full_window(console);
    draw_status_screen(console);
    // Lights ANSI Output alone, so one lit mark can be told from six unlit ones by colour; the
    // pictures show the same square for both.
    show_parameter_marks(console, ParameterMarks{false, true, false, false, false, false, false});
    show_league_setup(console, 12, 42);

    // One larger in both directions, so it is indexed by screen row and column from 1; row 0 and
    // column 0 stay unused.
    Colours expected[kScreenRows + 1][kScreenColumns + 1] = {};
    for (const Area& area : kExpectedColourLayers) {
        for (int row = area.top; row <= area.bottom; ++row) {
            for (int column = area.left; column <= area.right; ++column) expected[row][column] = area.colours;
        }
    }
    for (int row = 5; row <= 23; ++row) {
        // The picture starts at screen row 5, just below the banner.
        EXPECT_EQ(row_text(console, row, 1, 79), cp437(kExpectedBody[row - 5])) << "row " << row;
        for (int column = 1; column <= 79; ++column) {
            const Colours c = colours_at(console, column, row);
            EXPECT_EQ(c.foreground, expected[row][column].foreground) << column << "," << row;
            EXPECT_EQ(c.background, expected[row][column].background) << column << "," << row;
        }
    }
    expect_untouched_cells(console);
}

// The cells are given from column 70 to 76: a blank, three columns for the number, a blank, the
// frame in column 75 and the shadow in column 76.
struct SetupCase {
    std::uint16_t home_node;
    std::int16_t node_count;
    const char* node_cells;   // columns 70-76 of row 18
    const char* count_cells;  // columns 70-76 of row 19
};

// Prints the two numbers of a failing case in place of raw bytes, in which the string pointers
// would mean nothing.
void PrintTo(const SetupCase& c, std::ostream* out) { *out << c.home_node << " of " << c.node_count; }

class LeagueSetupTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(LeagueSetupTest, NumbersAreRightAlignedInColumns71To73) {
    Console console;
    console_reset(console);
    // The banner is left out, since the columns compared all lie within the panel and its shadow.
    draw_status_screen(console);
    const SetupCase& c = GetParam();
    show_league_setup(console, c.home_node, c.node_count);
    EXPECT_EQ(row_text(console, 18, 70, 76), cp437(c.node_cells));
    EXPECT_EQ(row_text(console, 19, 70, 76), cp437(c.count_cells));
    EXPECT_EQ(console_cell(console, 73, 18).foreground, 7);
    EXPECT_EQ(console_cell(console, 73, 19).background, 1);
}

// The last two cases fix what happens to wide values: 1234 takes the blank in column 74, and 65535
// takes the frame as well.
INSTANTIATE_TEST_SUITE_P(Values, LeagueSetupTest,
                         ::testing::Values(SetupCase{0, 1, " ??? │░", "   1 │░"},
                                           SetupCase{7, 42, "   7 │░", "  42 │░"},
                                           SetupCase{255, 255, " 255 │░", " 255 │░"},
                                           // Wider values run on over the blank and the frame.
                                           SetupCase{1234, 1000, " 1234│░", " 1000│░"},
                                           SetupCase{65535, 12345, " 65535░", " 12345░"}));

TEST_F(StatusScreenTest, ZeroReconReturnsToTheWholeScreen) {
    draw_status_screen(console);
    // Leaves the small window current, as it is at the end of a run; without the return to the
    // full window, the number would be placed relative to the log window.
    enter_log_window(console);
    // Another foreground is set first, to show that show_zero_recon chooses its own light grey.
    console_set_foreground(console, 13);
    show_zero_recon(console, 3);
    EXPECT_EQ(row_text(console, 20, 70, 74), "   3 ");
    EXPECT_EQ(console_cell(console, 73, 20).foreground, 7);
    EXPECT_EQ(console_cell(console, 73, 20).background, 1);
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console.window.top, 1);
    EXPECT_EQ(console.window.right, 80);
    EXPECT_EQ(console.window.bottom, 25);
}

TEST_F(StatusScreenTest, LogWindowWrapsAndScrollsInsideTheCurrentPlanetPanel) {
    draw_banner(console);
    console_set_full_window(console);
    draw_status_screen(console);
    show_parameter_marks(console, ParameterMarks{false, true, false, false, false, false, false});
    show_league_setup(console, 12, 42);
    // A full copy of the screen, against which everything outside the log window is compared at
    // the end.
    const Console before = console;

    enter_log_window(console);
    EXPECT_EQ(console.window.left, 4);
    EXPECT_EQ(console.window.top, 13);
    EXPECT_EQ(console.window.right, 41);
    EXPECT_EQ(console.window.bottom, 20);
    // Cursor positions count from the window's corner, so (1, 1) is screen cell (4, 13).
    EXPECT_EQ(console_cursor_column(console), 1);
    EXPECT_EQ(console_cursor_row(console), 1);

    // A 30-character name with the tag makes a 49-character line, which wraps after 38.
    const std::string name = "The Thirty Character Node Name";
    // The rows expected below hold for exactly 30 characters: 7 for the number, 30 for the name
    // and 12 for the tag make 49, that is 38 in one row and 11 in the next.
    ASSERT_EQ(name.size(), 30u);
    write_pass_heading(console, "ANSI");
    // Only k = 0 counts as the first node; the others begin with a line break that ends the line
    // before.
    for (int k = 0; k < 4; ++k) write_node_log_line(console, k, name.c_str(), k == 0, true);
    // 2 heading rows and 2 rows per node: 10 rows in a window of 8, so the heading scrolled away.
    EXPECT_EQ(row_text(console, 13, 4, 41), " <  1> The Thirty Character Node Name ");
    // The tag's second blank is the first character to wrap, so the row begins with one blank, and
    // 27 more fill it after the 11 characters.
    EXPECT_EQ(row_text(console, 14, 4, 41), " <-- Wimps!" + std::string(27, ' '));
    EXPECT_EQ(row_text(console, 15, 4, 41), " <  2> The Thirty Character Node Name ");
    // Node 4 comes after three pairs of rows, 13-18, and so takes rows 19 and 20.
    EXPECT_EQ(row_text(console, 19, 4, 41), " <  4> The Thirty Character Node Name ");
    // The last line sits on the window's bottom row, as no line break follows it; one more would
    // scroll node 1's first row away.
    EXPECT_EQ(row_text(console, 20, 4, 41), " <-- Wimps!" + std::string(27, ' '));
    // A cell that scrolling has brought in must still have the log window's blue.
    EXPECT_EQ(console_cell(console, 41, 20).background, 1);

    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            // Skips the 38 by 8 cells of the log window; elsewhere glyph and foreground must be as
            // they were, the panel's own frame included.
            if (row >= 13 && row <= 20 && column >= 4 && column <= 41) continue;
            EXPECT_EQ(console_cell(console, column, row).glyph, console_cell(before, column, row).glyph)
                << column << "," << row;
            EXPECT_EQ(console_cell(console, column, row).foreground, console_cell(before, column, row).foreground)
                << column << "," << row;
        }
    }
}

}  // namespace
}  // namespace quiven
