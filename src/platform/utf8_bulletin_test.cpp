/*
 * Checks the transcoding first on short strings with known results, then on the bulletins the
 * program itself writes for the sample league. in_utf8 runs the transcoder, and decoded turns its
 * output back into code points with a decoder of its own, so each character can be held against
 * the byte it came from.
 */
#include "platform/utf8_bulletin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

std::string in_utf8(const std::string& bytes) {
    std::string out(utf8_bulletin_capacity(bytes.size()), '\0');
    // Cuts the string from its working room to the text: one 0xDB gets four bytes of room and
    // keeps three.
    out.resize(transcode_bulletin_to_utf8(bytes.data(), bytes.size(), out.data()));
    return out;
}

// The code points of well-formed UTF-8; a malformed sequence fails the test.
std::vector<char32_t> decoded(const std::string& utf8) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // A continuation byte or a four-byte lead gives 0, as no form longer than three bytes is
        // expected.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
        EXPECT_NE(length, 0u) << "lead byte " << int(lead) << " at " << i;
        // EXPECT_NE does not stop the function: a length of 0 would loop forever, and a cut
        // sequence would be read past the end.
        if (length == 0 || i + length > utf8.size()) return points;
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            EXPECT_EQ(next >> 6, 2) << "continuation byte at " << i + k;
            // E2 96 88 grows from 0x2 to 0x96 to 0x2588.
            point = point << 6 | (next & 0x3F);
        }
        // C1 81 would decode to 0x41, which fits in one byte, and is refused here.
        EXPECT_GE(point, length == 1 ? 0u : length == 2 ? 0x80u : 0x800u) << "overlong form at " << i;
        points.push_back(point);
        i += length;
    }
    return points;
}

TEST(Utf8BulletinTest, GlyphBytesBecomeTheirCharactersAndEveryOtherByteStays) {
    const struct {
        std::string cp437;
        std::string utf8;
    } cases[] = {
        {"\xD5\xCD[ \xB3\xBE\xDB\xB0\xB1\xB2", "╒═[ │╛█░▒▓"},
        {"\x81\x9B\xE1\xFE\xFF", "ü¢ß■\u00A0"},
        {"^ANS12\r\n\x1b[2J\x1b[0;1;34m\f^END\r\n", "^ANS12\r\n\x1b[2J\x1b[0;1;34m\f^END\r\n"},
        {std::string("\x00\x01\x1f\x7f", 4), std::string("\x00\x01\x1f\x7f", 4)},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(in_utf8(c.cp437), c.utf8) << c.cp437;
}

// Both of the sample league's bulletins, byte for byte against their UTF-8 forms.
TEST(Utf8BulletinTest, TheSampleLeaguesBulletinsMapByteForByte) {
    testing::ScratchDirectory league;
    // The program runs in a copy, so its output stays out of the source tree.
    testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
    ASSERT_EQ(testing::run_program(testing::quiven_binary(), league.path()).exit_status, 0);
    const struct {
        const char* name;
        int fewest_glyphs;  // the ANSI boxes' frames are code page 437
    } bulletins[] = {{"BRSCORES.ANS", 1000}, {"BRSCORES.TXT", 0}};
    for (const auto& [name, fewest_glyphs] : bulletins) {
        const std::string bulletin = league.read(name);
        ASSERT_FALSE(bulletin.empty()) << name;
        const std::vector<char32_t> points = decoded(in_utf8(bulletin));
        // One character per byte is what lets the loop below use the same index for both.
        ASSERT_EQ(points.size(), bulletin.size()) << name;
        int glyphs = 0;
        for (std::size_t i = 0; i < bulletin.size(); ++i) {
            const auto byte = static_cast<unsigned char>(bulletin[i]);
            glyphs += byte >= 0x80 ? 1 : 0;
            EXPECT_EQ(points[i], byte < 0x80 ? byte : cp437_code_point(byte)) << name << " byte " << i;
        }
        // Shows that the ANSI bulletin really exercised the high bytes; without it, a plain ASCII
        // file would pass.
        EXPECT_GE(glyphs, fewest_glyphs) << name;
    }
}

}  // namespace
}  // namespace quiven
