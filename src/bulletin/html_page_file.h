// The league's web page as a file: the page's pieces written straight into the file's buffer,
// each node's section made from its ANSI report body rendered in memory.
#pragma once

#include <cstddef>

#include "bulletin/node_report.h"
#include "bulletin/standings_selection.h"
#include "history/league_news.h"
#include "history/net_worth_trend.h"
#include "platform/output_file.h"

namespace quiven {

// Writes the whole page into page (created, not closed), rendering every listed node's ANSI
// body through section_memory, which it starts in memory. The page is written as it is, line
// ends and all. A piece that cannot fit even into an empty buffer fails the page like a failed
// write, so that closing it reports "Can't write". Returns the number of nodes whose section
// says they sent no data, for a run that writes no bulletin to count them by.
// bbs_name (a field of that capacity) names the board; the night's home node is marked.
// The run's parts of the page: the run's time of day, the league standings (tonight's places, with
// their movement when the run keeps a history) and, with a history, each node's chart. With
// news, the night's news comes first (news is nullptr when the run tells none).
struct HtmlPageParts {
    const StandingsContext& standings;
    const NetWorthTrends* trends;  // [n] for night.nodes[n]; nullptr without a history
};
int write_html_page(OutputFile& page, OutputFile& section_memory, const NodeReportContext& context,
                    const char* bbs_name, std::size_t bbs_name_capacity, const HtmlPageParts* parts = nullptr,
                    const NightNews* news = nullptr);

}  // namespace quiven
