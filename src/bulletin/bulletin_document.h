// The structure of a bulletin file: which file a pass writes and how, the two-column index at
// its head, and the marker line and trailer around every node's report.
#pragma once

#include <cstdint>

#include "bulletin/node_report.h"
#include "bulletin/output_pass.h"
#include "league/node_table.h"
#include "platform/output_file.h"
#include "run/run_counters.h"
#include "run/run_settings.h"

namespace quiven {

// Both passes write one file when both are on and the names are equal byte for byte.
bool writes_combined_file(const RunSettings& settings);

// Creates the pass's file, or, for the TEXT pass of a combined file, reopens the ANSI pass's
// pending one to append. Ends the run with "Can't open %s" (clear_body in the TEXT pass).
void open_bulletin_file(OutputFile& file, OutputPass pass, const RunSettings& settings);

// The index, in bulletin format with the index on, unless the TEXT pass of a combined file
// (whose ANSI pass wrote a plain one). Its rows come from the table's non-empty entries: a
// node number given twice counts twice in node_count but is listed once.
void write_index_section(OutputFile& file, OutputPass pass, const RunSettings& settings, const NodeTable& nodes,
                         std::int16_t node_count);

// Node k's section: marker line (bulletin format), report body, trailer. A node whose planet
// record cannot be read gets only its marker line and "^END" in bulletin format, nothing
// otherwise.
void write_node_report(OutputFile& file, OutputPass pass, const NodeReportContext& context, int k,
                       RunCounters& counters);

// Closes the pass's file, which then replaces its target; the ANSI pass of a combined file
// leaves it pending for the TEXT pass. Ends the run with "Can't write %s" when anything written
// to it failed, leaving the previous bulletin as it was.
void close_bulletin_file(OutputFile& file, OutputPass pass, const RunSettings& settings);

}  // namespace quiven
