// The league standings bulletin: the league's top empires across all nodes, the nodes by total
// net worth, the night's biggest gainers and losers and the boards gone silent, in the look of
// the node reports.
#pragma once

#include "bulletin/output_pass.h"
#include "bulletin/standings_selection.h"
#include "history/league_news.h"
#include "platform/output_file.h"

namespace quiven {

// The whole standings bulletin of the pass into file, which the caller opened and closes; with
// news (nullptr when the run tells none) it opens with the night's news.
void write_standings(OutputFile& file, OutputPass pass, const StandingsContext& context,
                     const NightNews* news = nullptr);

}  // namespace quiven
