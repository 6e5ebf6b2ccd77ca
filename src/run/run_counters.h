#pragma once

#include <cstdint>

namespace quiven {

struct RunCounters {
    std::int16_t node_count = 0;        // node blocks read from the node list
    std::int16_t zero_recon_count = 0;  // nodes without data, once per pass
    float gauge_steps = 1.0f;           // the step the gauge shows next
};

}  // namespace quiven
