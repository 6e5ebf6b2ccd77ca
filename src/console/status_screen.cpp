/*
 * Paints the status display on the console model and later fills in its marks and numbers. Rows
 * are put together in a text sink over a local buffer and written in one go, while panels and
 * labels are placed by 1-based screen coordinates, which hold only while the whole screen is the
 * current window. The banner comes first because its background would cover the panels; then the
 * panels, the marks and the league numbers, and last the log window, which confines later output.
 * show_zero_recon makes the whole screen current again by itself. Colours, cursor and window are
 * state of the console, so each drawing step sets the colours it needs.
 */
#include "console/status_screen.h"

#include <cstring>

#include "console/banner_texts.h"
#include "console/console_colours.h"
#include "console/console_services.h"
#include "console/program_version.h"
#include "platform/text_sink.h"

namespace quiven {

// The index ties three things together: the label, its row (kFirstMarkRow + index) and its place
// in the array in show_parameter_marks. Reordering one means reordering the others.
const char* const kParameterLabels[kParameterCount] = {
    "Bulletin Format", "ANSI Output", "Text Output", "Include Index", "Real Name Output", "Score Enabled", "Defaults",
};

namespace {

// Glyph codes of code page 437, kept unsigned because they lie above 0x7F; they are cast to char
// when written.
constexpr unsigned char kLightShade = 0xB0;
constexpr unsigned char kSmallSquare = 0xFE;
constexpr unsigned char kHorizontal = 0xC4;
constexpr unsigned char kVertical = 0xB3;
constexpr unsigned char kTopLeft = 0xDA;
constexpr unsigned char kTopRight = 0xBF;
constexpr unsigned char kBottomLeft = 0xC0;
constexpr unsigned char kBottomRight = 0xD9;

// One column short of the screen's width, so a full row leaves column 80 alone.
constexpr int kBannerWidth = 79;
// Seven marks from here take rows 7-13, exactly the inside of the Parameters panel with borders in
// rows 6 and 14.
constexpr int kFirstMarkRow = 7;
constexpr int kMarkColumn = 56;
constexpr int kLabelColumn = 58;
// Three digits from here end at column 73, which leaves a blank before the frame in column 75.
constexpr int kLeagueValueColumn = 71;

// A screen row is put together in a sink of kScreenColumns bytes before it is written; what
// goes past the row's end is left out.
void append(TextSink& row, unsigned char glyph, int count) {
    const char byte = static_cast<char>(glyph);
    for (int i = 0; i < count; ++i) sink_append(row, &byte, 1);
}

// Copies at most `width` bytes of text and pads with spaces to exactly `width`.
void append_field(TextSink& row, const char* text, int width) {
    const int length = static_cast<int>(std::strlen(text));
    // A width of zero or less appends nothing, so callers may pass a difference of columns as the
    // width.
    for (int i = 0; i < width; ++i) sink_append(row, i < length ? text + i : " ", 1);
}

// Signed, so that column sums such as 77 - row_length(row) stay in int arithmetic.
int row_length(const TextSink& row) { return static_cast<int>(row.length); }

// Writes the row and empties it for the next.
void write_row(Console& console, TextSink& row) {
    console_write(console, row.bytes, row.length);
    row = text_sink_over(row.bytes, row.capacity);
}

// Column and row count from the corner of the current window, not of the screen, and the text
// takes the current colours.
void write_at(Console& console, int column, int row, const char* text) {
    console_move_cursor(console, column, row);
    console_write(console, text);
}

// Row 2: the version, the title from column 25 and the compiler flush against column 77.
void banner_title_row(TextSink& row, const char* compiler) {
    append(row, kVertical, 1);
    append_field(row, " Quiven v", 9);
    // append_field would cut a longer version without notice, so the build stops instead; sizeof
    // counts the closing null, hence the - 1.
    static_assert(sizeof kProgramVersion - 1 <= 5, "the version has five columns");
    append_field(row, kProgramVersion, 5);
    // The frame, " Quiven v" and the version take 1 + 9 + 5 = 15 columns, so 9 blanks bring the
    // row to column 24.
    append_field(row, "", 24 - row_length(row));
    append_field(row, kProgramTitle, static_cast<int>(std::strlen(kProgramTitle)));

    int compiler_length = static_cast<int>(std::strlen(compiler));
    while (compiler_length > 0 && compiler[compiler_length - 1] == ' ') --compiler_length;
    // With a title of 30 characters the row would hold 54, leaving room for 22. The title may have
    // at most 52 characters, where the room is 0.
    const int room = 77 - row_length(row) - 1;  // one blank after the title
    if (compiler_length > room) compiler_length = room;
    // The padding takes up whatever the compiler's text leaves: with 54 columns used and 12
    // characters to come, 77 - 12 - 54 = 11 blanks.
    append_field(row, "", 77 - compiler_length - row_length(row));
    sink_append(row, compiler, static_cast<std::size_t>(compiler_length));
    append_field(row, "", 1);
    append(row, kVertical, 1);
}

void banner_border_row(TextSink& row, unsigned char left_corner, unsigned char right_corner) {
    append(row, left_corner, 1);
    append(row, kHorizontal, kBannerWidth - 2);
    append(row, right_corner, 1);
}

void banner_contact_row(TextSink& row) {
    append(row, kVertical, 1);
    append_field(row, kContactLine, kBannerWidth - 2);
    append(row, kVertical, 1);
}

// The widths 2 + 42 + 13 + 11 + 4 + 5 + 2 add up to the banner's 79 columns; changing one means
// taking the difference from another.
void banner_bottom_row(TextSink& row, const char* build_date, const char* build_time) {
    append_field(row, "  ", 2);
    append_field(row, kBottomNotice, 42);
    append_field(row, "Compiled on: ", 13);
    append_field(row, build_date, 11);
    append_field(row, " at ", 4);
    append_field(row, build_time, 5);  // hours and minutes; the seconds are not shown
    append_field(row, "  ", 2);
}

// A border row: corner, dashes, an optional bracketed gap, dashes, corner.
struct PanelBorder {
    // The parts must add up to the panel's width, as nothing checks it. With a gap the corners and
    // brackets add 4: Status has 6 + 8 + 6 + 4 = 24 for columns 3-26. Without one only the corners
    // add 2.
    int lead_dashes;
    int gap;  // 0: a plain run of dashes
    int trail_dashes;
};

// Bounds are inclusive and take in the frame. The title is written later into the top border's
// gap, one blank after the bracket, so title_column is left + lead_dashes + 3: 3 + 6 + 3 = 12 for
// Status.
struct Panel {
    int left;
    int top;
    int right;
    int bottom;
    PanelBorder top_border;
    PanelBorder bottom_border;
    const char* title;
    int title_column;
};

// Other constants depend on these bounds: kLogWindow is the inside of the Current Planet panel,
// and the gap in the Status panel's bottom border, columns 12-17, holds the percentage.
constexpr Panel kPanels[] = {
    {3, 6, 26, 8, {6, 8, 6}, {7, 6, 7}, "Status", 12},
    {54, 6, 75, 14, {3, 12, 3}, {20, 0, 0}, "Parameters", 60},
    {3, 12, 42, 21, {10, 16, 10}, {38, 0, 0}, "Current Planet", 16},
    {49, 17, 75, 21, {5, 14, 4}, {25, 0, 0}, "League Setup", 57},
};

void border_row(TextSink& row, const PanelBorder& border, unsigned char left_corner, unsigned char right_corner) {
    append(row, left_corner, 1);
    append(row, kHorizontal, border.lead_dashes);
    if (border.gap > 0) {
        append(row, '[', 1);
        append(row, ' ', border.gap);
        append(row, ']', 1);
        append(row, kHorizontal, border.trail_dashes);
    }
    append(row, right_corner, 1);
}

// Draws in the caller's colours. The inner rows are written as spaces, which wipes the background
// pattern, so anything inside a panel has to be drawn afterwards.
void draw_panel_frame(Console& console, const Panel& panel) {
    console_move_cursor(console, panel.left, panel.top);
    char bytes[kScreenColumns];
    TextSink row_text = text_sink_over(bytes, sizeof bytes);
    border_row(row_text, panel.top_border, kTopLeft, kTopRight);
    write_row(console, row_text);
    for (int row = panel.top + 1; row < panel.bottom; ++row) {
        append(row_text, kVertical, 1);
        append(row_text, ' ', panel.right - panel.left - 1);
        append(row_text, kVertical, 1);
        console_move_cursor(console, panel.left, row);
        write_row(console, row_text);
    }
    console_move_cursor(console, panel.left, panel.bottom);
    border_row(row_text, panel.bottom_border, kBottomLeft, kBottomRight);
    write_row(console, row_text);
}

// The mark takes the current colours, so the same function draws it unlit in black and lit in
// light red.
void write_mark(Console& console, int row) {
    const char mark = static_cast<char>(kSmallSquare);
    console_move_cursor(console, kMarkColumn, row);
    console_write(console, &mark, 1);
}

}  // namespace

void draw_banner(Console& console) {
    draw_banner_for_build(console, BuildStamp{kCompilerDescription, kBuildDate, kBuildTime});
}

// Rows follow one another by line ends, without cursor moves, so drawing must start at the
// top-left cell of a cleared full window.
void draw_banner_for_build(Console& console, const BuildStamp& build) {
    console_set_foreground(console, kBlack);
    console_set_background(console, kLightGrey);
    char bytes[kScreenColumns];
    TextSink row = text_sink_over(bytes, sizeof bytes);
    banner_border_row(row, kTopLeft, kTopRight);
    write_row(console, row);
    // A row of 79 glyphs stops at column 80 without wrapping, so the line end is what leads to the
    // next row.
    console_write(console, "\r\n");
    banner_title_row(row, build.compiler);
    write_row(console, row);
    console_write(console, "\r\n");
    banner_contact_row(row);
    write_row(console, row);
    console_write(console, "\r\n");
    banner_border_row(row, kBottomLeft, kBottomRight);
    write_row(console, row);
    console_write(console, "\r\n");

    console_set_foreground(console, kLightCyan);
    console_set_background(console, kBlack);
    // Nothing here moves to the next row, so kBackgroundRow has to do that itself.
    for (int row = 5; row <= 23; ++row) console_write(console, kBackgroundRow);

    // No line end after the last row, so the screen does not scroll.
    console_set_foreground(console, kBlack);
    console_set_background(console, kLightGrey);
    banner_bottom_row(row, build.date, build.time);
    write_row(console, row);
}

// Later layers lie over earlier ones: frames, titles, shadows, then the contents.
void draw_status_screen(Console& console) {
    console_set_background(console, kBlue);
    console_set_foreground(console, kCyan);
    for (const Panel& panel : kPanels) draw_panel_frame(console, panel);

    console_set_foreground(console, kLightCyan);
    for (const Panel& panel : kPanels) write_at(console, panel.title_column, panel.top, panel.title);
    write_at(console, kGaugePercentColumn, kGaugePercentRow, "  0%");

    for (const Panel& panel : kPanels) {
        // The shadow falls outside the frame, two columns to the right and one row below: for
        // Status, columns 27-28 in rows 7-9 and row 9 from column 5.
        draw_shadow(console, panel.left + 2, panel.right + 1, panel.top + 1, panel.bottom + 1);
    }

    // Both colours are set anew, so the contents do not depend on those in force after the
    // shadows.
    console_set_background(console, kBlue);
    console_set_foreground(console, kYellow);
    char bytes[kScreenColumns];
    TextSink track = text_sink_over(bytes, sizeof bytes);
    append(track, kLightShade, kGaugeCells);
    console_move_cursor(console, kGaugeTrackColumn, kGaugeTrackRow);
    write_row(console, track);
    write_at(console, 51, 18, "This System's Node:");
    write_at(console, 51, 19, "Total Nodes       :");
    write_at(console, 51, 20, "Zero Recon Nodes  :");

    console_set_foreground(console, kBlack);
    for (int i = 0; i < kParameterCount; ++i) {
        write_mark(console, kFirstMarkRow + i);
        // Lighting the mark writes it again, which clears the flag.
        console_flag_unlit_mark(console, kMarkColumn, kFirstMarkRow + i);
    }

    console_set_foreground(console, kWhite);
    for (int i = 0; i < kParameterCount; ++i) write_at(console, kLabelColumn, kFirstMarkRow + i, kParameterLabels[i]);
}

// Lights marks but puts none out: a parameter that is false keeps the mark it has. Needs the whole
// screen as the current window.
void show_parameter_marks(Console& console, const ParameterMarks& marks) {
    // In the order of kParameterLabels, since the index gives the row: ansi_output at index 1
    // lights row 8.
    const bool in_force[kParameterCount] = {
        marks.bulletin_format,  marks.ansi_output,   marks.text_output, marks.include_index,
        marks.real_name_output, marks.score_enabled, marks.defaults,
    };
    console_set_foreground(console, kLightRed);
    console_set_background(console, kBlue);
    for (int i = 0; i < kParameterCount; ++i) {
        if (in_force[i]) write_mark(console, kFirstMarkRow + i);
    }
}

// Numbers are right-aligned in three columns and never cut: 1234 also fills the blank in column
// 74, and 65535 overwrites the frame in column 75.
void show_league_setup(Console& console, std::uint16_t home_node, std::int16_t node_count) {
    console_set_foreground(console, kLightGrey);
    console_set_background(console, kBlue);
    console_move_cursor(console, kLeagueValueColumn, 18);
    if (home_node == 0) {
        console_printf(console, "%3s", "???");
    } else {
        console_printf(console, "%3u", static_cast<unsigned>(home_node));
    }
    console_move_cursor(console, kLeagueValueColumn, 19);
    console_printf(console, "%3d", static_cast<int>(node_count));
}

// From here on coordinates count from screen cell (4, 13), so the panel functions can't be used
// until the full window is back. The foreground is left to the writers of the log.
void enter_log_window(Console& console) {
    console_set_background(console, kBlue);
    console_set_window(console, kLogWindow.left, kLogWindow.top, kLogWindow.right, kLogWindow.bottom);
}

void show_zero_recon(Console& console, int value) {
    // Must come before the cursor move: column 71 is a screen column, well outside the 38 columns
    // of the log window.
    console_set_full_window(console);
    console_set_foreground(console, kLightGrey);
    console_set_background(console, kBlue);
    console_move_cursor(console, kLeagueValueColumn, 20);
    console_printf(console, "%3d", value);
}

}  // namespace quiven
