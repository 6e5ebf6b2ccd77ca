// The status display: title banner, background, the four panels with their shadows, the
// parameter marks, the League Setup numbers and the log window the run writes into.
#pragma once

#include <cstdint>

#include "platform/console_model.h"

namespace quiven {

// The inside of the Current Planet panel, into which the run log is written.
constexpr ConsoleWindow kLogWindow{4, 13, 41, 20};

// Where the progress gauge lives in the Status panel.
constexpr int kGaugeTrackColumn = 5;
constexpr int kGaugeTrackRow = 7;
constexpr int kGaugeCells = 20;
constexpr int kGaugePercentColumn = 13;
constexpr int kGaugePercentRow = 8;

constexpr int kParameterCount = 7;
extern const char* const kParameterLabels[kParameterCount];

// Rows 1-24, columns 1-79, from the top-left corner of a cleared full-screen window.
// Column 80 and row 25 are left alone, and nothing scrolls.
void draw_banner(Console& console);

// What the banner tells of the build that made the program.
struct BuildStamp {
    const char* compiler;  // cut on the right when it does not fit before column 77
    const char* date;      // "Mmm dd yyyy"
    const char* time;      // "hh:mm:ss"
};
void draw_banner_for_build(Console& console, const BuildStamp& build);

// The panels, titles, shadows, empty gauge, "  0%", parameter labels with unlit marks and the
// League Setup labels. Expects the whole screen to be the current window.
void draw_status_screen(Console& console);

// The parameters the Parameters panel marks, in its order.
struct ParameterMarks {
    bool bulletin_format;
    bool ansi_output;
    bool text_output;
    bool include_index;
    bool real_name_output;
    bool score_enabled;
    bool defaults;
};

// Lights the mark of every parameter in force.
void show_parameter_marks(Console& console, const ParameterMarks& marks);

// This system's node ("???" when 0, not found) and the number of nodes.
void show_league_setup(Console& console, std::uint16_t home_node, std::int16_t node_count);

// Makes the log window current on a blue background, cursor at its top-left cell.
void enter_log_window(Console& console);

// Makes the whole screen current again and shows the number of nodes without data.
void show_zero_recon(Console& console, int value);

}  // namespace quiven
