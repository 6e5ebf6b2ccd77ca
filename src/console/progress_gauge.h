// The progress gauge of the Status panel: a 20-cell bar and a whole-number percentage that
// runs once across both output passes.
#pragma once

#include <cstdint>

#include "platform/console_model.h"

namespace quiven {

// The gauge's progress: the step it shows next, and the steps that make 100 percent.
struct ProgressGauge {
    float steps = 1.0f;
    int total = 0;
};

// Steps that make 100 percent: the node count, twice over when both bulletins are written.
int gauge_total(std::int16_t node_count, bool both_bulletins);

// (steps / total) x 100 in extended precision (64-bit significand, each operation rounded to
// nearest), truncated, kept within 0-100. A total below 1 reads as done.
int gauge_percent(float steps, int total);

// The same arithmetic done on exact fractions, for targets whose long double is not the
// 64-bit-significand format.
int gauge_percent_by_fractions(float steps, int total);

// Paints the current step on the whole screen, then makes the log window current again with
// the cursor where it was, and counts the step. Leaves the foreground light cyan.
void advance_gauge(Console& console, ProgressGauge& gauge);

}  // namespace quiven
