// Faults while the built program replaces yesterday's bulletins, end to end in a real
// directory: failing writes and closes, paths that cannot take a bulletin, interrupting
// signals, and callers reading the bulletin while runs replace it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/league_fixture.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/tmux_session.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::entries_of;
using quiven::testing::kOldAnsi;
using quiven::testing::kOldText;
using quiven::testing::set_up_sample_league;
using quiven::testing::slow_down;
using quiven::testing::wait_for_temporary_bulletin;

using quiven::testing::contains;
using quiven::testing::copy_tree;
using quiven::testing::fault_injection_binary;
using quiven::testing::ProgramResult;
using quiven::testing::quiven_binary;
using quiven::testing::run_program;
using quiven::testing::ScratchDirectory;
using quiven::testing::source_directory;
using quiven::testing::TmuxSession;

// The sample league's settings over all 255 nodes, so that each bulletin takes many writes.
void set_up_full_league(const ScratchDirectory& league) {
    set_up_sample_league(league);
    testing::League full = testing::full_league();
    full.host.network_address = "1:261/1000";
    testing::write_league(league.path(), full);
}

ProgramResult run_with_fault(const ScratchDirectory& league, const std::string& fault) {
    return run_program(fault_injection_binary(), league.path(), {"QUIVEN_FAULT=" + fault});
}

// What a run without faults writes for the full league.
struct CleanRun {
    std::string ansi;
    std::string text;
    int writes = 0;  // low-level bulletin writes the run makes
};

const CleanRun& clean_full_league_run() {
    static const CleanRun run = [] {
        CleanRun clean;
        ScratchDirectory league;
        set_up_full_league(league);
        EXPECT_EQ(run_program(quiven_binary(), league.path()).exit_status, 0);
        clean.ansi = league.read("BRSCORES.ANS");
        clean.text = league.read("BRSCORES.TXT");
        // A fault at write n ends the run exactly when the run makes n writes or more.
        const auto fails_at = [](int n) {
            ScratchDirectory probe;
            set_up_full_league(probe);
            return run_with_fault(probe, "write:" + std::to_string(n)).exit_status == 1;
        };
        int high = 1;
        while (fails_at(high)) high *= 2;
        int low = high / 2;  // fails at low (or low is 0), succeeds at high
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            (fails_at(middle) ? low : high) = middle;
        }
        clean.writes = low;
        return clean;
    }();
    return run;
}

struct WriteFault {
    const char* name;
    const char* fault;    // QUIVEN_FAULT, with "N" standing for the chosen write
    double position;      // the write's place among all writes: 0 the first, 1 the last
    const char* failing;  // the bulletin named in the error box, or "" for either
};

class BulletinWriteFaultTest : public ::testing::TestWithParam<WriteFault> {};

