// The league standings bulletin: the league's top empires across all nodes, the nodes by total
// net worth, the night's biggest gainers and losers and the boards gone silent, in the look of
// the node reports.
#pragma once

#include "bulletin/output_pass.h"
#include "bulletin/standings_selection.h"
#include "platform/output_file.h"

namespace quiven {

// The whole standings bulletin of the pass into file, which the caller opened and closes.
void write_standings(OutputFile& file, OutputPass pass, const StandingsContext& context);

}  // namespace quiven
