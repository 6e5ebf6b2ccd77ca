#include "bulletin/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quiven {
namespace {

std::string date_markup(int year, int month, int day) {
    static char memory[256];
    TextSink out = text_sink_over(memory, sizeof memory);
    append_html_date(out, year, month, day);
    return std::string(out.bytes, out.length);
}

// A date shows as the bulletins print it, whatever a record holds; only a date of the calendar
// gets a datetime, so that no page claims 12/58/01 or 2027-02-29.
TEST(HtmlDate, ShownAsTheBulletinsPrintItWithADatetimeOnlyForACalendarDate) {
    struct Case {
        int year, month, day;
        const char* markup;
    };
    const Case cases[] = {
        {2026, 12, 20, "<time datetime=\"2026-12-20\">12/20/26</time>"},
        {2028, 2, 29, "<time datetime=\"2028-02-29\">02/29/28</time>"},
        {2000, 2, 29, "<time datetime=\"2000-02-29\">02/29/00</time>"},
        {2027, 2, 29, "02/29/27"},
        {1900, 2, 29, "02/29/00"},
        {2026, 4, 31, "04/31/26"},
        {2026, 13, 1, "13/01/26"},
        {2026, 0, 5, "00/05/26"},
        {2026, 5, 0, "05/00/26"},
        {2001, 12, 10158, "12/10158/01"},
        {65535, 300, 99, "300/99/35"},
    };
    for (const Case& c : cases) EXPECT_EQ(date_markup(c.year, c.month, c.day), c.markup) << c.markup;
}

}  // namespace
}  // namespace quiven
