// Tonight's league for the history, from what the run read: the figures and the staleness the
// bulletins print.
#pragma once

#include "history/league_snapshot.h"
#include "run/run_state.h"

namespace quiven {

// Every node of the node list in number order, with its planet record's occupied slots; a node
// the planet file holds no record for is stored as one without data.
void take_tonights_snapshot(const RunState& run, LeagueSnapshot& snapshot);

}  // namespace quiven
