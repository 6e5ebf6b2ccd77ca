// Reads one node's record from DATA\PLANET.BRE.
#pragma once

#include <cstddef>

#include "league/planet_record.h"
#include "platform/dos_file.h"

namespace quiven {

// Decodes the 1448 little-endian bytes of a record, the same on any host.
void decode_planet_record(const unsigned char (&bytes)[kPlanetRecordSize], PlanetRecord& record);

// Record k (node number - 1); false when the file holds no whole record there.
bool read_planet_record(InputFile& planet_file, int k, PlanetRecord& record);

}  // namespace quiven
