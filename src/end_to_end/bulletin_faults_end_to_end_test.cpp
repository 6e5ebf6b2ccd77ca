// Faults while the built program replaces yesterday's bulletins, end to end in a real
// directory: failing writes, closes and flushes to disk, and their order, paths that cannot
// take a bulletin or cannot be listed, runs killed outright and their leftovers, and callers
// reading the bulletin while runs replace it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/output_file.h"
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
    // The page shows the run's time: every run here is made at one, so that a run across a
    // minute's turn writes the same page.
    const std::string time_of_day = "QUIVEN_TIME=21:30:00";
    ScratchDirectory complete;
    set_up_league_with_page(complete);
    ASSERT_EQ(run_program(fault_injection_binary(), complete.path(), {time_of_day}).exit_status, 0);
    const std::string page = complete.read("SCORES.HTM");
    ASSERT_GT(page.size(), kOutputBufferSize) << "the page takes more than one write";

    // The bulletins' writes come first; every write after them is the page's.
    int page_writes = 0;
    for (int write = clean.writes + 1;; ++write) {
        ScratchDirectory league;
        set_up_league_with_page(league);
        const std::set<std::string> before = entries_of(league.path());
        const ProgramResult result = run_program(fault_injection_binary(), league.path(),
                                                 {time_of_day, "QUIVEN_FAULT=write:" + std::to_string(write)});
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

// The flush to disk fails: of the temporary file, which then never replaces yesterday's
// bulletin; or of the directory after the rename, when the new bulletin is already in place
// and the log line says so.
TEST(BulletinFlushFaultTest, StopsWithCantWriteAndTheLogLineTellsWhatIsInPlace) {
    ScratchDirectory reference;
    set_up_sample_league(reference);
    ASSERT_EQ(run_program(quiven_binary(), reference.path()).exit_status, 0);
    const std::string new_ansi = reference.read("BRSCORES.ANS");
    const struct {
        const char* fault;
        bool new_ansi_in_place;
    } cases[] = {{"fsync", false}, {"directory-fsync", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ScratchDirectory league;
        set_up_sample_league(league);
        const std::set<std::string> before = entries_of(league.path());
        const ProgramResult result = run_with_fault(league, c.fault);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error, "quiven: Can't write BRSCORES.ANS: " + std::string(std::strerror(EIO)) + "\n");
        EXPECT_TRUE(contains(result.standard_output, "Can't write BRSCORES.ANS")) << result.standard_output;
        EXPECT_TRUE(league.read("BRSCORES.ANS") == (c.new_ansi_in_place ? new_ansi : kOldAnsi));
        EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText) << "the run stopped at the ANSI bulletin";
        EXPECT_EQ(entries_of(league.path()), before);
        const std::vector<std::string> lines = testing::split_lines(result.standard_output);
        ASSERT_FALSE(lines.empty());
        const std::string stopped = "quiven: stopped: Can't write BRSCORES.ANS: " + std::string(std::strerror(EIO));
        const std::string in_place = "; wrote BRSCORES.ANS (" + std::to_string(new_ansi.size()) + " bytes)";
        EXPECT_TRUE(contains(lines.back(), c.new_ansi_in_place ? stopped + in_place : stopped)) << lines.back();
        if (!c.new_ansi_in_place) {
            EXPECT_FALSE(contains(lines.back(), "wrote")) << lines.back();
        }
    }
}

// A lock another program holds on the game's directory is waited for once in a run, not once
// for each file written there: the run's pauses, seen in its own system calls, are one wait's.
TEST(DirectoryLockTest, AForeignLockCostsOneWaitARun) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    ScratchDirectory league;
    set_up_sample_league(league);
    league.write("RESOURCE.DAT", "QuivenText TRUE\r\nQuivenHtml TRUE\r\nQuivenJson TRUE\r\n");
    const int held = open(league.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ScratchDirectory trace_directory;
    const std::string trace = trace_directory.file("trace");
    testing::RunArrangements arrangements;
    arrangements.arguments = {"-f", "-qq", "-e", "trace=nanosleep,clock_nanosleep", "-o", trace, quiven_binary(), "-q"};
    arrangements.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    const ProgramResult result = testing::run_program_arranged("/usr/bin/strace", league.path(), arrangements);
    close(held);
    if (result.exit_status != 0 && contains(result.standard_error, "PTRACE")) {
        GTEST_SKIP() << "this machine does not let strace trace: " << result.standard_error;
    }
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_TRUE(league.exists("BRSCORES.TXT") && league.exists("QUIVEN.HTM") && league.exists("QUIVEN.JSON"));
    std::ifstream in(trace);
    int pauses = 0;
    for (std::string line; std::getline(in, line);) pauses += contains(line, "nanosleep(") ? 1 : 0;
    // One wait is 99 pauses of 10 ms; a wait for each of the eight creations and closings, 792.
    EXPECT_GT(pauses, 0) << "the lock was waited for";
    EXPECT_LT(pauses, 150) << "the lock was waited for more than once";
}

