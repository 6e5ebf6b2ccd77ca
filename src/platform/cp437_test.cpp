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

// The PC's glyph of every byte, as IBM's code page 437 draws it, written out here apart from
// the program's table: 0 shows as a blank, 1 to 31 and 127 as the graphic characters the PC
// shows for them, 255 as the no-break space.
constexpr char32_t kReferenceGlyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00: blank ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08: ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10: ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18: ↑ ↓ → ← ∟ ↔ ▲ ▼
    U' ',   U'!',   U'"',   U'#',   U'$',   U'%',   U'&',   U'\'',   // 20: ASCII
    U'(',   U')',   U'*',   U'+',   U',',   U'-',   U'.',   U'/',    // 28
    U'0',   U'1',   U'2',   U'3',   U'4',   U'5',   U'6',   U'7',    // 30
    U'8',   U'9',   U':',   U';',   U'<',   U'=',   U'>',   U'?',    // 38
    U'@',   U'A',   U'B',   U'C',   U'D',   U'E',   U'F',   U'G',    // 40
    U'H',   U'I',   U'J',   U'K',   U'L',   U'M',   U'N',   U'O',    // 48
    U'P',   U'Q',   U'R',   U'S',   U'T',   U'U',   U'V',   U'W',    // 50
    U'X',   U'Y',   U'Z',   U'[',   U'\\',  U']',   U'^',   U'_',    // 58
    U'`',   U'a',   U'b',   U'c',   U'd',   U'e',   U'f',   U'g',    // 60
    U'h',   U'i',   U'j',   U'k',   U'l',   U'm',   U'n',   U'o',    // 68
    U'p',   U'q',   U'r',   U's',   U't',   U'u',   U'v',   U'w',    // 70
    U'x',   U'y',   U'z',   U'{',   U'|',   U'}',   U'~',   0x2302,  // 78, then ⌂
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80: Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88: ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90: É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98: ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0: á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8: ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0: ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8: ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0: └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8: ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8: ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0: α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8: Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8: ° ∙ · √ ⁿ ² ■ no-break space
};

// Every entry against the reference, so that a swapped or mistyped pair (>= and <=, say)
// shows, in the code point and in the UTF-8 the bulletins, the page and the screen get.
TEST(CodePage437, EveryByteIsThePcsGlyphOfTheReferenceList) {
    for (int byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        EXPECT_EQ(cp437_code_point(b), kReferenceGlyphs[byte]) << "byte " << byte;
        EXPECT_EQ(decode_utf8(utf8_of(b)), kReferenceGlyphs[byte]) << "byte " << byte;
    }
    // The reference's own rows stand where they should: ASCII in place, ≥ before ≤.
    for (int byte = 0x20; byte < 0x7F; ++byte) EXPECT_EQ(kReferenceGlyphs[byte], static_cast<char32_t>(byte));
    EXPECT_EQ(kReferenceGlyphs[0xF2], U'≥');
    EXPECT_EQ(kReferenceGlyphs[0xF3], U'≤');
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

// Text the history keeps in UTF-8 comes back to the bytes it was made from: every byte from 128
// up and the printable ASCII ones; control bytes (kept as "?"), stray or cut sequences and
// characters no byte shows read as "?", one lead byte at a time.
TEST(CodePage437, Utf8ReadsBackToItsByte) {
    for (int byte = 32; byte < 256; ++byte) {
        if (byte == 127) continue;
        const std::string glyph = utf8_of(static_cast<unsigned char>(byte));
        unsigned char back = 0;
        EXPECT_EQ(utf8_to_cp437(glyph.data(), glyph.size(), back), glyph.size()) << byte;
        EXPECT_EQ(back, byte);
    }
    const struct {
        std::string text;
        std::size_t read;
    } unknown[] = {{"\x07", 1},
                   {"\x7F", 1},
                   {"\xE2\x82\xAC", 3},
                   {"\xE2\x94", 1},
                   {"\xE2\x94"
                    "A",
                    2},
                   {"\x80", 1},
                   {"\xF0\x9F\x98\x80", 1}};
    for (const auto& c : unknown) {
        unsigned char back = 0;
        EXPECT_EQ(utf8_to_cp437(c.text.data(), c.text.size(), back), c.read) << c.text;
        EXPECT_EQ(back, '?') << c.text;
    }
}

}  // namespace
}  // namespace quiven
