// Faults while the built program takes its inputs in, end to end in a real directory: reads
// that fail or would wait, settings the running user may not read, an input that never ends,
// an input cut while the run goes on, and a bulletin write that takes no byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/dos_file.h"
#include "testing/league_fixture.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::entries_of;
using quiven::testing::kOldAnsi;
using quiven::testing::kOldText;
using quiven::testing::ProgramResult;
using quiven::testing::quiven_binary;
using quiven::testing::run_program;
using quiven::testing::ScratchDirectory;
using quiven::testing::set_up_sample_league;

constexpr const char* kErrorBox = "<*> Quiven has encountered the following error <*>";

// A run that stopped before it replaced a bulletin: the message on standard error and in the
// error box, yesterday's bulletins and nothing new in the directory.
void expect_written_nothing_and_stopped(const ScratchDirectory& league, const std::set<std::string>& before,
                                        const ProgramResult& result, const std::string& message) {
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    EXPECT_EQ(result.standard_error, "quiven: " + message + "\n");
    const std::string shown = message.substr(0, message.find(':'));
    EXPECT_TRUE(contains(result.standard_output, shown)) << result.standard_output;
    EXPECT_TRUE(contains(result.standard_output, kErrorBox));
    EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
    EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    EXPECT_EQ(entries_of(league.path()), before);
}

struct ReadFault {
    const char* name;
    const char* input;  // as the run opens it
    int failing_read;   // of that input's low-level reads
    int error_number;
    bool full_league;  // 255 nodes: the node list takes several reads
};

class InputReadFaultTest : public ::testing::TestWithParam<ReadFault> {};

TEST_P(InputReadFaultTest, IsCantReadAndTouchesNoBulletin) {
    const ReadFault& row = GetParam();
    ScratchDirectory league;
    set_up_sample_league(league);
    if (row.full_league) {
        testing::League full = testing::full_league();
        full.host.network_address = "1:261/1000";
        testing::write_league(league.path(), full);
        // The fault comes after whole chunks of nodes were read: without it the run would go
        // on with the nodes read so far.
        ASSERT_GT(std::filesystem::file_size(league.file("BRNODES.DAT")), row.failing_read * kInputChunkSize);
    }
    const std::set<std::string> before = entries_of(league.path());
    const std::string fault =
        std::string(row.input) + ":" + std::to_string(row.failing_read) + ":" + std::to_string(row.error_number);
    const ProgramResult result =
        run_program(testing::fault_injection_binary(), league.path(), {"QUIVEN_INPUT_FAULT=" + fault});
    expect_written_nothing_and_stopped(league, before, result,
                                       std::string("Can't read ") + row.input + ": " + std::strerror(row.error_number));
}

INSTANTIATE_TEST_SUITE_P(Inputs, InputReadFaultTest,
                         ::testing::Values(ReadFault{"NodeListAtOnce", "BRNODES.DAT", 1, EIO, false},
                                           ReadFault{"NodeListAfterSomeNodes", "BRNODES.DAT", 3, EIO, true},
                                           ReadFault{"PlanetFile", "DATA\\PLANET.BRE", 1, EIO, false},
                                           // A read that would wait is an error, not a pause of the run.
                                           ReadFault{"PlanetFileWouldWait", "DATA\\PLANET.BRE", 1, EAGAIN, true},
                                           ReadFault{"BbsCfg", "BBS.CFG", 1, EIO, false},
                                           // Existing settings that cannot be read would quietly be the defaults.
                                           ReadFault{"Settings", "RESOURCE.DAT", 1, EIO, false}),
                         [](const ::testing::TestParamInfo<ReadFault>& info) { return std::string(info.param.name); });

