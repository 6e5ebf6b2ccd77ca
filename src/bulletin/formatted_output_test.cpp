#include "bulletin/formatted_output.h"

#include <gtest/gtest.h>

#include "bulletin/bulletin_test_support.h"

#include <climits>
#include <cstdio>
#include <random>
#include <string>

namespace quiven {
namespace {

template <typename... Arguments>
std::string formatted(const char* format, const Arguments&... arguments) {
    char buffer[512];
    const std::size_t length = format_to_buffer(buffer, sizeof buffer, format, arguments...);
    EXPECT_LT(length, sizeof buffer);
    return std::string(buffer, length);
}

template <typename... Arguments>
std::string printed(const char* format, const Arguments&... arguments) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, format, arguments...);
    return std::string(buffer, static_cast<std::size_t>(length));
}

TEST(FormattedOutput, IntegersAsPrintfWritesThem) {
    const int values[] = {0, 1, -1, 7, 9, 10, 42, 99, 100, -99, 255, 999, 1000, 12345, -12345, INT_MAX, INT_MIN};
    for (const char* format : {"%d", "%02d", "%3d", "<%3d>  ", "^ANS%d\n", "%-5d|", "%+d", "% d", "%.3d", "%5.3d"}) {
        for (int value : values) EXPECT_EQ(formatted(format, value), printed(format, value)) << format << " " << value;
    }
    EXPECT_EQ(formatted("%02d", std::uint8_t{4}), "04");
    EXPECT_EQ(formatted("%d", std::int16_t{-7}), "-7");
    EXPECT_EQ(formatted("%d", std::uint32_t{4294967295u}), "4294967295");
}

TEST(FormattedOutput, TextsAsPrintfWritesThem) {
    const char* texts[] = {"", "a", "Harbor Lights", "1:23/45", "exactly fourteen", "A name of thirty characters xx",
                           "A name that is longer than thirty-one characters"};
    for (const char* format : {"%s", "%-31s", "%7s", "%8s", "%9s", "%-14.14s", "%0.30s", "%-32s", "[%s]"}) {
        for (const char* text : texts) EXPECT_EQ(formatted(format, text), printed(format, text)) << format << " '" << text << "'";
    }
    // A counted text needs no terminator, and precision stops the reading.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(formatted("%-6s|", std::string_view(unterminated, 3)), "abc   |");
    EXPECT_EQ(formatted("%.2s|", std::string_view(unterminated, 4)), "ab|");
    EXPECT_EQ(formatted("%c%c%5c", '%', 'A', 'y'), printed("%c%c%5c", '%', 'A', 'y'));
}

TEST(FormattedOutput, SharesAndCountsMatchPrintfOnManyValues) {
    std::mt19937 random(1994);
    auto check = [](double value) {
        for (const char* format : {"%5.1f", "%2.0f", " %5.1f%%", "%.1f", "%.0f", "%8.3f", "%-7.2f|", "%07.1f"}) {
            ASSERT_EQ(formatted(format, value), printed(format, value)) << format << " " << value;
        }
    };
    // Shares as the report computes them: divide, multiply by 100, keep single precision.
    std::uniform_int_distribution<std::uint32_t> figure(0, 4294967295u);
    for (int i = 0; i < 50000; ++i) {
        const std::uint32_t part = figure(random) >> (i % 32);
        const double total = static_cast<double>(part) + static_cast<double>(figure(random) >> (i % 29));
        if (total <= 0) continue;
        check(static_cast<float>(part / total * 100));
    }
    // Small-count shares, the averages' shares and the player counts.
    for (int total = 1; total <= 600; ++total) {
        for (int part = 0; part <= total && part <= 60; ++part) check(static_cast<float>(static_cast<double>(part) / total * 100));
        check(100.0 / total);
        check(static_cast<double>(total));
    }
    // Halfway cases in binary, where rounding goes to the even digit.
    for (int n = -400; n <= 400; ++n) {
        check(n / 4.0);
        check(n / 8.0);
        check(n / 16.0);
        check(n / 20.0);
    }
    check(0.05);
    check(0.15);
    check(-0.04);
    check(-0.0);
    check(99.95);
    check(99.95f);
    // Arbitrary doubles over a wide range, including those left to the C library.
    std::uniform_real_distribution<double> exponent(-12, 20);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        check(value);
    }
    check(1e300);
    check(HUGE_VAL);
    check(-HUGE_VAL);
}

TEST(FormattedOutput, PercentSigns) {
    EXPECT_EQ(formatted("%5.1f%", 60.0f), " 60.0%");  // a "%" that ends the format is literal
    EXPECT_EQ(formatted("\x1b[0;35m%"), "\x1b[0;35m%");
    EXPECT_EQ(formatted("100%%"), "100%");
    EXPECT_EQ(formatted("no directives"), "no directives");
}

TEST(FormattedOutput, ArgumentOfTheWrongKindOrMissingShowsTheDirective) {
    EXPECT_EQ(formatted("[%d]", "text"), "[%d]");
    EXPECT_EQ(formatted("[%s]", 12), "[%s]");
    EXPECT_EQ(formatted("[%5.1f] [%3d]", 1, 2), "[%5.1f] [  2]");  // the mismatch uses up its argument
    EXPECT_EQ(formatted("[%3d] [%3d]", 1), "[  1] [%3d]");
    EXPECT_EQ(formatted("[%q]", 1), "[%q]");
}

TEST(FormattedOutput, BufferFormIsCutLikeSnprintf) {
    char small[6];
    EXPECT_EQ(format_to_buffer(small, sizeof small, "%s and more", "text"), 13u);
    EXPECT_STREQ(small, "text ");
}

TEST(FormattedOutput, FileFormMatchesTheBufferFormWithTextModeLineEnds) {
    testing::CapturedFile capture;
    std::string expected;
    const auto both = [&](const char* format, auto... arguments) {
        format_to(*capture.file, format, arguments...);
        format_to(*capture.file, format, arguments...);  // the second use takes the remembered parse
        const std::string once = formatted(format, arguments...);
        expected += once + once;
    };
    both("^ANS%d\n", 7);
    both("| <%c> %-31s%7s %5.1f%", 'A', "Red Dawn", "120", 60.0f);
    both("%s[ %s, %s ]%s[", std::string_view("-----", 3), "Riverton", "OH", std::string_view("----", 4));
    both(" %02d/%02d/%02d ]-+\n", 10, 14, 94);
    both("100%% and a trailing %");
    both("[%d] [%3d]\n", "wrong kind", 5);
    both("%s\n", "a name\nwith a line end");
    both("one %d two %d three %d four %d five %d six %d seven %d eight %d nine %d ten %d eleven %d twelve %d\n", 1, 2,
         3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    std::string text_mode;
    for (char c : expected) {
        if (c == '\n') text_mode += '\r';
        text_mode += c;
    }
    EXPECT_EQ(capture.bytes(), text_mode);
}

}  // namespace
}  // namespace quiven
