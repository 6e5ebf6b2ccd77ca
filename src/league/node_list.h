// Reads BRNODES.DAT into the node table.
#pragma once

#include <cstdint>

#include "league/node_table.h"
#include "platform/dos_file.h"

namespace quiven {

// Fills the table from an open node list and returns the number of node blocks read.
std::int16_t load_node_list(InputFile& file, NodeTable& nodes);

// Opens BRNODES.DAT and loads it, storing the number of node blocks read; false, with the
// table untouched, when the file cannot be opened.
// When BRNODES.DAT cannot be opened, the error number of the failure (0 when no system call
// failed) goes to *open_error.
bool read_node_list(NodeTable& nodes, std::int16_t& node_count, int* open_error = nullptr);

}  // namespace quiven
