// Reads BRNODES.DAT into the node table.
#pragma once

#include <cstdint>

#include "league/node_table.h"
#include "platform/dos_file.h"

namespace quiven {

// Fills the table from an open node list and returns the number of node blocks read.
std::int16_t load_node_list(InputFile& file, NodeTable& nodes);

// Opens BRNODES.DAT (or ends the run with "Can't open BRNODES.DAT") and loads it.
std::int16_t read_node_list(NodeTable& nodes);

}  // namespace quiven
