/*
 * Turns the planet file's raw bytes into decoded records held in one snapshot. Reading fills the
 * byte buffer and its size; decoding then derives the number of whole records from that size and
 * unpacks names, figures and date at fixed offsets. Decoding has to follow a change of the bytes,
 * since planet_record looks at the decoded records alone.
 */
#include "league/planet_file.h"

#include <cstdint>

namespace quiven {
namespace {

// The 25 name slots of 31 bytes fill 2 to 776, right up to the scores; each table of figures takes
// 25 * 4 = 100 bytes. Bytes 1077 to 1176 are not decoded.
constexpr std::size_t kNameOffset = 2;
constexpr std::size_t kNameSlotSize = kEmpireNameCapacity + 1;  // length byte and characters
constexpr std::size_t kScoreOffset = 777;
constexpr std::size_t kRegionsOffset = 877;
constexpr std::size_t kNetWorthOffset = 977;
constexpr std::size_t kYearOffset = 1177;
constexpr std::size_t kMonthOffset = 1179;
constexpr std::size_t kDayOffset = 1181;

std::uint16_t little_endian_16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t little_endian_32(const unsigned char* bytes) {
    // Each byte is widened before its shift: 0x80 or more shifted left by 24 does not fit a signed
    // 32-bit int.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

void decode_planet_record(const unsigned char (&bytes)[kPlanetRecordSize], PlanetRecord& record) {
    for (int slot = 0; slot < kEmpireSlots; ++slot) {
        const unsigned char* name_slot = bytes + kNameOffset + kNameSlotSize * static_cast<std::size_t>(slot);
        // A length beyond the slot would read the next slot's bytes: the slot's room is the limit.
        std::size_t length = name_slot[0];
        if (length > kEmpireNameCapacity) length = kEmpireNameCapacity;
        for (std::size_t i = 0; i < length; ++i) record.empire_name[slot][i] = static_cast<char>(name_slot[1 + i]);
        record.empire_name[slot][length] = '\0';

        const std::size_t at = 4 * static_cast<std::size_t>(slot);
        record.score[slot] = little_endian_32(bytes + kScoreOffset + at);
        record.regions[slot] = little_endian_32(bytes + kRegionsOffset + at);
        record.net_worth[slot] = little_endian_32(bytes + kNetWorthOffset + at);
    }
    record.year = little_endian_16(bytes + kYearOffset);
    record.month = little_endian_16(bytes + kMonthOffset);
    record.day = little_endian_16(bytes + kDayOffset);
}

void decode_planet_records(PlanetFile& planets) {
    // The division drops a partial last record: 4343 bytes hold 2 whole ones.
    planets.whole_records = static_cast<int>(planets.size / kPlanetRecordSize);
    for (int entry = 0; entry < planets.whole_records; ++entry) {
        const auto& bytes = *reinterpret_cast<const unsigned char(*)[kPlanetRecordSize]>(
            planets.bytes + static_cast<std::size_t>(entry) * kPlanetRecordSize);
        decode_planet_record(bytes, planets.records[entry]);
    }
}

bool load_planet_file(InputFile& file, PlanetFile& planets) {
    const bool read = read_rest(file, planets.bytes, sizeof planets.bytes, planets.size);
    // Runs after a failed read as well, so that whole_records is derived from the size in either
    // case.
    decode_planet_records(planets);
    return read;
}

InputOutcome read_planet_file(PlanetFile& planets, int& error_number) {
    // Emptied first, so that planet_record gives nullptr for every entry if the loader never runs.
    planets.size = 0;
    planets.whole_records = 0;
    return read_input_file("DATA\\PLANET.BRE", false, error_number,
                           [&](InputFile& file) { load_planet_file(file, planets); });
}

}  // namespace quiven
