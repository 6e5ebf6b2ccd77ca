/*
 * Checks the gauge's arithmetic first and then its painting on a console model. The fixed
 * percentage cases go through both gauge_percent and gauge_percent_by_fractions, so the two have
 * to agree, and a sweep compares the fraction version with long double where that has a 64-bit
 * significand. The painting tests build the run's screen up to the log window before they call
 * advance_gauge, because it takes over the log cursor it finds and makes the log window current
 * again. A ProgressGauge carries the step from call to call, so expected percentages depend on how
 * many calls came before.
 */
#include "console/progress_gauge.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "console/status_screen.h"
#include "testing/screen_text.h"

namespace quiven {
namespace {

using quiven::testing::row_text;

// One division and the truncated percentage both functions must give for it; steps is a float so
// that half steps can be tried.
struct PercentCase {
    float steps;
    int total;
    int percent;
};

// GoogleTest finds this by the argument's namespace and prints a failing case as "53 of 100 -> 52"
// instead of raw bytes.
void PrintTo(const PercentCase& c, std::ostream* out) { *out << c.steps << " of " << c.total << " -> " << c.percent; }

class GaugePercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercentTest, RoundsTwiceInExtendedPrecisionThenTruncates) {
    const PercentCase& c = GetParam();
    EXPECT_EQ(gauge_percent(c.steps, c.total), c.percent);
    EXPECT_EQ(gauge_percent_by_fractions(c.steps, c.total), c.percent);
}

INSTANTIATE_TEST_SUITE_P(Cases, GaugePercentTest,
                         ::testing::Values(
                             // Not the integer quotient: 53 and 59 of 100 fall just short after rounding.
                             PercentCase{29, 100, 29}, PercentCase{53, 100, 52}, PercentCase{59, 100, 58},
                             PercentCase{29, 50, 58}, PercentCase{1, 8, 12}, PercentCase{3, 8, 37},
                             PercentCase{1, 3, 33}, PercentCase{2, 3, 66}, PercentCase{3, 3, 100},
                             PercentCase{1, 1, 100}, PercentCase{1, 510, 0}, PercentCase{0.5f, 1, 50},
                             // Kept within the bar: more steps than the total, no total at all, no step yet.
                             PercentCase{5, 4, 100}, PercentCase{1, 0, 100}, PercentCase{0, 4, 0}));

TEST(GaugePercent, FractionsAgreeWithExtendedPrecisionHardware) {
#if LDBL_MANT_DIG == 64
    // Steps run two past the total to reach the clamp at 100, and each is also tried half a step
    // lower, from 0.5 up, so fractional inputs are covered.
    for (int total = 1; total <= 1200; ++total) {
        for (int step = 1; step <= total + 2; ++step) {
            for (const float steps : {static_cast<float>(step), static_cast<float>(step) - 0.5f}) {
                // The division and the multiplication each round once to 64 bits; folding them
                // into one operation would lose the results that fall just short, such as 52 for
                // 53 of 100.
                const long double expected = static_cast<long double>(steps) / total * 100.0L;
                const int percent = expected >= 100 ? 100 : static_cast<int>(expected);
                ASSERT_EQ(gauge_percent_by_fractions(steps, total), percent) << steps << " of " << total;
            }
        }
    }
#else
    GTEST_SKIP() << "long double here has no 64-bit significand to compare with";
#endif
}

TEST(GaugeTotal, CountsEveryNodeOncePerPassWithoutWrapping) {
    EXPECT_EQ(gauge_total(4, false), 4);
    EXPECT_EQ(gauge_total(4, true), 8);
    // Twice 20000 is past the 16-bit limit of 32767, so this holds only while the doubling is done
    // in int.
    EXPECT_EQ(gauge_total(20000, true), 40000);
}

// The screen as the run has it while the passes go on.
void prepare_run_screen(Console& console) {
    console_reset(console);
    draw_banner(console);
    // The panels are placed by screen coordinates, so the whole screen has to be the current
    // window before they are drawn.
    console_set_full_window(console);
    draw_status_screen(console);
    show_parameter_marks(console, ParameterMarks{false, true, false, false, false, false, false});
    show_league_setup(console, 1, 4);
    enter_log_window(console);
}

// A run of the gauge: percents may be shorter than gauge_total gives, in which case the gauge
// stops below 100.
struct SequenceCase {
    const char* name;
    std::int16_t node_count;
    bool both_passes;
    std::vector<int> percents;  // one per call
};

class GaugeSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(GaugeSequenceTest, EachCallShowsItsStepInBarAndPercentage) {
    const SequenceCase& c = GetParam();
    Console console;
    prepare_run_screen(console);
    ProgressGauge gauge;
    // For 3 nodes in both passes the total is 6, so the first call shows 1/6, which is 16.67 cut
    // to 16.
    gauge.total = gauge_total(c.node_count, c.both_passes);

