/*
 * Splits a framed bulletin into its node sections in one pass over the lines, and converts code
 * page 437 bytes to UTF-8 text.
 */
#include "testing/bulletin_sections.h"

#include <cstdlib>

#include "platform/cp437.h"

namespace quiven::testing {

std::vector<BulletinSection> ansi_sections(const std::string& bulletin) {
    std::vector<BulletinSection> sections;
    bool inside = false;
    for (std::size_t start = 0; start < bulletin.size();) {
        std::size_t end = bulletin.find('\n', start);
        // Past the line feed, so that the kept bytes include it; a last line without one runs to
        // the end.
        end = end == std::string::npos ? bulletin.size() : end + 1;
        const std::string line = bulletin.substr(start, end - start);
        if (inside && line.rfind("^END", 0) == 0) {
            inside = false;
        } else if (inside) {
            sections.back().bytes += line;
        } else if (line.rfind("^ANS", 0) == 0) {
            // The number starts after the four marker characters: "^ANS12" gives 12.
            sections.push_back({std::atoi(line.c_str() + 4), ""});
            inside = true;
        }
        start = end;
    }
    return sections;
}

std::string utf8_of_cp437(const std::string& bytes) {
    std::string text;
    for (const char byte : bytes) {
        char glyph[kMaxGlyphBytes];
        // Through unsigned char, since a byte such as 0xC4 may be negative as a char.
        text.append(glyph, cp437_to_utf8(static_cast<unsigned char>(byte), glyph));
    }
    return text;
}

}  // namespace quiven::testing
