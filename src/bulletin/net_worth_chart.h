// A node's total net worth over the latest nights as a small line chart inline in the page, an
// SVG picture named for its board and its figures in words beside it.
#pragma once

#include <cstddef>

#include "history/net_worth_trend.h"
#include "league/node_table.h"
#include "platform/text_sink.h"

namespace quiven {

// The league's nights that the trends reach, oldest first: every night that any node was in.
struct ChartNights {
    int count;
    CalendarDate date[kTrendNights];
};
void gather_chart_nights(const NetWorthTrends& trends, int node_count, ChartNights& nights);

// Room that write_net_worth_chart needs at most.
constexpr std::size_t kNetWorthChartRoom = 1536 + 6 * sizeof(NodeRecord::name) + 24 * kTrendNights;

// The chart is 300 by 60 at most and narrows with the page, so that a phone shows it whole. Its
// nights are the league's at even steps, oldest at the left, its scale from 0 at the foot to the
// highest total at the top, both written at the left, so that charts of different nodes
// compare; the line breaks over a night the node was not in. The highest and the lowest total
// are marked, and tonight's. The words give the first and the last night's totals, the highest
// and the lowest, as the node's report shows a total (thousands, or millions past seven
// digits), with their nights, the scale and the nights missed.
void write_net_worth_chart(TextSink& out, const NodeRecord& node, const NodeTrend& trend, const ChartNights& nights);

// Its rules in the page's style sheet: net_worth_chart.css (kNetWorthChartStyle).

}  // namespace quiven