TEST_P(BulletinWriteFaultTest, KeepsYesterdaysBulletinAndLeavesNoTemporaryFile) {
    const WriteFault& row = GetParam();
    const CleanRun& clean = clean_full_league_run();
    ASSERT_GE(clean.writes, 3) << "the first, a middle and the last write must be three writes";
    const int write = 1 + static_cast<int>(row.position * (clean.writes - 1) + 0.5);
    std::string fault = row.fault;
    if (const std::size_t n = fault.find('N'); n != std::string::npos) fault.replace(n, 1, std::to_string(write));

    ScratchDirectory league;
    set_up_full_league(league);
    const std::set<std::string> before = entries_of(league.path());
    const ProgramResult result = run_with_fault(league, fault);

    EXPECT_EQ(result.exit_status, 1) << fault;
    // The armed write fails with ENOSPC, the armed close with EIO.
    const std::string reason = std::strerror(std::string(fault).find("write") != std::string::npos ? ENOSPC : EIO);
    const bool ansi_failed = result.standard_error == "quiven: Can't write BRSCORES.ANS: " + reason + "\n";
    const bool text_failed = result.standard_error == "quiven: Can't write BRSCORES.TXT: " + reason + "\n";
    ASSERT_TRUE(ansi_failed || text_failed) << fault << ": " << result.standard_error;
    if (row.failing[0] != '\0') {
        EXPECT_EQ(result.standard_error, std::string("quiven: Can't write ") + row.failing + ": " + reason + "\n");
    }
    EXPECT_TRUE(contains(result.standard_output, "Can't write BRSCORES.")) << result.standard_output;
    EXPECT_TRUE(contains(result.standard_output, "<*> Quiven has encountered the following error <*>"));

    // The failing bulletin is yesterday's; the ANSI pass, once through, left a complete one.
    if (ansi_failed) {
        EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
        EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    } else {
        EXPECT_TRUE(league.read("BRSCORES.ANS") == clean.ansi) << "the ANSI bulletin is not the complete new one";
        EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    }
    EXPECT_EQ(entries_of(league.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, BulletinWriteFaultTest,
                         ::testing::Values(WriteFault{"FirstWrite", "write:N", 0.0, "BRSCORES.ANS"},
                                           WriteFault{"MiddleWrite", "write:N", 0.5, ""},
                                           WriteFault{"LastWrite", "write:N", 1.0, "BRSCORES.TXT"},
                                           WriteFault{"Close", "close", 0.0, "BRSCORES.ANS"}),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

TEST(BulletinWriteFaultTest, AFaultPastTheLastWriteCompletesTheRun) {
    const CleanRun& clean = clean_full_league_run();
    ScratchDirectory league;
    set_up_full_league(league);
    const ProgramResult result = run_with_fault(league, "write:" + std::to_string(clean.writes + 1));
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_TRUE(league.read("BRSCORES.ANS") == clean.ansi);
    EXPECT_TRUE(league.read("BRSCORES.TXT") == clean.text);
}

// A failing write anywhere in the web page's pass keeps yesterday's page; the bulletins, done
// by then, are the complete new ones.
TEST(BulletinWriteFaultTest, AFailingPageWriteKeepsYesterdaysPage) {
    const CleanRun& clean = clean_full_league_run();
    const std::string old_page = "<p>Yesterday's page</p>\n";
    const auto set_up_league_with_page = [&](const ScratchDirectory& league) {
        set_up_full_league(league);
        league.write("RESOURCE.DAT", league.read("RESOURCE.DAT") + "QuivenHtml \"SCORES.HTM\"\r\n");
        league.write("SCORES.HTM", old_page);
    };
    ScratchDirectory complete;
    set_up_league_with_page(complete);
    ASSERT_EQ(run_program(quiven_binary(), complete.path()).exit_status, 0);
    const std::string page = complete.read("SCORES.HTM");
    ASSERT_GT(page.size(), 2 * 1024 * 1024u) << "the page takes more than one write";

    // The bulletins' writes come first; every write after them is the page's.
    int page_writes = 0;
    for (int write = clean.writes + 1;; ++write) {
        ScratchDirectory league;
        set_up_league_with_page(league);
        const std::set<std::string> before = entries_of(league.path());
        const ProgramResult result = run_with_fault(league, "write:" + std::to_string(write));
        if (result.exit_status == 0) {
            EXPECT_TRUE(league.read("SCORES.HTM") == page) << "a fault past the last write changes nothing";
            break;
        }
        ++page_writes;
        SCOPED_TRACE("write " + std::to_string(write));
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error, "quiven: Can't write SCORES.HTM: No space left on device\n");
        EXPECT_TRUE(contains(result.standard_output, "Can't write SCORES.HTM")) << result.standard_output;
        EXPECT_EQ(league.read("SCORES.HTM"), old_page);
        EXPECT_TRUE(league.read("BRSCORES.ANS") == clean.ansi);
        EXPECT_TRUE(league.read("BRSCORES.TXT") == clean.text);
        EXPECT_EQ(entries_of(league.path()), before);
        ASSERT_LT(page_writes, 64) << "the page pass should take a few writes";
    }
    EXPECT_GE(page_writes, 2);
}

// Paths that cannot take a bulletin: the run stops before writing anything, yesterday's
// bulletins stay and nothing is left behind.
struct UnusablePath {
    const char* name;
    const char* ansi_setting;  // QuivenAnsi's value in RESOURCE.DAT
    const char* message;
    int error_number;  // the reason standard error gives
};

class UnusableBulletinPathTest : public ::testing::TestWithParam<UnusablePath> {};

TEST_P(UnusableBulletinPathTest, StopsWithCantOpen) {
    ScratchDirectory league;
    set_up_sample_league(league);
    league.write("RESOURCE.DAT",
                 std::string("QuivenAnsi ") + GetParam().ansi_setting + "\r\nQuivenText \"BRSCORES.TXT\"\r\n");
    mkdir(league.file("SCORES").c_str(), 0755);
    const std::set<std::string> before = entries_of(league.path());
    const ProgramResult result = run_program(quiven_binary(), league.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error,
              "quiven: " + std::string(GetParam().message) + ": " + std::strerror(GetParam().error_number) + "\n");
    EXPECT_TRUE(contains(result.standard_output, GetParam().message));
    EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
    EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    EXPECT_EQ(entries_of(league.path()), before);
    EXPECT_TRUE(std::filesystem::is_empty(league.file("SCORES")));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnusableBulletinPathTest,
                         ::testing::Values(UnusablePath{"ADirectory", "\"SCORES\"", "Can't open SCORES", EISDIR},
                                           UnusablePath{"AMissingParent", "\"NOWHERE\\BRSCORES.ANS\"",
                                                        "Can't open NOWHERE\\BRSCORES.ANS", ENOENT}),
                         [](const ::testing::TestParamInfo<UnusablePath>& info) {
                             return std::string(info.param.name);
                         });

// Root may write anywhere, so the run drops to nobody; anyone else meets a read-only directory.
TEST(UnwritableBulletinDirectoryTest, StopsWithCantOpenAndKeepsYesterdaysBulletin) {
    ScratchDirectory league;
    set_up_sample_league(league);
    // Yesterday's bulletins are writable by anyone; only the directory refuses new files.
    chmod(league.file("BRSCORES.ANS").c_str(), 0666);
    chmod(league.file("BRSCORES.TXT").c_str(), 0666);
    const std::set<std::string> before = entries_of(league.path());
    ProgramResult result;
    if (geteuid() == 0) {
        chmod(league.path().c_str(), 0755);
        result = testing::run_program_as_user(quiven_binary(), league.path(), testing::kNobodyId, testing::kNobodyId);
    } else {
        chmod(league.path().c_str(), 0555);
        result = run_program(quiven_binary(), league.path());
        chmod(league.path().c_str(), 0755);
    }
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    EXPECT_EQ(result.standard_error, "quiven: Can't open BRSCORES.ANS: " + std::string(std::strerror(EACCES)) + "\n");
    EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
    EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    EXPECT_EQ(entries_of(league.path()), before);
}

class InterruptedRunTest : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedRunTest, GivesTheTerminalBackAndKeepsYesterdaysBulletin) {
    if (!testing::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const int signal_number = GetParam();
    ScratchDirectory league;
    set_up_sample_league(league);
    slow_down(league);
    const std::set<std::string> before = entries_of(league.path());
    // After the run the shell prints a mark in whatever colours the terminal was left with.
    TmuxSession terminal(league.path(), quiven_binary() + "; s=$?; printf '\\r\\nAFTER'; (exit $s)");
    const int program = terminal.program_pid();
    ASSERT_GT(program, 0);
    // Signalled once it is inside the first slowed report, with the ANSI bulletin half written.
    ASSERT_TRUE(wait_for_temporary_bulletin(league)) << "the run should be writing the ANSI bulletin";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(kill(program, signal_number), 0);
    ASSERT_TRUE(terminal.wait_for_exit(10000));
    EXPECT_EQ(terminal.exit_status(), 128 + signal_number);

    int column = 0, row = 0;
    bool visible = false;
    terminal.cursor(column, row, visible);
    EXPECT_TRUE(visible);
    const std::string coloured = terminal.capture(true);
    const std::size_t mark = coloured.find("AFTER");
    ASSERT_NE(mark, std::string::npos) << coloured;
    // The mark's line carries no colour or attribute: nothing but a reset may precede it.
    const std::size_t line_start = coloured.rfind('\n', mark) + 1;
    std::string before_mark = coloured.substr(line_start, mark - line_start);
    for (const char* reset : {"\x1b[0m", "\x1b[m", "\x1b[39m", "\x1b[49m", "\x1b[39;49m"}) {
        for (std::size_t at; (at = before_mark.find(reset)) != std::string::npos;)
            before_mark.erase(at, std::string(reset).size());
    }
    EXPECT_EQ(before_mark.find('\x1b'), std::string::npos) << "colours left set before the mark: " << before_mark;

    EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
    EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    EXPECT_EQ(entries_of(league.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRunTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

// A caller's bulletin viewer opens the file at any moment: it finds one whole bulletin,
// yesterday's or a new one, never a part.
TEST(BulletinReaderTest, ReadsAWholeBulletinWhileRunsReplaceIt) {
    const std::string net_per_region = "QuivenAnsi \"BRSCORES.ANS\"\r\nQuivenBulletin TRUE\r\n";
    const std::string score = net_per_region + "QuivenScore TRUE\r\n";
    std::set<std::string> whole;
    whole.insert(kOldAnsi);
    for (const std::string& settings : {net_per_region, score}) {
        ScratchDirectory reference;
        set_up_full_league(reference);
        reference.write("RESOURCE.DAT", settings);
        ASSERT_EQ(run_program(quiven_binary(), reference.path()).exit_status, 0);
        whole.insert(reference.read("BRSCORES.ANS"));
    }
    ASSERT_EQ(whole.size(), 3u);

    ScratchDirectory league;
    set_up_full_league(league);
    std::atomic<bool> running{true};
    std::atomic<long> reads{0}, torn{0}, missing{0};
    std::thread reader([&] {
        while (running) {
            std::ifstream in(league.file("BRSCORES.ANS"), std::ios::binary);
            if (!in) {
                ++missing;
                continue;
            }
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++reads;
            if (whole.count(bytes) == 0) ++torn;
        }
    });
    for (int run = 0; run < 6; ++run) {
        league.write("RESOURCE.DAT", run % 2 == 0 ? score : net_per_region);
        EXPECT_EQ(run_program(quiven_binary(), league.path()).exit_status, 0);
    }
    running = false;
    reader.join();
    EXPECT_GT(reads.load(), 6);
    EXPECT_EQ(torn.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(whole.count(league.read("BRSCORES.ANS")), 1u);
}

}  // namespace
}  // namespace quiven
