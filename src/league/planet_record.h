// One node's planet as the planet file holds it, decoded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quiven {

constexpr int kEmpireSlots = 25;
constexpr std::size_t kPlanetRecordSize = 1448;
constexpr std::size_t kEmpireNameCapacity = 30;

struct PlanetRecord {
    char empire_name[kEmpireSlots][kEmpireNameCapacity + 1];  // NUL-terminated
    std::uint32_t score[kEmpireSlots];
    std::uint32_t regions[kEmpireSlots];  // a nonzero value marks the slot as occupied
    std::uint32_t net_worth[kEmpireSlots];
    std::uint16_t year;  // 0: the node has sent no data yet
    std::uint16_t month;
    std::uint16_t day;
};

}  // namespace quiven
