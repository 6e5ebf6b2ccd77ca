// One node's score report: the body of its section in a bulletin file.
#pragma once

#include "bulletin/output_pass.h"
#include "bulletin/run_settings.h"
#include "league/node_table.h"
#include "league/planet_file.h"
#include "league/planet_record.h"
#include "platform/calendar_date.h"
#include "platform/output_file.h"

namespace quiven {

// What a node's section came to; the run driver counts the nodes without data from it.
enum class NodeReportOutcome { full_report, no_data, no_empires, no_planet_record };

// Called before every empire slot of a full report in slow mode, with the pause's length; the
// caller shows the screen and waits.
using SlowModePause = void (*)(int milliseconds);

struct NodeReportContext {
    const RunSettings& settings;
    const NodeTable& nodes;
    const PlanetFile& planet_file;  // as read at the start of the run
    PlanetRecord& planet;           // the run's one record buffer, overwritten by every report
    CalendarDate today;
    SlowModePause slow_mode_pause;  // nullptr: no pause
};

// Stale data is more than two days older than today; a date in the future is not stale.
bool is_stale_date(const PlanetRecord& planet, CalendarDate today);

// The body from records in memory: the no-data line, the no-empire line, or the full box.
NodeReportOutcome write_report_body(OutputFile& file, OutputPass pass, const RunSettings& settings,
                                    const NodeRecord& node, const PlanetRecord& planet, CalendarDate today,
                                    SlowModePause slow_mode_pause);

// Takes planet record k and writes the body for node table entry k; nothing is written when
// the planet file holds no whole record for the node (no_planet_record).
NodeReportOutcome write_node_report_body(OutputFile& file, OutputPass pass, const NodeReportContext& context, int k);

}  // namespace quiven