// The order that makes a bulletin survive a power cut, seen in the run's own system calls:
// the temporary file reaches the disk, then it is renamed over the target, then the directory
// holding the new name reaches the disk.
TEST(BulletinFlushOrderTest, FileThenRenameThenDirectory) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    ScratchDirectory league;
    set_up_sample_league(league);
    ScratchDirectory trace_directory;
    const std::string trace = trace_directory.file("trace");
    testing::RunArrangements arrangements;
    arrangements.arguments = {"-f", "-qq",         "-y", "-e",  "trace=fsync,fdatasync,rename,renameat,renameat2",
                              "-e", "signal=none", "-o", trace, quiven_binary()};
    arrangements.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // the leak checker cannot work traced
    const ProgramResult result = testing::run_program_arranged("/usr/bin/strace", league.path(), arrangements);
    if (result.exit_status != 0 && contains(result.standard_error, "strace: ") &&
        contains(result.standard_error, "PTRACE")) {
        GTEST_SKIP() << "this machine does not let strace trace: " << result.standard_error;
    }
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    std::vector<std::string> calls;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    const std::string directory = std::filesystem::canonical(league.path()).string();
    // The first call at or after from that holds every part, or calls.size().
    const auto find = [&](std::size_t from, const std::vector<std::string>& parts) {
        for (std::size_t at = from; at < calls.size(); ++at) {
            bool all = true;
            for (const std::string& part : parts) all = all && contains(calls[at], part);
            if (all) return at;
        }
        return calls.size();
    };
    for (const std::string bulletin : {"BRSCORES.ANS", "BRSCORES.TXT"}) {
        SCOPED_TRACE(bulletin);
        const std::string temporary = "." + bulletin + ".quiven-";
        const std::size_t file_flush = find(0, {"fsync(", "<" + directory + "/" + temporary});
        const std::size_t rename = find(0, {"rename", "\"" + temporary, ", \"" + bulletin + "\")"});
        const std::size_t directory_flush = find(rename, {"fsync(", "<" + directory + ">)"});
        ASSERT_LT(file_flush, calls.size()) << "no flush of the temporary file";
        ASSERT_LT(rename, calls.size()) << "no rename";
        EXPECT_LT(file_flush, rename);
        EXPECT_LT(directory_flush, calls.size()) << "no flush of the directory after the rename";
    }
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

// Root may read and write anywhere, so a run that must meet a directory's permissions runs as
// nobody when the tests run as root, and as the tests' own user otherwise.
ProgramResult run_as_an_ordinary_user(const ScratchDirectory& league) {
    if (geteuid() != 0) return run_program(quiven_binary(), league.path());
    return testing::run_program_as_user(quiven_binary(), league.path(), testing::kNobodyId, testing::kNobodyId);
}

TEST(UnwritableBulletinDirectoryTest, StopsWithCantOpenAndKeepsYesterdaysBulletin) {
    ScratchDirectory league;
    set_up_sample_league(league);
    // Yesterday's bulletins are writable by anyone; only the directory refuses new files.
    chmod(league.file("BRSCORES.ANS").c_str(), 0666);
    chmod(league.file("BRSCORES.TXT").c_str(), 0666);
    const std::set<std::string> before = entries_of(league.path());
    chmod(league.path().c_str(), 0555);
    const ProgramResult result = run_as_an_ordinary_user(league);
    chmod(league.path().c_str(), 0755);
    EXPECT_EQ(result.exit_status, 1) << result.standard_error;
    EXPECT_EQ(result.standard_error, "quiven: Can't open BRSCORES.ANS: " + std::string(std::strerror(EACCES)) + "\n");
    EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
    EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    EXPECT_EQ(entries_of(league.path()), before);
}

// A directory the runner may enter and write but not list cannot be opened to be flushed
// after the rename: the bulletins are replaced all the same and the run completes.
TEST(UnlistableBulletinDirectoryTest, CompletesTheRun) {
    ScratchDirectory reference;
    set_up_sample_league(reference);
    ASSERT_EQ(run_program(quiven_binary(), reference.path()).exit_status, 0);
    ScratchDirectory league;
    set_up_sample_league(league);
    const std::set<std::string> before = entries_of(league.path());
    if (geteuid() == 0) {  // the run's user owns the directory and yesterday's bulletins
        for (const char* owned : {"", "/BRSCORES.ANS", "/BRSCORES.TXT"}) {
            chown((league.path() + owned).c_str(), testing::kNobodyId, testing::kNobodyId);
        }
    }
    chmod(league.path().c_str(), 0311);
    const ProgramResult result = run_as_an_ordinary_user(league);
    chmod(league.path().c_str(), 0755);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_error, "");
    EXPECT_TRUE(league.read("BRSCORES.ANS") == reference.read("BRSCORES.ANS"));
    EXPECT_TRUE(league.read("BRSCORES.TXT") == reference.read("BRSCORES.TXT"));
    EXPECT_EQ(entries_of(league.path()), before);
}

