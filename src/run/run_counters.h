#pragma once

#include <cstdint>

namespace quiven {

// What the run counts, from what the readers and the report writer return.
struct RunCounters {
    std::int16_t node_count = 0;        // node blocks read from the node list
    std::int16_t zero_recon_count = 0;  // nodes without data, once per pass
};

}  // namespace quiven
