// What a scheduler's log keeps of a run: the dump with lit and unlit marks told apart, and
// one line with the time, what was written or why the run stopped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bulletin/run_settings.h"
#include "platform/shown_text.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::ProgramResult;
using quiven::testing::ScratchDirectory;
using quiven::testing::split_lines;

const std::string kTimeStamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d quiven: )";

class CronLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
    }
    ProgramResult run() { return testing::run_program(testing::quiven_binary(), league.path()); }
    ProgramResult run_with(std::vector<std::string> arguments) {
        testing::RunArrangements arrangements;
        arrangements.arguments = std::move(arguments);
        return testing::run_program_arranged(testing::quiven_binary(), league.path(), arrangements);
    }
    ScratchDirectory league;
};

std::string file_size(const ScratchDirectory& league, const std::string& name) {
    return std::to_string(std::filesystem::file_size(league.file(name)));
}

TEST_F(CronLogTest, AGoodRunEndsWithTheTimeAndEveryBulletinWrittenWithItsSize) {
    const ProgramResult result = run();
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    const std::vector<std::string> lines = split_lines(result.standard_output);
    ASSERT_EQ(lines.size(), 26u);
    const std::string expected = kTimeStamp + "wrote BRSCORES\\.ANS \\(" + file_size(league, "BRSCORES.ANS") +
                                 " bytes\\), BRSCORES\\.TXT \\(" + file_size(league, "BRSCORES.TXT") + " bytes\\)";
    EXPECT_TRUE(std::regex_match(lines[25], std::regex(expected))) << lines[25];
}

TEST_F(CronLogTest, AFatalErrorEndsWithStoppedAndTheMessageAndStandardErrorGivesTheReason) {
    std::filesystem::remove(league.file("BRNODES.DAT"));
    const ProgramResult result = run();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't open BRNODES.DAT: No such file or directory\n");
    const std::vector<std::string> lines = split_lines(result.standard_output);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_TRUE(std::regex_match(
        lines[25], std::regex(kTimeStamp + "stopped: Can't open BRNODES\\.DAT: No such file or directory")))
        << lines[25];
    // The box on the screen keeps the message alone.
    EXPECT_NE(lines[11].find("Can't open BRNODES.DAT "), std::string::npos) << lines[11];
    EXPECT_EQ(lines[11].find("No such file"), std::string::npos) << lines[11];
}

