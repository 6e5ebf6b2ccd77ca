#include "run/csv_field.h"

#include <gtest/gtest.h>

#include <string>

namespace quiven {
namespace {

TEST(CsvField, QuotesWhatWouldSplitTheFieldOrRunAsAFormula) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"Red Dawn", "Red Dawn"},
        {"", ""},
        {"Smith, Jones & Co", "\"Smith, Jones & Co\""},
        {"The \"Best\"", "\"The \"\"Best\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1+1", "\"'+1+1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\t=1", "\"'\t=1\""},
        {"a=b-c", "a=b-c"},  // only the first character starts a formula
        // A spreadsheet that splits at ";" or a tab would start a cell with the formula.
        {"x;=1+1", "\"x;=1+1\""},
        {"x\t=1+1", "\"x\t=1+1\""},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        // After text of its own, which stays: the field is the sink's end alone.
        char bytes[64];
        TextSink sink = text_sink_over(bytes, sizeof bytes);
        sink_append_literal(sink, "2026,");
        sink_append(sink, c.text, std::strlen(c.text));
        EXPECT_TRUE(make_csv_field(sink, 5));
        EXPECT_EQ(std::string(sink_text(sink)), std::string("2026,") + c.field) << c.text;
    }
}

TEST(CsvField, AFieldWithoutRoomIsLeftAsItWas) {
    char bytes[8];
    TextSink sink = text_sink_over(bytes, sizeof bytes);
    sink_append_literal(sink, "a,\"b\"");
    EXPECT_FALSE(make_csv_field(sink, 0));
    EXPECT_TRUE(sink.overflowed);
    EXPECT_EQ(sink_text(sink), "a,\"b\"");
}

}  // namespace
}  // namespace quiven
