// The league's nodes as the node list gives them.
#pragma once

#include <cstdint>

namespace quiven {

constexpr int kNodeTableSize = 255;

struct NodeRecord {
    std::int16_t number;  // 1 to 255; 0 marks an empty entry
    char name[31];        // at most 30 characters
    char address[15];     // at most 14
    char city[31];        // at most 30
    char state[3];        // at most 2
    char line6[16];       // at most 15; stored, shown nowhere
};

// Entry k belongs to node number k + 1; k, the node's place in the table, is what every
// pass, report and planet record goes by.
struct NodeTable {
    NodeRecord entries[kNodeTableSize];
};

}  // namespace quiven
