/*
 * Draws a node's total net worth as an inline SVG line chart, followed by a paragraph giving the
 * same figures in words. gather_chart_nights first merges the dates of the nodes' trends into one
 * ordered list, and write_net_worth_chart then places a node's nights on that list, so that charts
 * given the same list share their time axis. A night's place in the list gives its x, its share of
 * the node's highest total gives its y, and a gap between places breaks the line. All text goes to
 * the sink in page order.
 */
#include "bulletin/net_worth_chart.h"

#include <cstdint>
#include <cstring>

#include "bulletin/html_text.h"
#include "bulletin/node_report.h"
#include "league/node_figures.h"

namespace quiven {

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 60;
constexpr int kLeft = 60;    // the scale's words stand left of it
constexpr int kRight = 296;  // room for tonight's dot
// The rings have a radius of 4, so at 6 and 54 they reach from 2 to 58 and stay inside the height
// of 60. The axis path below repeats 6, 54 and 296 as text and must change with these constants.
constexpr int kTop = 6;
constexpr int kBottom = 54;

bool same_date(const CalendarDate& a, const CalendarDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool earlier(const CalendarDate& a, const CalendarDate& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

// The total as the node's report shows it, "2,950k" or "12,300M".
void shown_total(TextSink& out, std::int64_t total) {
    // Only the total is filled in, which is what the report's own function is given to choose
    // between thousands and millions. Going through it keeps the chart's units the same as the
    // report's.
    NodeFigures figures{};
    figures.total_net_worth = static_cast<double>(total);
    const ShownNetWorth shown = shown_node_net_worth(figures);
    append_html_grouped(out, shown.amount);
    if (shown.in_millions)
        sink_append_literal(out, "M");
    else
        sink_append_literal(out, "k");
}

void date_as_the_bulletins_write_it(TextSink& out, const CalendarDate& date) {
    HtmlWriter writer{};
    // Room for the longest date is asked for before anything is written at writer.next; if there
    // is none, the date is left out. The commit then takes in just the bytes written.
    if (!begin_html_piece(out, kMonthDayYearLongest, writer)) return;
    writer.next += write_month_day_year(writer.next, date.year, date.month, date.day, YearDigits::last_two);
    sink_commit(out, writer.next);
}

// "2,950k on 12/22/26".
void total_on(TextSink& out, const NodeTrend& trend, int night) {
    shown_total(out, trend.total_net_worth[night]);
    sink_append_literal(out, " on ");
    date_as_the_bulletins_write_it(out, trend.date[night]);
}

void point(TextSink& out, int x, int y) {
    append_html_number(out, x);
    sink_append_literal(out, ",");
    append_html_number(out, y);
}

// The start must end inside an open cx attribute, and the end must begin with the quote that
// closes cy.
void mark(TextSink& out, const char* start, int x, int y, const char* end) {
    sink_append(out, start, std::strlen(start));
    append_html_number(out, x);
    sink_append_literal(out, "\" cy=\"");
    append_html_number(out, y);
    sink_append(out, end, std::strlen(end));
}

}  // namespace

// An insertion sort that drops duplicates: the list is in order and without repeats after every
// step, whichever order the nodes come in.
void gather_chart_nights(const NetWorthTrends& trends, int node_count, ChartNights& nights) {
    nights.count = 0;
    for (int n = 0; n < node_count; ++n) {
        const NodeTrend& trend = trends.nodes[n];
        for (int i = 0; i < trend.count; ++i) {
            const CalendarDate& date = trend.date[i];
            // The search runs down from the end and stops just past the last date that is not
            // later, so an equal date can only be at at - 1. With days 3 and 5 held, day 4 stops
            // at index 1 and day 5 moves up.
            int at = nights.count;
            while (at > 0 && earlier(date, nights.date[at - 1])) --at;
            if (at > 0 && same_date(date, nights.date[at - 1])) continue;
            // The trends come from the same latest nights: there are no more of them than a trend has.
            if (nights.count == kTrendNights) continue;
            // Moves from the top down, so that no date is overwritten before it is copied.
            for (int move = nights.count; move > at; --move) nights.date[move] = nights.date[move - 1];
            nights.date[at] = date;
            ++nights.count;
        }
    }
}

// The trend's nights must be oldest first and all be among the given nights, as they are when
// gather_chart_nights took in this trend. A trend without nights writes nothing.
void write_net_worth_chart(TextSink& out, const NodeRecord& node, const NodeTrend& trend, const ChartNights& nights) {
    if (trend.count <= 0) return;
    // These are indexes, not totals. The comparisons are strict, so among equal totals the
    // earliest night gets the mark.
    int highest = 0, lowest = 0;
    for (int i = 1; i < trend.count; ++i) {
        if (trend.total_net_worth[i] > trend.total_net_worth[highest]) highest = i;
        if (trend.total_net_worth[i] < trend.total_net_worth[lowest]) lowest = i;
    }
    // Each of the node's nights at its place among the league's.
    int place[kTrendNights];
    // Both lists run oldest first, so j never has to go back and one pass is enough.
    for (int i = 0, j = 0; i < trend.count; ++i) {
        while (j < nights.count && !same_date(nights.date[j], trend.date[i])) ++j;
        place[i] = j < nights.count ? j : nights.count - 1;
    }
    const int steps = nights.count > 1 ? nights.count - 1 : 0;
    // With a single league night there are no steps to divide by, and the dot goes to the right
    // edge. The product is taken before the division to keep the steps even: place 2 of four
    // nights is 60 + 2 * 236 / 3 = 217.
    const auto x_of = [&](int i) { return steps == 0 ? kRight : kLeft + place[i] * (kRight - kLeft) / steps; };
    const double top = static_cast<double>(trend.total_net_worth[highest]);
    // A highest total of 0 would be a division by zero, so such a trend lies along the foot.
    // Otherwise 1,700,000 under a top of 2,950,000 is 0.424 below it, 20 of the 48 units after
    // rounding, which gives y = 26.
    const auto y_of = [&](int i) {
        if (top <= 0) return kBottom;
        const double below_top = (top - static_cast<double>(trend.total_net_worth[i])) / top;
        return kTop + static_cast<int>(below_top * (kBottom - kTop) + 0.5);
    };
    // The chart's name is its title element's text: league text stays out of attributes.
    sink_append_literal(out,
                        "<svg class=\"tr\" role=\"img\" viewBox=\"0 0 300 60\" width=\"300\" height=\"60\">"
                        "<title>Total net worth of node ");
    append_html_number(out, node.number);
    sink_append_literal(out, " ");
    append_html_league_text(out, node.name, sizeof node.name - 1);
    sink_append_literal(out, " over ");
    append_html_number(out, trend.count);
    if (trend.count == 1)
        sink_append_literal(out, " night</title>");
    else
        sink_append_literal(out, " nights</title>");
    static_assert(kWidth == 300 && kHeight == 60, "the viewBox above");
    // The scale: the highest total at the top, 0 at the foot.
    sink_append_literal(out, "<text x=\"54\" y=\"10\">");
    shown_total(out, trend.total_net_worth[highest]);
    sink_append_literal(out, "</text><text x=\"54\" y=\"58\">0</text><path class=ax d=\"M58,6V54H296\"/>");
    // The line, broken where the node missed a night of the league's.
    if (trend.count > 1) {
        sink_append_literal(out, "<path d=\"");
        for (int i = 0; i < trend.count; ++i) {
            // Only neighbouring places are joined; "M" lifts the pen and starts anew. Places 0, 2
            // and 3 give M, M, L, so the first night has no line and shows by its marks alone.
            const bool joined = i > 0 && place[i] == place[i - 1] + 1;
            sink_append(out, joined ? "L" : "M", 1);
            point(out, x_of(i), y_of(i));
        }
        sink_append_literal(out, "\"/>");
    }
    const int last = trend.count - 1;
    // On a single night the highest, lowest and last total are the same point, so the dot alone is
    // drawn.
    if (trend.count > 1) {
        mark(out, "<circle class=hi cx=\"", x_of(highest), y_of(highest), "\" r=\"4\"/>");
        mark(out, "<circle class=lo cx=\"", x_of(lowest), y_of(lowest), "\" r=\"4\"/>");
    }
    // Written after the rings, so that SVG paints the last night's dot over them where they meet.
    mark(out, "<circle cx=\"", x_of(last), y_of(last), "\" r=\"3\"/>");
    sink_append_literal(out, "</svg><p class=tr>Total net worth over ");
    append_html_number(out, trend.count);
    if (trend.count == 1) {
        sink_append_literal(out, " night: ");
        total_on(out, trend, 0);
    } else {
        sink_append_literal(out, " nights: ");
        total_on(out, trend, 0);
        sink_append_literal(out, " at first, ");
        total_on(out, trend, last);
        sink_append_literal(out, " at last; highest ");
        total_on(out, trend, highest);
        sink_append_literal(out, " (the filled ring), lowest ");
        total_on(out, trend, lowest);
        sink_append_literal(out, " (the open ring)");
    }
    sink_append_literal(out, ". The scale runs from 0 at the foot to ");
    shown_total(out, trend.total_net_worth[highest]);
    sink_append_literal(out, " at the top");
    // The plain difference is the number of missed nights because the league's list holds the
    // node's nights once each: 4 - 3 = 1.
    const int missed = nights.count - trend.count;
    if (missed > 0) {
        sink_append_literal(out, "; the line breaks over the ");
        append_html_number(out, missed);
        if (missed == 1)
            sink_append_literal(out, " night");
        else
            sink_append_literal(out, " nights");
        sink_append_literal(out, " of the league&#39;s ");
        append_html_number(out, nights.count);
        sink_append_literal(out, " that the node missed");
    }
    sink_append_literal(out, ".</p>");
}

}  // namespace quiven
