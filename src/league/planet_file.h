// DATA\PLANET.BRE: read whole at the start of the run, then one node's record at a time from
// that snapshot, so that every output of the run shows the same league.
#pragma once

#include <cstddef>

#include "league/node_table.h"
#include "league/planet_record.h"
#include "platform/dos_file.h"

namespace quiven {

// The planet file as the run read it: at most one record for each node of the table, so a
// file that grows, or never ends, is read no further.
struct PlanetFile {
    unsigned char bytes[kNodeTableSize * kPlanetRecordSize];
    std::size_t size;  // bytes read
};

// Decodes the 1448 little-endian bytes of a record, the same on any host.
void decode_planet_record(const unsigned char (&bytes)[kPlanetRecordSize], PlanetRecord& record);

// Reads the rest of an open planet file into the snapshot; false when a read failed.
bool load_planet_file(InputFile& file, PlanetFile& planets);

// Opens DATA\PLANET.BRE and loads it; on failure the system call's error goes to error_number.
InputOutcome read_planet_file(PlanetFile& planets, int& error_number);

// The record of node table entry `entry` (node number - 1); false when the snapshot holds no whole record there.
bool read_planet_record(const PlanetFile& planets, int entry, PlanetRecord& record);

}  // namespace quiven
