// A node's total net worth over the latest nights as a small line chart inline in the page, an
// SVG picture with its name for a screen reader and its figures in words beside it.
#pragma once

#include <cstddef>

#include "history/net_worth_trend.h"
#include "platform/text_sink.h"

namespace quiven {

// Room that write_net_worth_chart needs at most.
constexpr std::size_t kNetWorthChartRoom = 1024 + 16 * kTrendNights;

// The chart is 300 by 60 at most and narrows with the page, so that a phone shows it whole.
// Its points are the trend's nights at even steps, oldest at the left, the highest total at the
// top; the words give the first and the last night's totals, the highest and the lowest, as
// the node's report shows a total (thousands, or millions past seven digits).
void write_net_worth_chart(TextSink& out, const NodeTrend& trend);

// Its rules in the page's style sheet: net_worth_chart.css (kNetWorthChartStyle).

}  // namespace quiven
