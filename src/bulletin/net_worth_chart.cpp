#include "bulletin/net_worth_chart.h"

#include <cstdint>
#include <cstdio>

#include "bulletin/html_text.h"
#include "bulletin/node_report.h"
#include "league/node_figures.h"

namespace quiven {

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 60;
constexpr int kMargin = 4;  // room for the line's width and the last night's dot

// The total as the node's report shows it, "2,950k" or "12,300M".
void shown_total(TextSink& out, std::int64_t total) {
    NodeFigures figures{};
    figures.total_net_worth = static_cast<double>(total);
    const ShownNetWorth shown = shown_node_net_worth(figures);
    append_html_grouped(out, shown.amount);
    if (shown.in_millions)
        sink_append_literal(out, "M");
    else
        sink_append_literal(out, "k");
}

// "2,950k on 12/22/26", the date as the bulletins write it.
void total_on(TextSink& out, const NodeTrend& trend, int night) {
    shown_total(out, trend.total_net_worth[night]);
    const CalendarDate& date = trend.date[night];
    char words[16];
    const int length =
        std::snprintf(words, sizeof words, " on %02u/%02u/%02u", date.month % 100u, date.day % 100u, date.year % 100u);
    sink_append(out, words, static_cast<std::size_t>(length));
}

void point(TextSink& out, int x, int y) {
    append_html_number(out, x);
    sink_append_literal(out, ",");
    append_html_number(out, y);
}

}  // namespace

void write_net_worth_chart(TextSink& out, const NodeTrend& trend) {
    if (trend.count <= 0) return;
    int highest = 0, lowest = 0;
    for (int i = 1; i < trend.count; ++i) {
        if (trend.total_net_worth[i] > trend.total_net_worth[highest]) highest = i;
        if (trend.total_net_worth[i] < trend.total_net_worth[lowest]) lowest = i;
    }
    const double top = static_cast<double>(trend.total_net_worth[highest]);
    const double range = top - static_cast<double>(trend.total_net_worth[lowest]);
    const auto x_of = [&](int i) {
        return trend.count == 1 ? kWidth - kMargin : kMargin + i * (kWidth - 2 * kMargin) / (trend.count - 1);
    };
    // A total that never changed is a level line halfway up.
    const auto y_of = [&](int i) {
        if (range <= 0) return kHeight / 2;
        const double below_top = (top - static_cast<double>(trend.total_net_worth[i])) / range;
        return kMargin + static_cast<int>(below_top * (kHeight - 2 * kMargin) + 0.5);
    };
    sink_append_literal(out,
                        "<svg class=\"tr\" role=\"img\" aria-label=\"Chart of the node&#39;s total net worth over ");
    append_html_number(out, trend.count);
    if (trend.count == 1)
        sink_append_literal(out, " night");
    else
        sink_append_literal(out, " nights");
    sink_append_literal(out, "\" viewBox=\"0 0 ");
    append_html_number(out, kWidth);
    sink_append_literal(out, " ");
    append_html_number(out, kHeight);
    sink_append_literal(out, "\" width=\"");
    append_html_number(out, kWidth);
    sink_append_literal(out, "\" height=\"");
    append_html_number(out, kHeight);
    sink_append_literal(out, "\">");
    if (trend.count > 1) {
        sink_append_literal(out, "<polyline points=\"");
        for (int i = 0; i < trend.count; ++i) {
            if (i > 0) sink_append_literal(out, " ");
            point(out, x_of(i), y_of(i));
        }
        sink_append_literal(out, "\"/>");
    }
    const int last = trend.count - 1;
    sink_append_literal(out, "<circle cx=\"");
    append_html_number(out, x_of(last));
    sink_append_literal(out, "\" cy=\"");
    append_html_number(out, y_of(last));
    sink_append_literal(out, "\" r=\"3\"/></svg>\n<p class=tr>Total net worth over ");
    append_html_number(out, trend.count);
    if (trend.count == 1) {
        sink_append_literal(out, " night: ");
        total_on(out, trend, 0);
        sink_append_literal(out, ".</p>\n");
        return;
    }
    sink_append_literal(out, " nights: ");
    total_on(out, trend, 0);
    sink_append_literal(out, " at first, ");
    total_on(out, trend, last);
    sink_append_literal(out, " at last; highest ");
    total_on(out, trend, highest);
    sink_append_literal(out, ", lowest ");
    total_on(out, trend, lowest);
    sink_append_literal(out, ".</p>\n");
}

}  // namespace quiven
