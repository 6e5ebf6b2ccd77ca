// The built program's command line: help, version and bad arguments touch no league file;
// -C runs the league of another directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "run/release_version.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::ProgramResult;
using quiven::testing::RunArrangements;
using quiven::testing::ScratchDirectory;
using quiven::testing::tree_snapshot;

// Starts the built binary with chosen arguments and judges it by exit status, both output streams
// and the files it leaves behind. Each test gets its own copy of the sample league from the
// fixture, and the helper here decides both the arguments and the directory the program starts in.
// Where nothing may be written, a snapshot taken before the first run is compared again after each
// one. Where a run should succeed, the bulletins show which directory it worked in.
ProgramResult run_with(const std::string& directory, std::vector<std::string> arguments) {
    RunArrangements arrangements;
    arrangements.arguments = std::move(arguments);
    return testing::run_program_arranged(testing::quiven_binary(), directory, arrangements);
}

class CommandLineEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
        // Gives the bulletin known old contents. They lack "^INDEX", so finding that text later
        // proves that a run replaced the file.
        league.write("BRSCORES.ANS", "yesterday");
    }
    ScratchDirectory league;
};

TEST_F(CommandLineEndToEndTest, HelpVersionAndBadArgumentsLeaveTheLeagueAlone) {
    // Status 2 marks a bad argument. After "--" even "-h" counts as unknown, and in "--bogus -h"
    // the earlier bad argument wins over the later help.
    const struct {
        std::vector<std::string> arguments;
        int exit_status;
        // A non-empty text need only open the stream: "quiven " accepts whatever version follows
        // it.
        const char* on_standard_output;  // "" for nothing
        const char* on_standard_error;   // "" for nothing
    } cases[] = {
        {{"-h"}, 0, "Usage: quiven [-q] [-C DIR] [--]", ""},
        {{"--help"},
         0,
         "Usage: quiven [-q] [-C DIR] [--]\n       quiven --check [-C DIR]\n       quiven -h | -V\n",
         ""},
        {{"-V"}, 0, "quiven ", ""},
        {{"--version"}, 0, "quiven ", ""},
        {{"-x"}, 2, "", "quiven: unknown argument -x\nUsage: quiven [-q] [-C DIR] [--]"},
        {{"--", "-h"}, 2, "", "quiven: unknown argument -h\nUsage:"},
        {{"-q", "-x"}, 2, "", "quiven: unknown argument -x\nUsage:"},
        {{"--bogus", "-h"}, 2, "", "quiven: unknown argument --bogus\nUsage:"},
        {{"RESOURCE.DAT"}, 2, "", "quiven: unknown argument RESOURCE.DAT\nUsage:"},
        {{"-C"}, 2, "", "quiven: a directory must follow -C\nUsage:"},
        // Help wins over a directory, even one that does not exist.
        {{"-C", "/nonexistent", "-h"}, 0, "Usage:", ""},
    };
    // One snapshot serves all cases, because each run must leave the tree equal to it.
    const auto before = tree_snapshot(league);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const ProgramResult result = run_with(league.path(), c.arguments);
        EXPECT_EQ(result.exit_status, c.exit_status);
        // Nothing expected needs its own branch: an empty prefix would match any output at
        // position 0.
        if (c.on_standard_output[0]) {
            // Searching back from position 0 can match only there, so the result is 0 for a prefix
            // and npos otherwise.
            EXPECT_EQ(result.standard_output.rfind(c.on_standard_output, 0), 0u) << result.standard_output;
        } else {
            EXPECT_EQ(result.standard_output, "");
        }
        if (c.on_standard_error[0]) {
            EXPECT_EQ(result.standard_error.rfind(c.on_standard_error, 0), 0u) << result.standard_error;
        } else {
            EXPECT_EQ(result.standard_error, "");
        }
        EXPECT_TRUE(tree_snapshot(league) == before) << "a league file was written";
        EXPECT_FALSE(league.exists("BRSCORES.TXT"));
    }
}

