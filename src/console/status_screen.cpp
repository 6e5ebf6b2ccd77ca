#include "console/status_screen.h"

#include <cstring>

#include "console/banner_texts.h"
#include "console/console_colours.h"
#include "console/console_services.h"
#include "console/program_version.h"

namespace quiven {

const char* const kParameterLabels[kParameterCount] = {
    "Bulletin Format", "ANSI Output", "Text Output", "Include Index", "Real Name Output", "Score Enabled", "Defaults",
};

namespace {

constexpr unsigned char kLightShade = 0xB0;
constexpr unsigned char kSmallSquare = 0xFE;
constexpr unsigned char kHorizontal = 0xC4;
constexpr unsigned char kVertical = 0xB3;
constexpr unsigned char kTopLeft = 0xDA;
constexpr unsigned char kTopRight = 0xBF;
constexpr unsigned char kBottomLeft = 0xC0;
constexpr unsigned char kBottomRight = 0xD9;

constexpr int kBannerWidth = 79;
constexpr int kFirstMarkRow = 7;
constexpr int kMarkColumn = 56;
constexpr int kLabelColumn = 58;
constexpr int kLeagueValueColumn = 71;

// One screen row being put together before it is written.
struct RowText {
    char bytes[kScreenColumns];
    int length;
};

void append(RowText& row, unsigned char glyph, int count) {
    for (int i = 0; i < count && row.length < kScreenColumns; ++i) {
        row.bytes[row.length++] = static_cast<char>(glyph);
    }
}

// Copies at most `width` bytes of text and pads with spaces to exactly `width`.
void append_field(RowText& row, const char* text, int width) {
    const int length = static_cast<int>(std::strlen(text));
    for (int i = 0; i < width && row.length < kScreenColumns; ++i) {
        row.bytes[row.length++] = i < length ? text[i] : ' ';
    }
}

void write_row(Console& console, const RowText& row) {
    console_write(console, row.bytes, static_cast<std::size_t>(row.length));
}

void write_at(Console& console, int column, int row, const char* text) {
    console_move_cursor(console, column, row);
    console_write(console, text);
}

// Row 2: the version, the title from column 25 and the compiler flush against column 77.
RowText banner_title_row(const char* compiler) {
    RowText row{{}, 0};
    append(row, kVertical, 1);
    append_field(row, " Quiven v", 9);
    static_assert(sizeof kProgramVersion - 1 <= 5, "the version has five columns");
    append_field(row, kProgramVersion, 5);
    append_field(row, "", 24 - row.length);
    append_field(row, kProgramTitle, static_cast<int>(std::strlen(kProgramTitle)));

    int compiler_length = static_cast<int>(std::strlen(compiler));
    while (compiler_length > 0 && compiler[compiler_length - 1] == ' ') --compiler_length;
    const int room = 77 - row.length - 1;  // one blank after the title
    if (compiler_length > room) compiler_length = room;
    append_field(row, "", 77 - compiler_length - row.length);
    for (int i = 0; i < compiler_length; ++i) row.bytes[row.length++] = compiler[i];
    append_field(row, "", 1);
    append(row, kVertical, 1);
    return row;
}

RowText banner_border_row(unsigned char left_corner, unsigned char right_corner) {
    RowText row{{}, 0};
    append(row, left_corner, 1);
    append(row, kHorizontal, kBannerWidth - 2);
    append(row, right_corner, 1);
    return row;
}

RowText banner_contact_row() {
    RowText row{{}, 0};
    append(row, kVertical, 1);
    append_field(row, kContactLine, kBannerWidth - 2);
    append(row, kVertical, 1);
    return row;
}

RowText banner_bottom_row(const char* build_date, const char* build_time) {
    RowText row{{}, 0};
    append_field(row, "  ", 2);
    append_field(row, kBottomNotice, 42);
    append_field(row, "Compiled on: ", 13);
    append_field(row, build_date, 11);
    append_field(row, " at ", 4);
    append_field(row, build_time, 5);  // hours and minutes; the seconds are not shown
    append_field(row, "  ", 2);
    return row;
}

// A border row: corner, dashes, an optional bracketed gap, dashes, corner.
struct PanelBorder {
    int lead_dashes;
    int gap;  // 0: a plain run of dashes
    int trail_dashes;
};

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

constexpr Panel kPanels[] = {
    {3, 6, 26, 8, {6, 8, 6}, {7, 6, 7}, "Status", 12},
    {54, 6, 75, 14, {3, 12, 3}, {20, 0, 0}, "Parameters", 60},
    {3, 12, 42, 21, {10, 16, 10}, {38, 0, 0}, "Current Planet", 16},
    {49, 17, 75, 21, {5, 14, 4}, {25, 0, 0}, "League Setup", 57},
};

RowText border_row(const PanelBorder& border, unsigned char left_corner, unsigned char right_corner) {
    RowText row{{}, 0};
    append(row, left_corner, 1);
    append(row, kHorizontal, border.lead_dashes);
    if (border.gap > 0) {
        append(row, '[', 1);
        append(row, ' ', border.gap);
        append(row, ']', 1);
        append(row, kHorizontal, border.trail_dashes);
    }
    append(row, right_corner, 1);
    return row;
}

void draw_panel_frame(Console& console, const Panel& panel) {
    console_move_cursor(console, panel.left, panel.top);
    write_row(console, border_row(panel.top_border, kTopLeft, kTopRight));
    RowText middle{{}, 0};
    append(middle, kVertical, 1);
    append(middle, ' ', panel.right - panel.left - 1);
    append(middle, kVertical, 1);
    for (int row = panel.top + 1; row < panel.bottom; ++row) {
        console_move_cursor(console, panel.left, row);
        write_row(console, middle);
    }
    console_move_cursor(console, panel.left, panel.bottom);
    write_row(console, border_row(panel.bottom_border, kBottomLeft, kBottomRight));
}

void write_mark(Console& console, int row) {
    const char mark = static_cast<char>(kSmallSquare);
    console_move_cursor(console, kMarkColumn, row);
    console_write(console, &mark, 1);
}

}  // namespace

void draw_banner(Console& console) {
    draw_banner_for_build(console, BuildStamp{kCompilerDescription, kBuildDate, kBuildTime});
}

void draw_banner_for_build(Console& console, const BuildStamp& build) {
    console_set_foreground(console, kBlack);
    console_set_background(console, kLightGrey);
    write_row(console, banner_border_row(kTopLeft, kTopRight));
    console_write(console, "\r\n");
    write_row(console, banner_title_row(build.compiler));
    console_write(console, "\r\n");
    write_row(console, banner_contact_row());
    console_write(console, "\r\n");
    write_row(console, banner_border_row(kBottomLeft, kBottomRight));
    console_write(console, "\r\n");

    console_set_foreground(console, kLightCyan);
    console_set_background(console, kBlack);
    for (int row = 5; row <= 23; ++row) console_write(console, kBackgroundRow);

    // No line end after the last row, so the screen does not scroll.
    console_set_foreground(console, kBlack);
    console_set_background(console, kLightGrey);
    write_row(console, banner_bottom_row(build.date, build.time));
}

void draw_status_screen(Console& console) {
    console_set_background(console, kBlue);
    console_set_foreground(console, kCyan);
    for (const Panel& panel : kPanels) draw_panel_frame(console, panel);

    console_set_foreground(console, kLightCyan);
    for (const Panel& panel : kPanels) write_at(console, panel.title_column, panel.top, panel.title);
    write_at(console, kGaugePercentColumn, kGaugePercentRow, "  0%");

    for (const Panel& panel : kPanels) {
        draw_shadow(console, panel.left + 2, panel.right + 1, panel.top + 1, panel.bottom + 1);
    }

    console_set_background(console, kBlue);
    console_set_foreground(console, kYellow);
    RowText track{{}, 0};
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

void show_parameter_marks(Console& console, const ParameterMarks& marks) {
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

void enter_log_window(Console& console) {
    console_set_background(console, kBlue);
    console_set_window(console, kLogWindow.left, kLogWindow.top, kLogWindow.right, kLogWindow.bottom);
}

void show_zero_recon(Console& console, int value) {
    console_set_full_window(console);
    console_set_foreground(console, kLightGrey);
    console_set_background(console, kBlue);
    console_move_cursor(console, kLeagueValueColumn, 20);
    console_printf(console, "%3d", value);
}

}  // namespace quiven
