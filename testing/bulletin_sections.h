// The node sections of a framed ANSI bulletin, as a viewer splits it: each from its "^ANSn"
// line to its "^END" line, both left out.
#pragma once

#include <string>
#include <vector>

namespace quiven::testing {

struct BulletinSection {
    int node_number;    // the n of "^ANSn": node table entry n - 1
    std::string bytes;  // the lines between the markers, line ends as in the file
};

// The sections in file order; the index section, which has no "^ANSn" line, is not one.
std::vector<BulletinSection> ansi_sections(const std::string& bulletin);

}  // namespace quiven::testing
