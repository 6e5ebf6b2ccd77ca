// The bulletins with QuivenUtf8 TRUE against the same run's code page 437 bulletins: every byte
// from 128 up becomes its character, every other byte stays, each clear of the screen also homes
// the cursor, and the web page is the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/cp437.h"
#include "testing/league_fixture.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::ScratchDirectory;

// The code page 437 bytes mapped one by one, encoded here from the code points alone.
std::string mapped_to_utf8(const std::string& cp437) {
    std::string utf8;
    for (const char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        const char32_t point = byte < 0x80 ? byte : cp437_code_point(byte);
        if (point < 0x80) {
            utf8 += static_cast<char>(point);
        } else if (point < 0x800) {
            utf8 += static_cast<char>(0xC0 | point >> 6);
            utf8 += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | point >> 12);
            utf8 += static_cast<char>(0x80 | (point >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (point & 0x3F));
        }
    }
    return utf8;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Every clear of the screen followed by a move of the cursor home.
std::string with_cursor_homed(const std::string& bulletin) {
    const std::string clear = "\x1b[2J";
    std::string homed;
    std::size_t copied = 0;
    for (std::size_t at = bulletin.find(clear); at != std::string::npos; at = bulletin.find(clear, copied)) {
        const std::size_t end = at + clear.size();
        homed.append(bulletin, copied, end - copied);
        homed += "\x1b[H";
        copied = end;
    }
    return homed.append(bulletin, copied, std::string::npos);
}

int high_bytes_in(const std::string& bytes) {
    int count = 0;
    for (const char c : bytes) count += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    return count;
}

struct Utf8Case {
    const char* title;
    const char* bulletin;  // a bulletin with glyph bytes
    const char* other;     // the other output: the plain bulletin, mapped too, or the page, unchanged
    bool other_mapped;
    std::size_t framed_sections;  // in the ANSI part of the bulletin
    std::function<void(const ScratchDirectory&, const std::string& settings_line)> set_up;
};

void sample_league(const ScratchDirectory& league, const std::string& line) {
    testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
    league.write("RESOURCE.DAT", league.read("RESOURCE.DAT") + line + "\r\n");
}

// A full league (bulletins of about 1 MB) in one combined bulletin, names holding glyph bytes,
// and the page beside it.
void full_league_in_one_file(const ScratchDirectory& league, const std::string& line) {
    testing::League full = testing::full_league();
    full.has_resource_dat = true;
    full.resource_lines = {"QuivenBulletin TRUE", "QuivenText \"QUIVEN.ANS\"", "QuivenHtml TRUE", line};
    full.nodes[0].name = "Caf\x82 \x8E\x99\x9A \xB0\xB1\xB2\xDB";
    full.planets[2].slots[0].name = "\xE0\xE1\xE2 \xFB\xFC\xFD\xFE\xFF";
    testing::write_league(league.path(), full);
}

TEST(Utf8BulletinsTest, AreTheCodePage437BulletinsMappedByteForByteWithTheCursorHomedAfterEachClear) {
    const Utf8Case cases[] = {
        {"sample league", "BRSCORES.ANS", "BRSCORES.TXT", true, 10, sample_league},
        {"full league, one combined file", "QUIVEN.ANS", "QUIVEN.HTM", false, 255, full_league_in_one_file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDirectory cp437;
        ScratchDirectory utf8;
        c.set_up(cp437, "QuivenUtf8 FALSE");
        c.set_up(utf8, "QuivenUtf8 TRUE");
        for (const ScratchDirectory* league : {&cp437, &utf8}) {
            const auto run = testing::run_program(testing::quiven_binary(), league->path());
            ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        }
        ASSERT_GT(high_bytes_in(cp437.read(c.bulletin)), 1000) << "the bulletin's frames are glyph bytes";
        EXPECT_EQ(count_of(cp437.read(c.bulletin), "\x1b[2J"), c.framed_sections) << "one clear per framed section";
        EXPECT_EQ(count_of(cp437.read(c.bulletin), "\x1b[H"), 0u) << "the code page 437 bulletin does not home";
        EXPECT_TRUE(utf8.read(c.bulletin) == with_cursor_homed(mapped_to_utf8(cp437.read(c.bulletin)))) << c.bulletin;
        const std::string other = cp437.read(c.other);
        EXPECT_TRUE(utf8.read(c.other) == (c.other_mapped ? mapped_to_utf8(other) : other)) << c.other;
    }
}

}  // namespace
}  // namespace quiven