// One file, named once as written, with its whole size on disk: a combined file, both passes
// in one; a UTF-8 bulletin, what the file holds and not what the run counted before it turned
// the bytes to UTF-8.
TEST_F(CronLogTest, OneFileIsNamedOnceAsWrittenWithItsWholeSizeOnDisk) {
    const struct {
        const char* settings;
        const char* name;
    } cases[] = {
        {"QuivenAnsi \"scores.bul\"\r\nQuivenText \"SCORES.BUL\"\r\nQuivenBulletin TRUE\r\n", "scores.bul"},
        {"QuivenAnsi \"Scores.ans\"\r\nQuivenUtf8 TRUE\r\n", "Scores.ans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        league.write("RESOURCE.DAT", c.settings);
        const ProgramResult result = run();
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        const std::vector<std::string> lines = split_lines(result.standard_output);
        ASSERT_EQ(lines.size(), 26u);
        const std::string name = std::regex_replace(c.name, std::regex("\\."), "\\.");
        EXPECT_TRUE(std::regex_match(
            lines[25], std::regex(kTimeStamp + "wrote " + name + " \\(" + file_size(league, c.name) + " bytes\\)")))
            << lines[25];
    }
}

// The box shows names in capitals, as the screen always did; standard error and the log line,
// read beside a listing of the directory, show them as RESOURCE.DAT spells them, in UTF-8
// whatever bytes they hold (the file keeps those bytes).
TEST_F(CronLogTest, StandardErrorAndTheLogLineNameFilesAsWrittenInUtf8) {
    const std::string no_such = std::string(": ") + std::strerror(ENOENT);
    const struct {
        const char* settings;
        const char* in_the_box;
        std::string on_standard_error;  // also the log line's, after "stopped: "
        const char* written;            // the file a complete run makes, or null
        const char* logged;             // its name in the log line
    } cases[] = {
        {"QuivenAnsi \"nowhere/Scores.ans\"\r\n", "Can't open NOWHERE/SCORES.ANS",
         "Can't open nowhere/Scores.ans" + no_such, nullptr, nullptr},
        {"QuivenHtml \"nowhere\\Scores.htm\"\r\n", "Can't open NOWHERE\\SCORES.HTM",
         "Can't open nowhere\\Scores.htm" + no_such, nullptr, nullptr},
        {"QuivenAnsi \"bbs.cfg\"\r\n", "Can't write BBS.CFG over an input file",
         "Can't write bbs.cfg over an input file", nullptr, nullptr},
        {"QuivenAnsi \"nowhere/N\x82me.ans\"\r\n", "Can't open NOWHERE/N\x82ME.ANS",
         "Can't open nowhere/Néme.ans" + no_such, nullptr, nullptr},
        {"QuivenAnsi \"R\xC3\xA9sum\xC3\xA9.ans\"\r\n", nullptr, "", "R\xC3\xA9sum\xC3\xA9.ans", "Résumé.ans"},
        {"QuivenAnsi \"N\x82me.ans\"\r\n", nullptr, "", "N\x82me.ans", "Néme.ans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        league.write("RESOURCE.DAT", c.settings);
        const ProgramResult result = run();
        const std::vector<std::string> lines = split_lines(result.standard_output);
        ASSERT_EQ(lines.size(), 26u);
        if (c.written) {
            EXPECT_EQ(result.exit_status, 0) << result.standard_error;
            EXPECT_TRUE(league.exists(c.written));
            EXPECT_TRUE(std::regex_match(lines[25], std::regex(kTimeStamp + "wrote " + c.logged + " \\(" +
                                                               file_size(league, c.written) + " bytes\\)")))
                << lines[25];
            continue;
        }
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error, "quiven: " + c.on_standard_error + "\n");
        // The page comes after the ANSI bulletin, which is in place when the page fails.
        const std::string in_place = std::strstr(c.settings, "QuivenHtml")
                                         ? "; wrote QUIVEN.ANS (" + file_size(league, "QUIVEN.ANS") + " bytes)"
                                         : "";
        EXPECT_EQ(lines[25].substr(lines[25].find(" quiven: ")), " quiven: stopped: " + c.on_standard_error + in_place);
        // The box, in the dump: the PC's glyphs of the capitals.
        char box_text[kFileNameCapacity + 40];
        const std::size_t box_length = append_shown_text(c.in_the_box, box_text, sizeof box_text, 0);
        EXPECT_NE(lines[11].find(std::string(box_text, box_length)), std::string::npos) << lines[11];
    }
}

// For cron and the service: the log keeps one line a night, and a fatal error's line.
TEST_F(CronLogTest, AQuietRunPrintsOnlyTheLogLine) {
    for (const char* quiet : {"-q", "--quiet"}) {
        SCOPED_TRACE(quiet);
        const ProgramResult result = run_with({quiet});
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_EQ(result.standard_error, "");
        EXPECT_TRUE(std::regex_match(
            result.standard_output,
            std::regex(kTimeStamp + "wrote BRSCORES\\.ANS \\(" + file_size(league, "BRSCORES.ANS") +
                       " bytes\\), BRSCORES\\.TXT \\(" + file_size(league, "BRSCORES.TXT") + " bytes\\)\n")))
            << result.standard_output;
    }
    std::filesystem::remove(league.file("BBS.CFG"));
    const ProgramResult result = run_with({"-q"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't open BBS.CFG: No such file or directory\n");
    EXPECT_TRUE(std::regex_match(result.standard_output,
                                 std::regex(kTimeStamp + "stopped: Can't open BBS\\.CFG: No such file or directory\n")))
        << result.standard_output;
}

TEST_F(CronLogTest, TheDumpShowsLitMarksFilledAndUnlitMarksHollow) {
    const struct {
        const char* settings;
        const char* marks;  // rows 7-13: bulletin, ANSI, TEXT, index, real name, score, defaults
    } cases[] = {
        {"QuivenAnsi \"A.ANS\"\r\nQuivenText \"B.TXT\"\r\nQuivenBulletin TRUE\r\n", "■■■■□□□"},
        {"QuivenAnsi FALSE\r\nQuivenText \"B.TXT\"\r\nQuivenScore TRUE\r\nQuivenIndex FALSE\r\n", "□□■□□■□"},
        {nullptr, "□■□□□□■"},  // no RESOURCE.DAT: defaults
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marks);
        if (c.settings) {
            league.write("RESOURCE.DAT", c.settings);
        } else {
            std::filesystem::remove(league.file("RESOURCE.DAT"));
        }
        const ProgramResult result = run();
        ASSERT_EQ(result.exit_status, 0) << result.standard_error;
        const std::vector<std::string> lines = split_lines(result.standard_output);
        ASSERT_EQ(lines.size(), 26u);
        std::string seen;
        for (int row = 7; row <= 13; ++row) {
            // "│ ■ Label │░░░░": the mark follows the panel's left edge; both marks are 3 bytes.
            const std::string& line = lines[row - 1];
            const std::size_t edge = line.rfind("│ ");
            ASSERT_NE(edge, std::string::npos) << line;
            seen += line.substr(edge + std::string("│ ").size(), 3);
        }
        EXPECT_EQ(seen, c.marks);
    }
}

// Cron's `>> quiven.log 2>&1` makes standard output and standard error one file: each night
// adds one dated line to it, also when the night fails or a signal ends it.
TEST(SharedCronLogTest, EachNightAddsOneDatedLine) {
    const struct {
        const char* what;
        bool without_identity;    // BBS.CFG removed
        bool slowed_and_stopped;  // SIGTERM once the run writes its first bulletin
        const char* line;         // the night's line after the time stamp, a regular expression
    } cases[] = {
        {"a good night", false, false,
         "quiven: wrote BRSCORES\\.ANS \\(\\d+ bytes\\), BRSCORES\\.TXT \\(\\d+ bytes\\)"},
        {"a failed night", true, false, "quiven: stopped: Can't open BBS\\.CFG: No such file or directory"},
        {"a night ended by a signal", false, true,
         "quiven: stopped by SIGTERM; bulletins not yet replaced keep their previous contents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory league;
        testing::set_up_sample_league(league);
        if (c.slowed_and_stopped) testing::slow_down(league);
        if (c.without_identity) std::filesystem::remove(league.file("BBS.CFG"));
        const std::string earlier = "2025-03-14 04:30:01 quiven: wrote BRSCORES.ANS (81234 bytes)\n";
        league.write("quiven.log", earlier);
        const int log = open(league.file("quiven.log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(log, 0);
        testing::RunArrangements arrangements;
        arrangements.arguments = {"-q"};
        arrangements.in_child = [log] {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        };
        bool signalled = !c.slowed_and_stopped;
        if (c.slowed_and_stopped) {
            arrangements.while_running = [&](int program) {
                signalled = testing::wait_for_temporary_bulletin(league) && kill(program, SIGTERM) == 0;
            };
        }
        testing::run_program_arranged(testing::quiven_binary(), league.path(), arrangements);
        close(log);
        ASSERT_TRUE(signalled);
        const std::string logged = league.read("quiven.log");
        ASSERT_EQ(logged.rfind(earlier, 0), 0u) << logged;
        const std::string night = logged.substr(earlier.size());
        EXPECT_TRUE(
            std::regex_match(night, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )" + std::string(c.line) + "\n")))
            << night;
    }
}

}  // namespace
}  // namespace quiven

namespace quiven {
namespace {

// A log that takes no byte (every write returns 0) is a failed write to the error line's
// writer as to every other: the run ends instead of trying for ever.
TEST(StandardErrorTest, AWriteThatTakesNoByteEndsTheRun) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    ScratchDirectory empty;  // no input at all: the run stops at once with its error line
    testing::RunArrangements arrangements;
    // strace kills the program it started when it is killed itself.
    arrangements.arguments = {"-s",
                              "KILL",
                              "30",
                              "strace",
                              "-f",
                              "-qq",
                              "-o",
                              "/dev/null",
                              "-e",
                              "trace=write",
                              "-e",
                              "inject=write:retval=0",
                              testing::quiven_binary(),
                              "-q"};
    arrangements.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    const ProgramResult result = testing::run_program_arranged("/usr/bin/timeout", empty.path(), arrangements);
    if (result.exit_status != 0 && testing::contains(result.standard_error, "PTRACE")) {
        GTEST_SKIP() << "this machine does not let strace trace: " << result.standard_error;
    }
    EXPECT_EQ(result.exit_status, 1) << "137: the run had to be killed";
}

}  // namespace
}  // namespace quiven