    for (std::size_t call = 0; call < c.percents.size(); ++call) {
        advance_gauge(console, gauge);
        const int percent = c.percents[call];
        char shown[8];
        // advance_gauge prints three digits in columns 13-15; the percent sign in column 16 comes
        // from draw_status_screen and must survive.
        std::snprintf(shown, sizeof shown, "%3d%%", percent);
        EXPECT_EQ(row_text(console, 8, 13, 16), shown) << "call " << call + 1;
        EXPECT_EQ(console_cell(console, 13, 8).foreground, 11);
        EXPECT_EQ(console_cell(console, 15, 8).background, 1);
        // One cell stands for 5 percent, rounded down: 12 percent fills 2 cells and leaves 18 of
        // the light shade.
        const int cells = percent / 5;
        EXPECT_EQ(row_text(console, 7, 5, 24), std::string(cells, '\xDB') + std::string(20 - cells, '\xB0'))
            << "call " << call + 1;
        for (int column = 5; column <= 24; ++column) {
            EXPECT_EQ(console_cell(console, column, 7).foreground, 14) << column;
            EXPECT_EQ(console_cell(console, column, 7).background, 1) << column;
        }
        // The cells on both sides of the track stay blank, so a bar of 20 cells does not run into
        // the frame.
        EXPECT_EQ(console_cell(console, 4, 7).glyph, ' ');
        EXPECT_EQ(console_cell(console, 25, 7).glyph, ' ');
    }
    // The count starts at 1 and goes up after painting, so 4 calls leave it at 5.
    EXPECT_EQ(gauge.steps, static_cast<float>(c.percents.size() + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GaugeSequenceTest,
    ::testing::Values(SequenceCase{"OnePassFourNodes", 4, false, {25, 50, 75, 100}},
                      SequenceCase{"BothPassesFourNodes", 4, true, {12, 25, 37, 50, 62, 75, 87, 100}},
                      SequenceCase{"OnePassThreeNodes", 3, false, {33, 66, 100}},
                      SequenceCase{"BothPassesThreeNodes", 3, true, {16, 33, 50, 66, 83, 100}},
                      SequenceCase{"OnePassOneNode", 1, false, {100}},
                      // Two node blocks shared a number: the table holds 3 of the 4 counted.
                      SequenceCase{"FewerNodesThanCounted", 4, false, {25, 50, 75}},
                      SequenceCase{"BothPassesFewerNodesThanCounted", 4, true, {12, 25, 37, 50, 62, 75}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST(AdvanceGauge, LeavesTheLogWindowItsTextAndItsCursor) {
    Console console;
    prepare_run_screen(console);
    console_set_foreground(console, 13);
    // Twelve lines scroll the eight-row window, which leaves the cursor on its bottom row, where a
    // wrongly restored position would show.
    for (int line = 1; line <= 12; ++line) console_printf(console, "log line %d of the run\r\n", line);
    console_write(console, " <  7> Half a line");
    const Console before = console;

    ProgressGauge gauge;
    gauge.total = 2;
    advance_gauge(console, gauge);

    EXPECT_EQ(console.window.left, 4);
    EXPECT_EQ(console.window.top, 13);
    EXPECT_EQ(console.window.right, 41);
    EXPECT_EQ(console.window.bottom, 20);
    EXPECT_EQ(console_cursor_column(console), console_cursor_column(before));
    EXPECT_EQ(console_cursor_row(console), console_cursor_row(before));
    // Cursor positions count from the window's corner: the 18 characters of the half line leave it
    // in column 19 of window row 8, which is screen row 20.
    EXPECT_EQ(console_cursor_column(console), 19);
    EXPECT_EQ(console_cursor_row(console), 8);
    EXPECT_EQ(console.foreground, 11);
    EXPECT_EQ(console.background, 1);

    int changed = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
        for (int column = 1; column <= kScreenColumns; ++column) {
            const ConsoleCell& now = console_cell(console, column, row);
            const ConsoleCell& was = console_cell(before, column, row);
            // A cell counts as changed if its glyph or either colour differs; the "0" of "  0%"
            // was already light cyan on blue, so writing it again adds nothing.
            if (now.glyph == was.glyph && now.foreground == was.foreground && now.background == was.background)
                continue;
            ++changed;
            const bool in_bar = row == 7 && column >= 5 && column <= 24;
            const bool in_percent = row == 8 && column >= 13 && column <= 15;
            EXPECT_TRUE(in_bar || in_percent) << "changed " << column << "," << row;
        }
    }
    EXPECT_EQ(changed, 10 + 1);  // ten bar cells, and the "5" of " 50" over "  0"

    // Writing on proves that the half line continues where it stopped, not just that the stored
    // cursor looks right.
    console_write(console, " goes on");
    EXPECT_EQ(row_text(console, 20, 4, 29), " <  7> Half a line goes on");
}

}  // namespace
}  // namespace quiven
