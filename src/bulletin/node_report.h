// One node's score report: the body of its section in a bulletin file.
#pragma once

#include <cstdint>

#include "bulletin/output_pass.h"
#include "bulletin/run_settings.h"
#include "league/night.h"
#include "league/node_figures.h"
#include "league/node_table.h"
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
    const Night& night;
    SlowModePause slow_mode_pause;  // nullptr: no pause
};

// The full box's lines: its title, column headings and rule above a row per empire; the rule,
// the averages, the totals and the bottom rule below them.
constexpr int kReportLinesAboveEmpires = 3;
constexpr int kReportLinesBelowEmpires = 4;

// The body from records in memory: the no-data line, the no-empire line, or the full box.
NodeReportOutcome write_report_body(OutputFile& file, OutputPass pass, const RunSettings& settings,
                                    const NodeRecord& node, const PlanetRecord& planet, CalendarDate today,
                                    SlowModePause slow_mode_pause);

// Writes the body of tonight's listed node (its index in night.nodes); nothing is written when
// the planet file holds no whole record for the node (no_planet_record).
NodeReportOutcome write_node_report_body(OutputFile& file, OutputPass pass, const NodeReportContext& context, int node);

}  // namespace quiven
