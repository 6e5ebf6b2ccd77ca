// BRNODES.DAT as any bytes: every entry the reader fills belongs to its slot and every field
// stays within its capacity.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "league/node_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quiven;
    fuzzing::MemoryInput input(data, size, false);
    static NodeTable nodes;
    std::memset(&nodes, 0, sizeof nodes);
    const std::int16_t node_count = load_node_list(input.file(), nodes);
    if (node_count < 0) __builtin_trap();
    for (int k = 0; k < kNodeTableSize; ++k) {
        const NodeRecord& node = nodes.entries[k];
        if (node.number != 0 && node.number != k + 1) __builtin_trap();
        fuzzing::require_terminated(node.name);
        fuzzing::require_terminated(node.address);
        fuzzing::require_terminated(node.city);
        fuzzing::require_terminated(node.state);
        fuzzing::require_terminated(node.line6);
    }
    return 0;
}