std::vector<std::string> temporary_files_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const std::string& name : entries_of(directory)) {
        if (name[0] == '.' && contains(name, ".quiven-")) names.push_back(name);
    }
    return names;
}

// A run killed outright (SIGKILL, a power cut) leaves its temporary file, which it held locked
// while it wrote it. The next run in that directory removes it, and every other one of
// Quiven's kind there that is the running user's and that no live run holds locked; nothing
// else.
TEST(LeftoverTemporaryFileTest, TheNextRunRemovesTheRunningUsersUnlockedOnes) {
    ScratchDirectory league;
    set_up_sample_league(league);
    slow_down(league);
    bool locked_while_written = false;
    testing::RunArrangements killed;
    killed.time_limit_seconds = 60;
    killed.while_running = [&](int pid) {
        if (wait_for_temporary_bulletin(league)) {
            for (const std::string& name : temporary_files_in(league.path())) {
                const int held = open(league.file(name).c_str(), O_RDONLY | O_CLOEXEC);
                locked_while_written = held >= 0 && flock(held, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
                if (held >= 0) close(held);
            }
        }
        kill(pid, SIGKILL);
    };
    const ProgramResult result = testing::run_program_arranged(quiven_binary(), league.path(), killed);
    ASSERT_EQ(result.signal, SIGKILL);
    EXPECT_TRUE(locked_while_written) << "the temporary file is locked while the run writes it";
    const std::vector<std::string> left = temporary_files_in(league.path());
    ASSERT_EQ(left.size(), 1u) << "a killed run leaves its temporary file";

    const bool root = geteuid() == 0;
    const struct {
        const char* name;  // below the league
        bool removed;
        bool locked;         // held locked by the test, as a live run would
        bool another_users;  // root only
    } others[] = {
        {".BRSCORES.TXT.quiven-Ab3dE9", true, false, false},
        {".BRSCORES.ANS.quiven-Locked", false, true, false},
        {".BRSCORES.ANS.quiven-Others", false, false, true},
        {".BRSCORES.ANS.Ab3dE9", false, false, false},  // not Quiven's kind
        {"BRSCORES.ANS.quiven-Ab3dE9", false, false, false},
        {"DATA/.PLANET.BRE.quiven-Ab3dE9", false, false, false},  // a directory the run writes nothing to
    };
    std::vector<int> locks;
    // Named as Quiven's own but no file: a FIFO would block a careless clean-up, and a link
    // would have it remove or lock what the link leads to. Both stay, and so does the victim.
    ASSERT_EQ(mkfifo(league.file(".BRSCORES.ANS.quiven-Fifo00").c_str(), 0600), 0);
    league.write("VICTIM", "precious");
    ASSERT_EQ(symlink("VICTIM", league.file(".BRSCORES.ANS.quiven-Link00").c_str()), 0);
    for (const auto& other : others) {
        if (other.another_users && !root) continue;
        league.write(other.name, "half a bulletin");
        if (other.another_users) chown(league.file(other.name).c_str(), 4321, 4321);
        if (other.locked) {
            locks.push_back(open(league.file(other.name).c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_EQ(flock(locks.back(), LOCK_EX | LOCK_NB), 0);
        }
    }
    copy_tree(source_directory() + "/examples/sample-league/BBS.CFG", league.file("BBS.CFG"));
    const ProgramResult next = run_program(quiven_binary(), league.path());
    for (const int lock : locks) close(lock);
    EXPECT_EQ(next.exit_status, 0) << next.standard_error;
    EXPECT_FALSE(league.exists(left[0])) << left[0];
    for (const auto& other : others) {
        if (other.another_users && !root) continue;
        EXPECT_EQ(league.exists(other.name), !other.removed) << other.name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(league.file(".BRSCORES.ANS.quiven-Fifo00")));
    EXPECT_TRUE(std::filesystem::is_symlink(league.file(".BRSCORES.ANS.quiven-Link00")));
    EXPECT_EQ(league.read("VICTIM"), "precious");
}

// A run's clean-up of leftovers holds the directory's lock alone, for one listing, and a run
// making or renaming its temporary file waits for it; a lock that another program holds for
// longer holds up no run.
TEST(LockedBulletinDirectoryTest, DoesNotHoldUpTheRun) {
    ScratchDirectory league;
    set_up_sample_league(league);
    league.write("RESOURCE.DAT", "QuivenAnsi \"BRSCORES.ANS\"\r\nQuivenText FALSE\r\n");
    const std::set<std::string> before = entries_of(league.path());
    const int directory = open(league.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(directory, LOCK_EX), 0);
    const ProgramResult result = testing::run_program_for_at_most(quiven_binary(), league.path(), 30);
    close(directory);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_NE(league.read("BRSCORES.ANS"), kOldAnsi);
    EXPECT_EQ(entries_of(league.path()), before);
}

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
    // At least six runs, and more while a loaded machine has let the reader in too seldom to show
    // anything (it must overlap the runs, not only read between them).
    for (int run = 0; run < 6 || (reads < 12 && run < 60); ++run) {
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
