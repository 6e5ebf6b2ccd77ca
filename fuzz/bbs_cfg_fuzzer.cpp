// BBS.CFG as any bytes: the identity lines stay within their fields, and matching them
// against the target marks and the league's addresses reads nothing beyond them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_input.h"
#include "run/host_identity.h"

namespace {

const quiven::NodeTable& league_nodes() {
    static quiven::NodeTable nodes = [] {
        quiven::NodeTable table{};
        const char* addresses[] = {"1:23/45", "1:261/1000", "1:261/100", "", "1:124/4410", "99:99/99"};
        for (int k = 0; k < 6; ++k) {
            quiven::NodeRecord& node = table.entries[k * 7];
            node.number = static_cast<std::int16_t>(k * 7 + 1);
            std::strcpy(node.name, "Node");
            std::strcpy(node.address, addresses[k]);
        }
        return table;
    }();
    return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quiven;
    fuzzing::MemoryInput input(data, size, true);
    HostIdentity identity;
    std::memset(&identity, 0x5A, sizeof identity);  // stale bytes must never show through
    load_host_identity(input.file(), identity);
    fuzzing::require_terminated(identity.sysop_name);
    fuzzing::require_terminated(identity.bbs_name);
    fuzzing::require_terminated(identity.network_address);
    matches_target_marks(identity);
    has_target_tag(identity.bbs_name);
    const std::uint16_t home = find_home_node(identity, league_nodes());
    if (home != 0 && league_nodes().entries[home - 1].number != home) __builtin_trap();
    return 0;
}
