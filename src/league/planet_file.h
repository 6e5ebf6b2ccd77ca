// DATA\PLANET.BRE: read whole at the start of the run and decoded once, so that every output of
// the run shows the same league from one reading and no output decodes it again.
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
    // The whole records among them, decoded: records[entry] for node table entry `entry`.
    PlanetRecord records[kNodeTableSize];
    int whole_records;
};

// Decodes the 1448 little-endian bytes of a record, the same on any host.
void decode_planet_record(const unsigned char (&bytes)[kPlanetRecordSize], PlanetRecord& record);

// Decodes every whole record of the bytes read; load_planet_file does, after reading them.
void decode_planet_records(PlanetFile& planets);

// Reads the rest of an open planet file into the snapshot and decodes it; false when a read
// failed.
bool load_planet_file(InputFile& file, PlanetFile& planets);

// Opens DATA\PLANET.BRE and loads it; on failure the system call's error goes to error_number.
InputOutcome read_planet_file(PlanetFile& planets, int& error_number);

// The record of node table entry `entry` (node number - 1), decoded; nullptr when the file holds
// no whole record there.
inline const PlanetRecord* planet_record(const PlanetFile& planets, int entry) {
    return entry >= 0 && entry < kNodeTableSize && entry < planets.whole_records ? &planets.records[entry] : nullptr;
}

}  // namespace quiven
