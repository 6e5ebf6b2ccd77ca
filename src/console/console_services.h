// Console services that every box of the program shares.
#pragma once

#include "platform/console_model.h"

namespace quiven {

// 79 light-shade cells and "\r\n": one row of the background pattern.
extern const char kBackgroundRow[];

// The drop shadow of a box whose frame covers columns L-R and rows T-B is drawn with
// (L + 2, R + 1, T + 1, B + 1): two columns on the right, one row below. Leaves the colours
// at cyan on black.
void draw_shadow(Console& console, int left, int right, int top, int bottom);

}  // namespace quiven
