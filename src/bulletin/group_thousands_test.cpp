/*
 * Checks comma grouping at two levels: first the digit writer and its length formula on a bare
 * character array, then the `'` flag of compiled formats, whose output is captured as file bytes
 * and compared. One table of figures, running from 0 to the largest 32-bit value on both sides of
 * each new comma, drives the first two tests. The later ones use fixed signed, fractional and very
 * large values.
 */
#include "bulletin/group_thousands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bulletin/bulletin_test_support.h"
#include "bulletin/formatted_output.h"

namespace quiven {
namespace {

const struct {
    std::uint32_t value;
    const char* grouped;
} kGroupedFigures[] = {
    {0, "0"},
    {7, "7"},
    {999, "999"},
    {1000, "1,000"},
    {12345, "12,345"},
    {100000, "100,000"},
    {999999, "999,999"},
    {1000000, "1,000,000"},
    {1001001, "1,001,001"},
    {1234567, "1,234,567"},
    {9999999, "9,999,999"},
    {4294967295u, "4,294,967,295"},
};

TEST(GroupThousands, GroupsEveryThreeDigitsFromTheRightAndWritesNothingAround) {
    for (const auto& c : kGroupedFigures) {
        char room[24];
        std::memset(room, '#', sizeof room);
        // Figures are right-aligned here: the longest, 13 characters, starts at 7, so filler
        // remains on both sides to reveal a stray write.
        const std::size_t end = 20;
        const auto start = static_cast<std::size_t>(write_grouped_digits(room + end, c.value) - room);
        EXPECT_EQ(std::string(room + start, end - start), c.grouped) << c.value;
        EXPECT_EQ(grouped_length(std::to_string(c.value).size()), std::strlen(c.grouped)) << c.value;
        EXPECT_EQ(std::string(room, start) + std::string(room + end, sizeof room - end),
                  std::string(start + sizeof room - end, '#'))
            << c.value;
    }
}

TEST(GroupThousands, TheFlagGroupsFiguresInEveryShape) {
    for (const auto& c : kGroupedFigures) {
        static constexpr CompiledFormat kGrouped = compile_format("%'d|%'7d|%'-9d|");
        testing::CapturedFile capture;
        format_to(*capture.file, kGrouped, c.value, c.value, c.value);
        char expected[64];
        // The grouped text goes through %s because widths count commas too; 13 characters overrun
        // both widths and get no padding.
        std::snprintf(expected, sizeof expected, "%s|%7s|%-9s|", c.grouped, c.grouped, c.grouped);
        EXPECT_EQ(capture.bytes(), expected) << c.value;
    }
    // Signs and fractions: only the whole part is grouped.
    static constexpr CompiledFormat kSigned = compile_format("%'d %'+d %'.1f %'08d %'14.2f");
    testing::CapturedFile capture;
    format_to(*capture.file, kSigned, -1234567, 1234, 1234567.25, 1234, -9876543.125);
    // Zero padding is not grouped: "1,234" gains three zeros to reach width 8. The fractions .25
    // and .125 are exact ties in binary, rounding to the even digit.
    EXPECT_EQ(capture.bytes(), "-1,234,567 +1,234 1,234,567.2 0001,234  -9,876,543.12");
}

TEST(GroupThousands, TwoFiguresInOneOutputCallPrintEach) {
    static constexpr CompiledFormat kTwo = compile_format("%'7d|%'13d\n");
    testing::CapturedFile capture;
    format_to(*capture.file, kTwo, 12345u, 4294967295u);
    EXPECT_EQ(capture.bytes(), " 12,345|4,294,967,295\r\n");
}

TEST(GroupThousands, FiguresBeyondTheExactArithmeticAreGroupedToo) {
    static constexpr CompiledFormat kHuge = compile_format("%'.0f|%'30.1f|%'f");
    testing::CapturedFile capture;
    format_to(*capture.file, kHuge, 1e20, -123456789012345678901234.0, 1e15);
    // The second figure shows the exact value of the nearest double, hence digits differing from
    // the literal; its 34 characters exceed width 30.
    EXPECT_EQ(capture.bytes(),
              "100,000,000,000,000,000,000|-123,456,789,012,345,685,803,008.0|1,000,000,000,000,000.000000");
}

}  // namespace
}  // namespace quiven
