// Bulletins as a viewer reads them: the node sections of a framed ANSI bulletin, and a
// bulletin's bytes as the glyphs a PC shows for them.
#pragma once

#include <string>
#include <vector>

namespace quiven::testing {

struct BulletinSection {
    int node_number;    // the n of "^ANSn": node table entry n - 1
    std::string bytes;  // the lines between the markers, line ends as in the file
};

// The sections in file order, each from its "^ANSn" line to its "^END" line, both left out;
// the index section, which has no "^ANSn" line, is not one.
std::vector<BulletinSection> ansi_sections(const std::string& bulletin);

// The bytes as code page 437 shows them, in UTF-8: every byte its glyph, line ends included.
std::string utf8_of_cp437(const std::string& bytes);

}  // namespace quiven::testing
