// The frame needs 80 x 25 cells: a terminal or console window smaller than that is not
// painted, since a cut frame would mislead.
#pragma once

namespace quiven {

// Whether a screen of columns x rows holds the frame; when it does not, standard error says so
// in one line, naming the screen as what ("terminal", "console").
bool screen_holds_the_frame(const char* what, int columns, int rows);

}  // namespace quiven
