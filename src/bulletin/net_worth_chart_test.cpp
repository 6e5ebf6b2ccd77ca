/*
 * Compares the chart's whole markup with expected text for short trends, and its size with the
 * promised room for the longest one. Trends are built from bare totals by trend_of, which dates
 * them from 1 December 2026 onwards, so the dates in the expected words follow from the order of
 * the totals.
 */
#include "bulletin/net_worth_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_test_support.h"

namespace quiven {
namespace {

NodeTrend trend_of(const std::vector<long long>& totals) {
    NodeTrend trend{};
    for (const long long total : totals) {
        // The day is taken from the count before the next line raises it, so the first total falls
        // on day 1. The caller gives at most kTrendNights totals.
        trend.date[trend.count] = CalendarDate{2026, 12, static_cast<std::uint8_t>(trend.count + 1)};
        trend.total_net_worth[trend.count++] = total;
    }
    return trend;
}

std::string chart(const NodeTrend& trend) {
    return testing::text_written_by([&](TextSink& out) { write_net_worth_chart(out, trend); });
}

TEST(NetWorthChartTest, ThePointsAndTheWordsOfATrend) {
    const struct {
        const char* title;
        std::vector<long long> totals;
        const char* shapes;  // what follows the <svg> element's start
        const char* words;
    } cases[] = {
        {"one night: a dot at the right",
         {1500000},
         "<circle cx=\"296\" cy=\"30\" r=\"3\"/>",
         "Total net worth over 1 night: 1,500k on 12/01/26."},
        {"highest at the top, lowest at the bottom",
         {1700000, 2950000, 1950000},
         "<polyline points=\"4,56 150,4 296,46\"/><circle cx=\"296\" cy=\"46\" r=\"3\"/>",
         "Total net worth over 3 nights: 1,700k on 12/01/26 at first, 1,950k on 12/03/26 at last; "
         "highest 2,950k on 12/02/26, lowest 1,700k on 12/01/26."},
        {"a total that never changed: level, halfway up",
         {0, 0},
         "<polyline points=\"4,30 296,30\"/><circle cx=\"296\" cy=\"30\" r=\"3\"/>",
         "Total net worth over 2 nights: 0k on 12/01/26 at first, 0k on 12/02/26 at last; "
         "highest 0k on 12/01/26, lowest 0k on 12/01/26."},
        {"past seven digits of thousands, in millions as the report's total",
         {12300000000, 999},
         "<polyline points=\"4,4 296,56\"/><circle cx=\"296\" cy=\"56\" r=\"3\"/>",
         "Total net worth over 2 nights: 12,300M on 12/01/26 at first, 0k on 12/02/26 at last; "
         "highest 12,300M on 12/01/26, lowest 0k on 12/02/26."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string html = chart(trend_of(c.totals));
        // The start of the markup differs between cases just in the number of nights and in night
        // or nights, so the table leaves it out.
        const std::string start =
            "<svg class=\"tr\" role=\"img\" aria-label=\"Chart of the node&#39;s total net worth over " +
            std::to_string(c.totals.size()) + (c.totals.size() == 1 ? " night" : " nights") +
            "\" viewBox=\"0 0 300 60\" width=\"300\" height=\"60\">";
        EXPECT_EQ(html, start + c.shapes + "</svg>\n<p class=tr>" + c.words + "</p>\n");
    }
    EXPECT_EQ(chart(trend_of({})), "") << "no night, no chart";
}

// Thirty nights of the largest totals, each a new highest or lowest, fit the room the chart
// asks of its section.
TEST(NetWorthChartTest, ThirtyNightsOfTheLargestTotalsFitItsRoom) {
    std::vector<long long> totals;
    // Zeros on the odd nights swing the line between top and bottom. The figure is the sum of 25
    // empires with the largest 32-bit net worth.
    for (int night = 0; night < kTrendNights; ++night) totals.push_back(night % 2 ? 0 : 107374182375LL - night);
    NodeTrend trend = trend_of(totals);
    // Replaces the dates that trend_of gave, so the first night reads 12/31/26 below.
    for (int night = 0; night < kTrendNights; ++night) trend.date[night] = CalendarDate{2026, 12, 31};
    const std::string html = chart(trend);
    // A point takes at most 7 characters, such as 296,56 and a space, against the 16 a night that
    // the room allows.
    EXPECT_LE(html.size(), kNetWorthChartRoom);
    EXPECT_NE(html.find("107,374M on 12/31/26 at first"), std::string::npos) << html;
}

}  // namespace
}  // namespace quiven
