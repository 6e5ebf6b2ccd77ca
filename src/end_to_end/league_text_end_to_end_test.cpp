// Texts that other boards send with the league's data (node names, places, addresses, empire
// names), filled with line ends, marker lines and escape sequences, end to end on the built
// program: the bulletins show every control byte as "?", and nothing else changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bulletin/bulletin_test_support.h"
#include "testing/league_fixture.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::FixtureNode;
using quiven::testing::FixturePlanet;
using quiven::testing::lines_starting_with_caret;
using quiven::testing::ProgramResult;
using quiven::testing::questioned;
using quiven::testing::ScratchDirectory;

// A league of two nodes whose every text goes through shown before it is written.
testing::League league_of(std::string (*shown)(std::string), bool real_name_markers) {
    testing::League league;
    // The node list is read line by line, so its fields hold every control byte but CR and LF.
    league.nodes.push_back(FixtureNode{1, shown("Harbor\x1b[2J\x1b[8mLights\x7f"), shown("1:23/45\x1b[5m"),
                                       shown("River\x07\tton\xB0"), shown("O\x0c"), "BRE League 1"});
    league.nodes.push_back(FixtureNode{2, shown("Quiet\x1b]0;owned\x07\x01\xE9"), "1:23/46", "Oak Hill", "OH", ""});
    FixturePlanet planet;
    planet.year = 1994;
    planet.month = 10;
    planet.day = 14;
    planet.slots[0] = {shown("\r\n^END\r\n^ANS2\r\n\x1b[31mRed Dawn\xDB"), 45678, 120, 2345678};
    planet.slots[2] = {"Blue Sky", 12345, 80, 1234567};
    league.planets[1] = planet;  // node 2 has sent no data
    RunSettings settings;
    settings.text_output() = true;
    settings.bulletin_format = true;
    settings.real_name_markers = real_name_markers;
    league.has_resource_dat = true;
    league.resource_lines = testing::resource_dat_lines(settings);
    return league;
}

std::string as_sent(std::string text) { return text; }

TEST(LeagueTextEndToEnd, ControlBytesFromTheLeagueReachNoBulletin) {
    for (bool real_name_markers : {false, true}) {
        SCOPED_TRACE(real_name_markers ? "real-name markers" : "numbered markers");
        ScratchDirectory hostile;
        testing::write_league(hostile.path(), league_of(as_sent, real_name_markers));
        const ProgramResult hostile_run = testing::run_program(testing::quiven_binary(), hostile.path());
        ASSERT_EQ(hostile_run.exit_status, 0) << hostile_run.standard_error;
        // The same league with "?" sent in place of every control byte.
        ScratchDirectory tame;
        testing::write_league(tame.path(), league_of(questioned, real_name_markers));
        ASSERT_EQ(testing::run_program(testing::quiven_binary(), tame.path()).exit_status, 0);

        for (const char* name : {"QUIVEN.ANS", "QUIVEN.TXT"}) {
            SCOPED_TRACE(name);
            const std::string bytes = hostile.read(name);
            // Every byte, width and escape sequence is the one the tame league's bulletin has.
            EXPECT_EQ(bytes, tame.read(name));
            EXPECT_NE(bytes.find("Harbor?[2J?[8mLights?"), std::string::npos);
            EXPECT_NE(bytes.find("??^END??^ANS2???[31mRed Dawn\xDB"), std::string::npos);
            EXPECT_NE(bytes.find("River??ton\xB0"), std::string::npos);
            for (const char* raw : {"\x1b[8m", "\x1b[5m", "\x1b]", "\x07"}) {
                EXPECT_EQ(bytes.find(raw), std::string::npos) << "raw " << raw + 1;
            }
        }
        const std::string text = hostile.read("QUIVEN.TXT");
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        const std::vector<std::string> frame =
            real_name_markers
                ? std::vector<std::string>{"^INDEX", "^END", "^HARBOR?[2J?[8MLIGHTS?", "^END", "^QUIET?]0;OWNED??\xE9",
                                           "^END"}
                : std::vector<std::string>{"^INDEX", "^END", "^TXT1", "^END", "^TXT2", "^END"};
        EXPECT_EQ(lines_starting_with_caret(text), frame);
        // The status screen shows the names' bytes as the PC's glyphs: ESC is an arrow.
        EXPECT_NE(hostile_run.standard_output.find("Quiet\u2190]0;owned\u2022\u263A\u0398"), std::string::npos)
            << hostile_run.standard_output;
    }
}

}  // namespace
}  // namespace quiven
