#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quiven {
namespace {

std::string utf8_of(unsigned char byte) {
    char bytes[kMaxGlyphBytes];
    return std::string(bytes, cp437_to_utf8(byte, bytes));
}

char32_t decode_utf8(const std::string& bytes) {
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) return lead;
    char32_t code = lead & (bytes.size() == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]) & 0xC0, 0x80);
        code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    }
    return code;
}

TEST(CodePage437, KnownGlyphs) {
    const struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x00, " "}, {0x01, "☺"}, {0x03, "♥"}, {0x0A, "◙"},      {0x0D, "♪"}, {0x1B, "←"}, {0x1F, "▼"},
        {'A', "A"},  {'~', "~"},  {0x7F, "⌂"}, {0x80, "Ç"},      {0x9E, "₧"}, {0xB0, "░"}, {0xB2, "▓"},
        {0xB3, "│"}, {0xC4, "─"}, {0xCD, "═"}, {0xDA, "┌"},      {0xDB, "█"}, {0xDF, "▀"}, {0xE1, "ß"},
        {0xE6, "µ"}, {0xF9, "∙"}, {0xFE, "■"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_of(c.byte), c.utf8) << "byte " << int{c.byte};
}

TEST(CodePage437, EveryByteIsOnePrintableDistinctGlyph) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string utf8 = utf8_of(static_cast<unsigned char>(byte));
        ASSERT_GE(utf8.size(), 1u);
        const char32_t code = decode_utf8(utf8);
        EXPECT_EQ(code, cp437_code_point(static_cast<unsigned char>(byte)));
        EXPECT_FALSE(code < 0x20 || (code >= 0x7F && code <= 0x9F)) << "byte " << byte;
        // The shortest form: an overlong one is not valid UTF-8.
        EXPECT_EQ(utf8.size(), code < 0x80 ? 1u : code < 0x800 ? 2u : 3u) << "byte " << byte;
        if (byte != 0) {
            EXPECT_TRUE(seen.insert(code).second) << "byte " << byte;
        }
    }
}

}  // namespace
}  // namespace quiven
