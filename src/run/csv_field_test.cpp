#include "run/csv_field.h"

#include <gtest/gtest.h>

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
    for (const auto& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

}  // namespace
}  // namespace quiven
