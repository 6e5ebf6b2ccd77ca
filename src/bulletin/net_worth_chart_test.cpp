/*
 * Checks the chart's markup and words against exact strings, the merging of the nodes' nights, and
 * the room the chart claims. Small builders make trends and league nights from day numbers in one
 * month, so a case needs just totals and days. The chart is written through a text sink and
 * compared as a string, which means that any change to the markup, the rounding or the wording has
 * to be made here too.
 */
#include "bulletin/net_worth_chart.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bulletin/bulletin_test_support.h"

namespace quiven {
namespace {

// A trend on the given days of December 2026.
NodeTrend trend_of(const std::vector<long long>& totals, std::vector<int> days = {}) {
    // Without days the nights are 1, 2, 3 and so on; otherwise there must be a day for each total.
    // The count serves as the index of the next night and goes up last, after the date and total
    // are stored. No more than kTrendNights totals fit.
    NodeTrend trend{};
    for (const long long total : totals) {
        const int day = days.empty() ? trend.count + 1 : days[static_cast<std::size_t>(trend.count)];
        trend.date[trend.count] = CalendarDate{2026, 12, static_cast<std::uint8_t>(day)};
        trend.total_net_worth[trend.count++] = total;
    }
    return trend;
}

// An unbroken run of nights from day 1, so a trend that skips a day has missed a league night. The
// count must stay within both kTrendNights and the month's 31 days.
ChartNights nights_of(int count) {
    ChartNights nights{};
    for (int day = 1; day <= count; ++day)
        nights.date[nights.count++] = CalendarDate{2026, 12, static_cast<std::uint8_t>(day)};
    return nights;
}

// The angle brackets in the name let the title show that league text is escaped.
NodeRecord node_seven() {
    NodeRecord node{};
    node.number = 7;
    std::strcpy(node.name, "Harbor <Lights>");
    return node;
}

std::string chart(const NodeTrend& trend, const ChartNights& nights) {
    return testing::text_written_by([&](TextSink& out) { write_net_worth_chart(out, node_seven(), trend, nights); });
}

TEST(NetWorthChartTest, ThePointsMarksAndWordsOfATrendOnTheScaleFromNothing) {
    // The shapes are worked out by hand from the plot's edges, x 60 to 296 and y 6 to 54. In the
    // case with the missed night, 500,000 is half of the top, so it lies 24 of 48 units down at y
    // = 30, and 750,000 lies 12 down at y = 18. Equal totals put both rings on the first night.
    const struct {
        const char* title;
        std::vector<long long> totals;
        std::vector<int> days;
        int league_nights;
        const char* shapes;  // what follows the scale's words and axis
        const char* words;
    } cases[] = {
        {"one night: a dot at the right, at the top",
         {1500000},
         {},
         1,
         "<circle cx=\"296\" cy=\"6\" r=\"3\"/>",
         "Total net worth over 1 night: 1,500k on 12/01/26. The scale runs from 0 at the foot to 1,500k at the top."},
        {"the highest at the top, the others as far below it as they are short of it",
         {1700000, 2950000, 1950000},
         {},
         3,
         "<path d=\"M60,26L178,6L296,22\"/><circle class=hi cx=\"178\" cy=\"6\" r=\"4\"/>"
         "<circle class=lo cx=\"60\" cy=\"26\" r=\"4\"/><circle cx=\"296\" cy=\"22\" r=\"3\"/>",
         "Total net worth over 3 nights: 1,700k on 12/01/26 at first, 1,950k on 12/03/26 at last; highest 2,950k on "
         "12/02/26 (the filled ring), lowest 1,700k on 12/01/26 (the open ring). The scale runs from 0 at the foot to "
         "2,950k at the top."},
        {"a night the node missed: the line breaks, the night keeps its place",
         {1000000, 500000, 750000},
         {1, 3, 4},
         4,
         "<path d=\"M60,6M217,30L296,18\"/><circle class=hi cx=\"60\" cy=\"6\" r=\"4\"/>"
         "<circle class=lo cx=\"217\" cy=\"30\" r=\"4\"/><circle cx=\"296\" cy=\"18\" r=\"3\"/>",
         "Total net worth over 3 nights: 1,000k on 12/01/26 at first, 750k on 12/04/26 at last; highest 1,000k on "
         "12/01/26 (the filled ring), lowest 500k on 12/03/26 (the open ring). The scale runs from 0 at the foot to "
         "1,000k at the top; the line breaks over the 1 night of the league&#39;s 4 that the node missed."},
        {"nothing at all: along the foot",
         {0, 0},
         {},
         2,
         "<path d=\"M60,54L296,54\"/><circle class=hi cx=\"60\" cy=\"54\" r=\"4\"/>"
         "<circle class=lo cx=\"60\" cy=\"54\" r=\"4\"/><circle cx=\"296\" cy=\"54\" r=\"3\"/>",
         "Total net worth over 2 nights: 0k on 12/01/26 at first, 0k on 12/02/26 at last; highest 0k on 12/01/26 (the "
         "filled ring), lowest 0k on 12/01/26 (the open ring). The scale runs from 0 at the foot to 0k at the top."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const NodeTrend trend = trend_of(c.totals, c.days);
        const std::string html = chart(trend, nights_of(c.league_nights));
        const std::string start =
            "<svg class=\"tr\" role=\"img\" viewBox=\"0 0 300 60\" width=\"300\" height=\"60\">"
            "<title>Total net worth of node 7 Harbor &lt;Lights&gt; over " +
            std::to_string(c.totals.size()) + (c.totals.size() == 1 ? " night" : " nights") + "</title>";
        // The axis path is the fixed point that splits the output: the head is compared before it
        // and the shapes and words after it. The scale's words between the two are left to the
        // check below the loop.
        const std::size_t axis = html.find("<path class=ax d=\"M58,6V54H296\"/>");
        // Has to stop the test, since the offset of the shapes is reckoned from this position.
        ASSERT_NE(axis, std::string::npos) << html;
        EXPECT_EQ(html.substr(0, start.size()), start);
        const std::size_t shapes = axis + std::strlen("<path class=ax d=\"M58,6V54H296\"/>");
        EXPECT_EQ(html.substr(shapes), std::string(c.shapes) + "</svg><p class=tr>" + c.words + "</p>");
    }
    EXPECT_EQ(chart(trend_of({}), nights_of(1)), "") << "no night, no chart";
    // The scale's words: the highest total at the top, as the report shows a total, and 0.
    EXPECT_NE(chart(trend_of({12300000000, 999}), nights_of(2))
                  .find("<text x=\"54\" y=\"10\">12,300M</text><text x=\"54\" y=\"58\">0</text>"),
              std::string::npos);
}

// The league's nights are every night of any node's, once each, oldest first.
TEST(NetWorthChartTest, TheLeaguesNightsAreEveryNodesNightsInOrder) {
    // Static storage starts at zero, so nodes that are not filled in have no nights, and the table
    // stays off the stack.
    static NetWorthTrends trends;
    trends.nodes[0] = trend_of({1, 2}, {3, 5});
    trends.nodes[1] = trend_of({1, 2, 3}, {1, 3, 4});
    trends.nodes[2] = trend_of({1}, {9});  // past the nodes counted
    ChartNights nights{};
    gather_chart_nights(trends, 2, nights);
    // Five nights go in and day 3 is in both trends, which leaves 4; reading the third node would
    // add day 9 as a fifth. The loop below reads four dates, so a wrong count ends the test here.
    ASSERT_EQ(nights.count, 4);
    const int days[] = {1, 3, 4, 5};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(nights.date[i].day, days[i]) << i;
}

// Thirty nights of the largest totals, each a new highest or lowest, and a name of escapes,
// fit the room the chart asks of its section.
TEST(NetWorthChartTest, ThirtyNightsOfTheLargestTotalsFitItsRoom) {
    // Even nights have twelve-digit totals and odd nights 0, so the line swings between top and
    // foot and the figures in words are long ones.
    std::vector<long long> totals;
    std::vector<int> days;
    for (int night = 0; night < kTrendNights; ++night) {
        totals.push_back(night % 2 ? 0 : 107374182375LL - night);
        days.push_back(night + 1);
    }
    const NodeTrend trend = trend_of(totals, days);
    NodeRecord node{};
    node.number = 255;
    // Fills the name to its last byte with a character that HTML escapes, without a terminator, so
    // the chart must keep to the field's size. The room allows six bytes of output for each byte
    // of the name.
    std::memset(node.name, '"', sizeof node.name);
    const std::string html = testing::text_written_by(
        [&](TextSink& out) { write_net_worth_chart(out, node, trend, nights_of(kTrendNights)); });
    EXPECT_LE(html.size(), kNetWorthChartRoom);
    // An empty or shortened chart would also pass the size check, so this makes sure that the
    // words were written.
    EXPECT_NE(html.find("107,374M on 12/01/26 at first"), std::string::npos) << html;
}

}  // namespace
}  // namespace quiven
