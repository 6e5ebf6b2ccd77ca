// quiven --check on a league directory: what it says of a good setup and of a broken one, that
// it writes nothing, and that a run warns of a misspelled key too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "history/history_database.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::ProgramResult;
using quiven::testing::ScratchDirectory;
using quiven::testing::tree_snapshot;

ProgramResult check(const ScratchDirectory& league) {
    testing::RunArrangements arrangements;
    arrangements.arguments = {"--check"};
    return testing::run_program_arranged(testing::quiven_binary(), league.path(), arrangements);
}

std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class SetupCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
        directory = std::filesystem::canonical(league.path()).string();
    }
    ScratchDirectory league;
    std::string directory;  // as the check names it, links resolved
};

// The shipped settings, the sample's and the installed example, pass: every output named
// with its full path, nothing written.
TEST_F(SetupCheckTest, AGoodSetupIsWellAndNothingIsWritten) {
    const struct {
        std::string settings;
        std::vector<std::string> outputs;
    } cases[] = {
        {league.read("RESOURCE.DAT"),
         {"ANSI bulletin: " + directory + "/BRSCORES.ANS: can be written",
          "Text bulletin: " + directory + "/BRSCORES.TXT: can be written"}},
        {file_bytes(testing::source_directory() + "/packaging/RESOURCE.DAT"),
         {"ANSI bulletin: " + directory + "/QUIVEN.ANS: can be written",
          "Text bulletin: " + directory + "/QUIVEN.TXT: can be written"}},
    };
    for (const auto& c : cases) {
        league.write("RESOURCE.DAT", c.settings);
        const auto before = tree_snapshot(league);
        const ProgramResult result = check(league);
        EXPECT_EQ(result.exit_status, 0) << result.standard_output;
        EXPECT_EQ(result.standard_error, "");
        for (const std::string& line : c.outputs) EXPECT_TRUE(contains(result.standard_output, line + "\n")) << line;
        EXPECT_TRUE(contains(result.standard_output, "this board is node 2)\n")) << result.standard_output;
        EXPECT_TRUE(contains(result.standard_output, "\nAll is well.\n")) << result.standard_output;
        EXPECT_TRUE(tree_snapshot(league) == before) << "the check wrote in the league's directory";
    }
}

// A misspelled key, an output whose directory is missing, a history that is no database, and a
// refusal a night would stop at: each said, exit 1, nothing written.
TEST_F(SetupCheckTest, EachProblemIsSaidAndTheStatusIsOne) {
    const struct {
        const char* settings;
        std::vector<std::string> lines;
    } cases[] = {
        {"QuivenAnsi TRUE\r\n; a comment on QuivenAnsi, \"QuivenQuoted\" Quiven Quiven's\r\n"
         "QuivenHistroy TRUE\r\n  quivenstanding true and QuivenAnsiX\r\n",
         {"RESOURCE.DAT line 3: QuivenHistroy is not a setting", "RESOURCE.DAT line 4: quivenstanding is not a setting",
          "2 problems to mend before the night."}},
        {"QuivenAnsi \"nowhere/scores.ans\"\r\n",
         {"ANSI bulletin: DIR/nowhere/scores.ans: cannot be written: No such file or directory",
          "1 problem to mend before the night."}},
        {"QuivenAnsi TRUE\r\nQuivenHistory \"league.db\"\r\n",
         {"History: DIR/league.db: cannot be used: file is not a database"}},
        {"QuivenAnsi TRUE\r\nQuivenHtml \"QUIVEN.ANS\"\r\n",
         {"A night would stop: Can't write QUIVEN.ANS over a bulletin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        league.write("RESOURCE.DAT", c.settings);
        league.write("league.db", "not a database, by a long way: sixteen bytes and more");
        const auto before = tree_snapshot(league);
        const ProgramResult result = check(league);
        EXPECT_EQ(result.exit_status, 1);
        for (std::string line : c.lines) {
            if (line.find("DIR/") != std::string::npos) line.replace(line.find("DIR/"), 3, directory);
            EXPECT_TRUE(contains(result.standard_output, line + "\n")) << line << " in\n" << result.standard_output;
        }
        EXPECT_FALSE(contains(result.standard_output, "All is well"));
        EXPECT_TRUE(tree_snapshot(league) == before) << "the check wrote in the league's directory";
    }
}

// The history's state: nights and schema once a night is stored.
TEST_F(SetupCheckTest, TellsTheHistorysNights) {
    league.write("RESOURCE.DAT", "QuivenAnsi TRUE\r\nQuivenHistory TRUE\r\n");
    EXPECT_TRUE(
        contains(check(league).standard_output,
                 "History: " + directory + "/QUIVEN.DB: can be written; not there yet: the first night makes it\n"));
    ASSERT_EQ(testing::run_program(testing::quiven_binary(), league.path()).exit_status, 0);
    const ProgramResult result = check(league);
    EXPECT_EQ(result.exit_status, 0) << result.standard_output;
    EXPECT_TRUE(contains(result.standard_output, "History: " + directory +
                                                     "/QUIVEN.DB: can be written; 1 night, 1 season, schema " +
                                                     std::to_string(kHistorySchemaVersion) + " (this Quiven's is " +
                                                     std::to_string(kHistorySchemaVersion) + ")\n"))
        << result.standard_output;
}

// A run reads a misspelled key as the check does: it warns on standard error and goes on.
TEST_F(SetupCheckTest, ARunWarnsOfAMisspelledKeyAndGoesOn) {
    league.write("RESOURCE.DAT", league.read("RESOURCE.DAT") + "QuivenStanding TRUE\r\n");
    const ProgramResult result = testing::run_program(testing::quiven_binary(), league.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_error, "quiven: RESOURCE.DAT line " +
                                         std::to_string(testing::split_lines(league.read("RESOURCE.DAT")).size()) +
                                         ": QuivenStanding is not a setting\n");
    EXPECT_TRUE(league.exists("BRSCORES.ANS"));
}

}  // namespace
}  // namespace quiven
