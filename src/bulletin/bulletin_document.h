// The structure of a bulletin file: which file a pass writes and how, the two-column index at
// its head, and the marker line and trailer around every node's report.
#pragma once

#include <cstdint>

#include "bulletin/node_report.h"
#include "bulletin/output_pass.h"
#include "bulletin/run_settings.h"
#include "league/node_table.h"
#include "platform/output_file.h"

namespace quiven {

// The file a pass writes: the ANSI or the TEXT bulletin's name, in capitals for messages.
const char* bulletin_file_name(OutputPass pass, const RunSettings& settings);
// The same name as RESOURCE.DAT spells it, which a new file takes.
const char* bulletin_file_name_as_written(OutputPass pass, const RunSettings& settings);

// Both passes write one file when both are on and the names are equal, or lead to one file.
bool writes_combined_file(const RunSettings& settings);

// Creates the pass's file, or, for the TEXT pass of a combined file, goes on in the ANSI
// pass's pending one, in UTF-8 when the settings ask for it. False when the file cannot be
// opened ("Can't open %s").
bool open_bulletin_file(OutputFile& file, OutputPass pass, const RunSettings& settings);

// The index, in bulletin format with the index on, unless the TEXT pass of a combined file
// (whose ANSI pass wrote a plain one). Its rows are tonight's listed nodes: a node number given
// twice in the node list is listed once.
void write_index_section(OutputFile& file, OutputPass pass, const RunSettings& settings, const Night& night);

// The section of tonight's listed node `node` (its index in night.nodes): marker line (bulletin format), report body,
// trailer. A node whose planet record cannot be read gets only its marker line and "^END" in bulletin format, nothing
// otherwise.
NodeReportOutcome write_node_report(OutputFile& file, OutputPass pass, const NodeReportContext& context, int node);

// Closes the pass's file, which then replaces its target; the ANSI pass of a combined file
// leaves it pending for the TEXT pass. False when anything written to it failed ("Can't write
// %s"); the previous bulletin is then left as it was.
bool close_bulletin_file(OutputFile& file, OutputPass pass, const RunSettings& settings);

}  // namespace quiven