TEST_F(CommandLineEndToEndTest, HelpNamesEveryOptionAndTheManualPage) {
    const std::string help = run_with(league.path(), {"--help"}).standard_output;
    // The line break and spaces around "--" tie it to its own help line; a bare "--" would also be
    // found in "--quiet".
    for (const char* part :
         {"-C, --directory=DIR", "-q, --quiet", "-h, --help", "-V, --version", "\n  --  ", "quiven(1) (man quiven)"}) {
        EXPECT_TRUE(contains(help, part)) << part << " in\n" << help;
    }
}

TEST_F(CommandLineEndToEndTest, VersionNamesTheReleaseTheCommitTheCompilerAndTheBuildDate) {
    const ProgramResult result = run_with(league.path(), {"-V"});
    const std::vector<std::string> lines = testing::split_lines(result.standard_output);
    // Stops the test here on a wrong count, since lines[0] and lines[1] are read below.
    ASSERT_EQ(lines.size(), 2u) << result.standard_output;
    // The release's number, which the screen's fixed "1.8" does not tell, and git's name of the
    // commit (twelve hex digits), or "unknown" for a build from a copy without git.
    EXPECT_EQ(lines[0], std::string("quiven ") + kReleaseVersion + " (commit " + kBuildCommit + ")");
    // The whole string must match, so eleven or thirteen digits fail.
    EXPECT_TRUE(std::regex_match(kBuildCommit, std::regex("[0-9a-f]{12}|unknown"))) << kBuildCommit;
    EXPECT_TRUE(contains(lines[1], "compiled with ")) << lines[1];
    // __DATE__ is fixed when this test is compiled, so the program must have been compiled on the
    // same day.
    EXPECT_TRUE(contains(lines[1], std::string(" on ") + __DATE__)) << lines[1];  // built with this suite
}

TEST_F(CommandLineEndToEndTest, DirectoryRunsTheLeagueThereAsARunInsideItWould) {
    ScratchDirectory elsewhere;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-C", league.path()}, std::vector<std::string>{"--directory=" + league.path()}}) {
        // Clears the previous round's file, so that its presence below is this round's work. A
        // missing file is no error here.
        std::filesystem::remove(league.file("BRSCORES.TXT"));
        const ProgramResult result = run_with(elsewhere.path(), arguments);
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_TRUE(contains(league.read("BRSCORES.ANS"), "^INDEX"));
        EXPECT_TRUE(league.exists("BRSCORES.TXT"));
        EXPECT_FALSE(elsewhere.exists("BRSCORES.ANS"));
    }
}

TEST_F(CommandLineEndToEndTest, ADirectoryThatCannotBeEnteredIsOneLineAndStatusOne) {
    const std::string missing = league.file("NOWHERE");
    // Written before the snapshot, so it belongs to the expected tree. It exists but is no
    // directory, hence ENOTDIR, while NOWHERE is never created and gives ENOENT.
    league.write("PLAIN", "not a directory");
    const struct {
        std::string directory;
        int error_number;
    } cases[] = {{missing, ENOENT}, {league.file("PLAIN"), ENOTDIR}};
    const auto before = tree_snapshot(league);
    for (const auto& c : cases) {
        // A run, and the history command, which enters it alike.
        for (const std::vector<std::string>& arguments :
             {std::vector<std::string>{"-C", c.directory},
              std::vector<std::string>{"history", "-n", "1", "-C", c.directory}}) {
            SCOPED_TRACE(arguments[0]);
            // Starts inside a complete league: a run that fell back to its starting directory
            // would find its input and change the snapshot.
            const ProgramResult result = run_with(league.path(), arguments);
            EXPECT_EQ(result.exit_status, 1);
            // Compares the whole stream, so a second line would fail. The reason comes from
            // strerror, not from a text fixed here.
            EXPECT_EQ(result.standard_error,
                      "quiven: cannot enter " + c.directory + ": " + std::strerror(c.error_number) + "\n");
            EXPECT_EQ(result.standard_output, "");
            EXPECT_TRUE(tree_snapshot(league) == before);
        }
    }
}

}  // namespace
}  // namespace quiven
