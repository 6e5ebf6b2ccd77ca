// The league standings bulletin: the league's top empires across all nodes, the nodes by total
// net worth, the night's biggest gainers and losers and the boards gone silent, in the look of
// the node reports.
#pragma once

#include "bulletin/output_pass.h"
#include "bulletin/run_settings.h"
#include "history/league_movement.h"
#include "history/league_snapshot.h"
#include "league/node_table.h"
#include "league/planet_file.h"
#include "league/planet_record.h"
#include "platform/calendar_date.h"
#include "platform/output_file.h"

namespace quiven {

// Rows of the top empires' table, and of the gainers' and the losers'.
constexpr int kStandingsTopEmpires = 25;
constexpr int kStandingsGainersAndLosers = 5;

struct StandingsContext {
    const NodeTable& nodes;
    const PlanetFile& planet_file;  // names and figures as the node reports print them
    PlanetRecord& planet;           // the run's one record buffer, overwritten here
    CalendarDate today;
    // Tonight's league, its nodes the table's listed entries in order, and its places; the
    // movement figures count only when the run keeps a history.
    const LeagueSnapshot& snapshot;
    const LeagueMovement& movement;
    bool has_history;
};

// The whole standings bulletin of the pass into file, which the caller opened and closes.
void write_standings(OutputFile& file, OutputPass pass, const StandingsContext& context);

}  // namespace quiven
