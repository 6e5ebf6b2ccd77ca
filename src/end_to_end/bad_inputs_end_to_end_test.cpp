// Every input file in every bad shape a board meets, end to end on the built program: a
// required file that cannot be opened stops the run with its name; anything that opens, however
// little or odd its content, gives a complete run whose bulletins say what could be read.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::entries_of;

using quiven::testing::ProgramResult;
using quiven::testing::ScratchDirectory;

enum class Damage { missing, empty, directory, dev_null, truncated, random_bytes, name_too_long };

const char* name_of(Damage damage) {
    switch (damage) {
        case Damage::missing:
            return "Missing";
        case Damage::empty:
            return "Empty";
        case Damage::directory:
            return "ADirectory";
        case Damage::dev_null:
            return "DevNull";
        case Damage::truncated:
            return "Truncated";
        case Damage::random_bytes:
            return "RandomBytes";
        case Damage::name_too_long:
            return "NameTooLong";
    }
    return "";
}

struct BadInput {
    const char* file;  // below the league directory
    Damage damage;
    int exit_status;
    const char* message;            // standard error's line for a fatal error; "" for a complete run
    const char* bulletins;          // the bulletins a complete run leaves, space-separated
    const char* screen_shows = "";  // in the final screen's dump
    const char* text_bulletin_holds = "";
};

// What standard error adds to a fatal error's message: the reason the open failed, when a
// system call did.
std::string reason_for(Damage damage) {
    if (damage == Damage::missing) return std::string(": ") + std::strerror(ENOENT);
    if (damage == Damage::directory) return std::string(": ") + std::strerror(EISDIR);
    return "";
}