// The system's own read failing, beneath every seam of the run: EIO once 8 KB of the planet
// file have been read is "Can't read", never a planet file that ends there.
TEST(SystemReadFaultTest, EioPartWayThroughThePlanetFileIsCantRead) {
    ScratchDirectory league;
    set_up_sample_league(league);
    testing::League full = testing::full_league();
    full.host.network_address = "1:261/1000";
    testing::write_league(league.path(), full);
    constexpr std::uintmax_t kReadBeforeFault = 8192;
    ASSERT_GT(std::filesystem::file_size(league.file("DATA/PLANET.BRE")), kReadBeforeFault);
    const std::set<std::string> before = entries_of(league.path());
    const ProgramResult result = run_program(
        testing::fault_injection_binary(), league.path(),
        {"QUIVEN_SYSTEM_READ_FAULT=DATA/PLANET.BRE:" + std::to_string(kReadBeforeFault) + ":" + std::to_string(EIO)});
    expect_written_nothing_and_stopped(league, before, result,
                                       std::string("Can't read DATA\\PLANET.BRE: ") + std::strerror(EIO));
}

// Mode 000 as a user other than root (root reads it anyway): settings that exist but cannot
// be opened are "Can't read", a required input that cannot be opened "Can't open" as ever.
TEST(UnreadableInputTest, SettingsAreCantReadAndARequiredInputCantOpen) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    const struct {
        const char* file;  // below the league
        const char* message;
    } cases[] = {
        {"RESOURCE.DAT", "Can't read RESOURCE.DAT"},
        {"BRNODES.DAT", "Can't open BRNODES.DAT"},
        {"DATA/PLANET.BRE", "Can't open DATA\\PLANET.BRE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDirectory league;
        set_up_sample_league(league);
        chmod(league.path().c_str(), 0755);
        ASSERT_EQ(chmod(league.file(c.file).c_str(), 0), 0);
        const std::set<std::string> before = entries_of(league.path());
        const ProgramResult result =
            testing::run_program_as_user(quiven_binary(), league.path(), testing::kNobodyId, testing::kNobodyId);
        expect_written_nothing_and_stopped(league, before, result,
                                           std::string(c.message) + ": " + std::strerror(EACCES));
    }
}

