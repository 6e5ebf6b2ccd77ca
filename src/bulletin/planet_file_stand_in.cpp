// Reads planet records until the league's own reader joins the build: the CMake file
// compiles this only when src/league/planet_file.cpp is absent. Same layout: 1448-byte
// little-endian records, names as a length byte and up to 30 characters.
#include <cstring>

#include "league/planet_file.h"

namespace quiven {
namespace {

std::uint32_t read_u32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t read_u16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

void decode_planet_record(const unsigned char (&bytes)[kPlanetRecordSize], PlanetRecord& record) {
    for (int i = 0; i < kEmpireSlots; ++i) {
        const unsigned char* slot = bytes + 2 + 31 * i;
        std::size_t length = slot[0];
        if (length > kEmpireNameCapacity) length = kEmpireNameCapacity;
        std::memcpy(record.empire_name[i], slot + 1, length);
        record.empire_name[i][length] = '\0';
        record.score[i] = read_u32(bytes + 777 + 4 * i);
        record.regions[i] = read_u32(bytes + 877 + 4 * i);
        record.net_worth[i] = read_u32(bytes + 977 + 4 * i);
    }
    record.year = read_u16(bytes + 1177);
    record.month = read_u16(bytes + 1179);
    record.day = read_u16(bytes + 1181);
}

bool read_planet_record(InputFile& planet_file, int k, PlanetRecord& record) {
    unsigned char bytes[kPlanetRecordSize];
    const long offset = static_cast<long>(static_cast<std::int32_t>(static_cast<std::uint32_t>(k) * kPlanetRecordSize));
    if (!read_block_at(planet_file, offset, bytes, sizeof bytes)) return false;
    decode_planet_record(bytes, record);
    return true;
}

}  // namespace quiven