std::string test_name(const BadInput& row) {
    std::string name;
    for (const char* c = row.file; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name + name_of(row.damage);
}

void damage(const ScratchDirectory& league, const BadInput& row) {
    const std::string path = league.file(row.file);
    const std::string bytes = league.read(row.file);
    switch (row.damage) {
        case Damage::missing:
            std::filesystem::remove(path);
            break;
        case Damage::empty:
            league.write(row.file, "");
            break;
        case Damage::directory:
            std::filesystem::remove(path);
            std::filesystem::create_directory(path);
            break;
        case Damage::dev_null:
            std::filesystem::remove(path);
            std::filesystem::create_symlink("/dev/null", path);
            break;
        case Damage::truncated:  // cut in the middle of a line or a record
            league.write(row.file, bytes.substr(0, bytes.size() / 2 + 3));
            break;
        case Damage::random_bytes: {
            std::mt19937 generator(static_cast<unsigned>(bytes.size()));
            std::string noise(3000, '\0');
            for (char& c : noise) c = static_cast<char>(generator());
            league.write(row.file, noise);
            break;
        }
        case Damage::name_too_long: {  // the text bulletin's name runs past a line's 80 characters
            const std::string name = "\"BRSCORES.TXT\"";
            const std::size_t at = bytes.find(name);
            ASSERT_NE(at, std::string::npos);
            league.write(row.file, bytes.substr(0, at) +
                                       "\"Northern-Star-Exchange-league-scores-for-the-callers-of-plain-text.TXT\"" +
                                       bytes.substr(at + name.size()));
            break;
        }
    }
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, StopsWithTheFilesNameOrCompletesTheRun) {
    const BadInput& row = GetParam();
    ScratchDirectory league;
    testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
    damage(league, row);
    std::set<std::string> expected = entries_of(league.path());
    const ProgramResult result = testing::run_program(testing::quiven_binary(), league.path());

    EXPECT_EQ(result.exit_status, row.exit_status) << result.standard_error;
    if (row.message[0] != '\0') {
        EXPECT_EQ(result.standard_error, "quiven: " + std::string(row.message) + reason_for(row.damage) + "\n");
        EXPECT_NE(result.standard_output.find(row.message), std::string::npos) << result.standard_output;
    } else {
        EXPECT_EQ(result.standard_error, "");
        EXPECT_NE(result.standard_output.find("run complete..."), std::string::npos) << result.standard_output;
    }
    EXPECT_NE(result.standard_output.find(row.screen_shows), std::string::npos) << result.standard_output;
    if (row.text_bulletin_holds[0] != '\0') {
        EXPECT_NE(league.read("BRSCORES.TXT").find(row.text_bulletin_holds), std::string::npos);
    }
    std::istringstream bulletins(row.bulletins);
    for (std::string name; bulletins >> name;) {
        const std::string bytes = league.read(name);
        ASSERT_GE(bytes.size(), 2u) << name;
        EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name << " is not complete";
        expected.insert(name);
    }
    // Nothing else: no temporary file, no bulletin from a run that stopped.
    EXPECT_EQ(entries_of(league.path()), expected);
}

constexpr const char* kBoth = "BRSCORES.ANS BRSCORES.TXT";

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    ::testing::Values(BadInput{"BRNODES.DAT", Damage::missing, 1, "Can't open BRNODES.DAT", ""},
                      BadInput{"BRNODES.DAT", Damage::empty, 0, "", kBoth, "Total Nodes       :   0"},
                      BadInput{"BRNODES.DAT", Damage::directory, 1, "Can't open BRNODES.DAT", ""},
                      // /dev/null is no regular file: it could as well be a FIFO or /dev/zero.
                      BadInput{"BRNODES.DAT", Damage::dev_null, 1, "Can't open BRNODES.DAT", ""},
                      BadInput{"BRNODES.DAT", Damage::truncated, 0, "", kBoth, "Total Nodes       :   5"},
                      BadInput{"BRNODES.DAT", Damage::random_bytes, 0, "", kBoth, "Total Nodes       :   1"},
                      BadInput{"DATA/PLANET.BRE", Damage::missing, 1, "Can't open DATA\\PLANET.BRE", ""},
                      BadInput{"DATA/PLANET.BRE", Damage::empty, 0, "", kBoth, "", "^TXT1\r\n^END\r\n"},
                      BadInput{"DATA/PLANET.BRE", Damage::directory, 1, "Can't open DATA\\PLANET.BRE", ""},
                      BadInput{"DATA/PLANET.BRE", Damage::dev_null, 1, "Can't open DATA\\PLANET.BRE", ""},
                      BadInput{"DATA/PLANET.BRE", Damage::truncated, 0, "", kBoth, "", "^TXT12\r\n^END\r\n"},
                      BadInput{"DATA/PLANET.BRE", Damage::random_bytes, 0, "", kBoth},
                      BadInput{"BBS.CFG", Damage::missing, 1, "Can't open BBS.CFG", ""},
                      BadInput{"BBS.CFG", Damage::empty, 0, "", kBoth, "This System's Node: ???"},
                      BadInput{"BBS.CFG", Damage::directory, 1, "Can't open BBS.CFG", ""},
                      BadInput{"BBS.CFG", Damage::dev_null, 1, "Can't open BBS.CFG", ""},
                      // Cut inside the address: "1:261/100" is still contained in node 2's "1:261/1000".
                      BadInput{"BBS.CFG", Damage::truncated, 0, "", kBoth, "This System's Node:   2"},
                      BadInput{"BBS.CFG", Damage::random_bytes, 0, "", kBoth, "This System's Node: ???"},
                      // Without readable settings the defaults stand: the ANSI bulletin as QUIVEN.ANS.
                      BadInput{"RESOURCE.DAT", Damage::missing, 0, "", "QUIVEN.ANS"},
                      BadInput{"RESOURCE.DAT", Damage::empty, 0, "", "QUIVEN.ANS"},
                      BadInput{"RESOURCE.DAT", Damage::directory, 0, "", "QUIVEN.ANS"},
                      BadInput{"RESOURCE.DAT", Damage::dev_null, 0, "", "QUIVEN.ANS"},
                      // Cut after its QuivenANSI line: the ANSI bulletin under its name, the text one off.
                      BadInput{"RESOURCE.DAT", Damage::truncated, 0, "", "BRSCORES.ANS"},
                      BadInput{"RESOURCE.DAT", Damage::random_bytes, 0, "", "QUIVEN.ANS"},
                      // Nothing is written, also not under the name cut at the line's 80th character
                      // ("...plain-text.T" in the league's directory).
                      BadInput{"RESOURCE.DAT", Damage::name_too_long, 1, "QuivenText file name too long", ""}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return test_name(info.param); });

}  // namespace
}  // namespace quiven
