// One node's score report: the body of its section in a bulletin file.
#pragma once

#include "bulletin/output_pass.h"
#include "league/node_table.h"
#include "league/planet_record.h"
#include "platform/dos_file.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "run/run_counters.h"
#include "run/run_settings.h"

namespace quiven {

struct NodeReportContext {
    const RunSettings& settings;
    const NodeTable& nodes;
    InputFile& planet_file;
    PlanetRecord& planet;  // the run's one record buffer, overwritten by every report
    CalendarDate today;
    bool slow_mode;  // pause 250 ms before every empire slot of a full report
};

// Stale data is more than two days older than today; a date in the future is not stale.
bool is_stale_date(const PlanetRecord& planet, CalendarDate today);

// The body from records in memory: the no-data line (counted in zero_recon_count), the
// no-empire line, or the full box.
void write_report_body(OutputFile& file, OutputPass pass, const RunSettings& settings, const NodeRecord& node,
                       const PlanetRecord& planet, CalendarDate today, bool slow_mode, RunCounters& counters);

// Reads planet record k and writes the body for node table entry k; false, with nothing
// written, when the planet file holds no whole record for the node.
bool write_node_report_body(OutputFile& file, OutputPass pass, const NodeReportContext& context, int k,
                            RunCounters& counters);

}  // namespace quiven
