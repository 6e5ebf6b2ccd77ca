// Reads BRNODES.DAT into the node table.
#pragma once

#include <cstdint>

#include "league/node_table.h"
#include "platform/dos_file.h"

namespace quiven {

// Fills the table from an open node list and returns the number of node blocks read; the
// file's read_failed says whether that was the whole list.
std::int16_t load_node_list(InputFile& file, NodeTable& nodes);

// Opens BRNODES.DAT and loads it, storing the number of node blocks read. Unless the whole
// file was read, the error number of the failure (0 when no system call failed) goes to
// error_number; the table is untouched when it could not be opened.
InputOutcome read_node_list(NodeTable& nodes, std::int16_t& node_count, int& error_number);

}  // namespace quiven
