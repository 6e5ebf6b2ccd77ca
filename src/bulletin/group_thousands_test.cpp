#include "bulletin/group_thousands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
        EXPECT_STREQ(group_thousands(c.value), c.grouped) << c.value;
    }
}

TEST(GroupThousands, SharedResultHoldsOnlyTheLatestFigure) {
    const char* first = group_thousands(12345);
    const std::string first_copy = first;
    const char* second = group_thousands(4294967295u);
    EXPECT_EQ(first_copy, "12,345");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "4,294,967,295");
    EXPECT_EQ(std::strlen(first), 13u);
}

}  // namespace
}  // namespace quiven
