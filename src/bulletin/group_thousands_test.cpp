#include "bulletin/group_thousands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bulletin/bulletin_test_support.h"

namespace quiven {
namespace {

TEST(GroupThousands, GroupsEveryThreeDigitsFromTheRight) {
    const struct {
        std::uint32_t value;
        const char* grouped;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {9999999, "9,999,999"},
        {4294967295u, "4,294,967,295"},
    };
    for (const auto& c : cases) {
        char result[kGroupedFigureCapacity];
        const std::size_t length = group_thousands_into(c.value, result);
        EXPECT_STREQ(result, c.grouped) << c.value;
        EXPECT_EQ(length, std::strlen(c.grouped)) << c.value;
        const GroupedFigure figure = grouped(c.value);
        EXPECT_EQ(std::string(figure.text, figure.length), c.grouped) << c.value;
    }
}

TEST(GroupThousands, EachFigureHoldsItsOwnText) {
    const GroupedFigure first = grouped(12345);
    const GroupedFigure second = grouped(4294967295u);
    EXPECT_EQ(std::string(first.text, first.length), "12,345");
    EXPECT_EQ(std::string(second.text, second.length), "4,294,967,295");
}

TEST(GroupThousands, TwoFiguresInOneOutputCallPrintEach) {
    static constexpr CompiledFormat kTwo = compile_format("%7s|%13s\n");
    testing::CapturedFile capture;
    format_to(*capture.file, kTwo, grouped(12345), grouped(4294967295u));
    EXPECT_EQ(capture.bytes(), " 12,345|4,294,967,295\r\n");
}

}  // namespace
}  // namespace quiven