// A link to a kernel log, a pseudo file that never ends and waits for more, is read no
// further than its size at open, which is 0: an empty input.
TEST(EndlessInputTest, ALinkToAKernelLogIsReadAsEmptyAndTheRunEnds) {
    constexpr const char* kKernelLog = "/proc/kmsg";
    const int probe = open(kKernelLog, O_RDONLY | O_NONBLOCK);
    if (probe < 0) GTEST_SKIP() << kKernelLog << " cannot be opened here: " << std::strerror(errno);
    close(probe);
    const struct {
        const char* file;
        const char* screen_shows;
        const char* written;  // the bulletin a complete run leaves
    } cases[] = {
        {"BRNODES.DAT", "Total Nodes       :   0", "BRSCORES.ANS"},
        // Empty settings: the defaults, without the "Defaults" mark.
        {"RESOURCE.DAT", "run complete...", "QUIVEN.ANS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ScratchDirectory league;
        set_up_sample_league(league);
        std::filesystem::remove(league.file(c.file));
        std::filesystem::create_symlink(kKernelLog, league.file(c.file));
        const ProgramResult result = testing::run_program_for_at_most(quiven_binary(), league.path(), 30);
        EXPECT_EQ(result.signal, 0) << "the run did not end by itself";
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_TRUE(contains(result.standard_output, c.screen_shows)) << result.standard_output;
        EXPECT_NE(league.read(c.written), kOldAnsi);
    }
}

// The planet file cut to nothing once the run has read its inputs, stopped before it creates
// its first file: both bulletins and the web page are the ones an undisturbed run writes, from
// one reading.
TEST(CutInputTest, EveryOutputComesFromTheFileAsTheRunBeganWithIt) {
    testing::League small;
    small.nodes = {{1, "Harbor Lights", "1:261/1000", "Salem", "MA", "x"},
                   {2, "Quiet Cove", "1:261/2000", "Dover", "DE", "x"}};
    small.planets[1].year = 2026;
    small.planets[1].month = 12;
    small.planets[1].day = 20;
    small.planets[1].slots[0] = {"Borealis", 5000, 40, 800000, -1};
    // Data but no empires.
    small.planets[2] = small.planets[1];
    small.planets[2].slots[0] = {};
    small.has_resource_dat = true;
    small.resource_lines = {"QuivenAnsi \"BRSCORES.ANS\"", "QuivenText \"BRSCORES.TXT\"", "QuivenBulletin TRUE",
                            "QuivenHtml \"BRSCORES.HTM\""};

    ScratchDirectory undisturbed;
    testing::write_league(undisturbed.path(), small);
    ASSERT_EQ(run_program(quiven_binary(), undisturbed.path()).exit_status, 0);

    ScratchDirectory league;
    testing::write_league(league.path(), small);
    testing::RunArrangements arrangements;
    arrangements.time_limit_seconds = 60;
    arrangements.environment = {"QUIVEN_FAULT=stop:before-create"};
    bool stopped = false;
    arrangements.while_running = [&](int pid) {
        stopped = testing::wait_until_stopped(pid);
        std::filesystem::resize_file(league.file("DATA/PLANET.BRE"), 0);
        kill(pid, SIGCONT);
    };
    const ProgramResult result =
        testing::run_program_arranged(testing::fault_injection_binary(), league.path(), arrangements);
    ASSERT_TRUE(stopped) << "the run did not stop before its first file";
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    ASSERT_EQ(std::filesystem::file_size(league.file("DATA/PLANET.BRE")), 0u) << "the file was not cut";
    for (const char* name : {"BRSCORES.ANS", "BRSCORES.TXT", "BRSCORES.HTM"}) {
        EXPECT_TRUE(league.read(name) == undisturbed.read(name)) << name << " is not the undisturbed run's";
    }
    EXPECT_TRUE(contains(league.read("BRSCORES.TXT"), "Borealis"));
}

// The installed strace, or "" when there is none that may trace here.
std::string usable_strace() {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= directories.size();) {
        std::size_t end = directories.find(':', start);
        if (end == std::string::npos) end = directories.size();
        const std::string candidate = directories.substr(start, end - start) + "/strace";
        if (access(candidate.c_str(), X_OK) == 0) {
            testing::RunArrangements probe;
            probe.arguments = {"-o", "/dev/null", "/bin/true"};
            probe.time_limit_seconds = 30;
            return testing::run_program_arranged(candidate, "/", probe).exit_status == 0 ? candidate : "";
        }
        start = end + 1;
    }
    return "";
}

// A write that takes no byte and gives no reason (strace makes the run's first write do so:
// nothing is written before the first bulletin's first buffer, the screen comes at the end)
// ends the run as a failed write does; trying it again could go on for ever.
TEST(ZeroWriteTest, IsCantWriteAndKeepsYesterdaysBulletin) {
    const std::string strace = usable_strace();
    if (strace.empty()) GTEST_SKIP() << "strace is not installed or may not trace here";
    ScratchDirectory league;
    set_up_sample_league(league);
    const std::set<std::string> before = entries_of(league.path());
    // The leak checker of a sanitizer build cannot work under a tracer.
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    const std::string without_leak_check =
        "ASAN_OPTIONS=" + std::string(sanitizer_options ? sanitizer_options : "") + ":detect_leaks=0";
    testing::RunArrangements arrangements;
    arrangements.arguments = {"-o",           "/dev/null",   "-E", without_leak_check,
                              "-e",           "trace=write", "-e", "inject=write:retval=0:when=1",
                              quiven_binary()};
    arrangements.time_limit_seconds = 60;
    const ProgramResult result = testing::run_program_arranged(strace, league.path(), arrangements);
    expect_written_nothing_and_stopped(league, before, result,
                                       std::string("Can't write BRSCORES.ANS: ") + std::strerror(EIO));
}

}  // namespace
}  // namespace quiven
