// The league's history end to end: nights in a row stored by the built program, a second run
// on one date, the history command's columns and CSV, and every fault that must leave the
// history as the last good night left it.
#include <gtest/gtest.h>

#include <algorithm>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "history/history_test_support.h"
#include "testing/league_fixture.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::fault_injection_binary;
using quiven::testing::FixtureEmpire;
using quiven::testing::FixtureNode;
using quiven::testing::FixturePlanet;
using quiven::testing::League;
using quiven::testing::ProgramResult;
using quiven::testing::query_rows;
using quiven::testing::quiven_binary;
using quiven::testing::run_on;
using quiven::testing::run_program;
using quiven::testing::ScratchDirectory;
using quiven::testing::split_lines;

using Rows = std::vector<std::string>;

FixturePlanet planet_dated(int day, const std::vector<FixtureEmpire>& empires) {
    return testing::dated_planet(2026, 12, static_cast<std::uint16_t>(day), empires);
}

// Nodes 1, 2 and 5, node 5 without data; node 1's data is of the given day, node 2's of the 20th.
League small_league(int node_one_day, std::uint32_t borealis_net_worth,
                    const std::vector<std::string>& resource_lines = {"QuivenText TRUE", "QuivenHistory TRUE"}) {
    League league;
    league.nodes = {FixtureNode{1, "North Star", "1:261/1", "Duluth", "MN", "5551212"},
                    FixtureNode{2, "Caf\x82 Oak", "1:261/2", "Ames", "IA", "5551212"},
                    FixtureNode{5, "River Bend", "1:261/5", "Cairo", "IL", "5551212"}};
    league.planets[1] = planet_dated(node_one_day, {FixtureEmpire{"Borealis", 5000, 40, borealis_net_worth, -1},
                                                    FixtureEmpire{"=SUM(A1)", 10, 3, 900, -1}});
    league.planets[2] = planet_dated(20, {FixtureEmpire{"Smith, \"Iron\" Jones", 7000, 60, 1500000, -1}});
    league.host.network_address = "1:261/2";
    league.has_resource_dat = true;
    league.resource_lines = resource_lines;
    return league;
}

std::string last_line(const ProgramResult& result) {
    const auto lines = split_lines(result.standard_output);
    return lines.empty() ? "" : lines.back();
}

// What the history holds, night by night.
Rows nights(const ScratchDirectory& league) {
    return query_rows(league.file("QUIVEN.DB"),
                      "SELECT s.run_date, e.node, e.slot, e.name, n.net_worth, n.place FROM empire_nights n"
                      " JOIN snapshots s ON s.id = n.snapshot_id JOIN empires e ON e.id = n.empire_id"
                      " ORDER BY s.run_date, e.node, e.slot");
}

Rows integrity(const ScratchDirectory& league) {
    return query_rows(league.file("QUIVEN.DB"), "PRAGMA integrity_check");
}

const Rows kYesterday = {"2026-12-21|1|A|Borealis|800000|2", "2026-12-21|1|B|=SUM(A1)|900|3",
                         "2026-12-21|2|A|Smith, \"Iron\" Jones|1500000|1"};

// A league with yesterday's night (the 21st) in its history.
void set_up_with_yesterday(const ScratchDirectory& league) {
    write_league(league.path(), small_league(21, 800000));
    ASSERT_EQ(run_on(league, "2026-12-21").exit_status, 0);
    ASSERT_EQ(nights(league), kYesterday);
    write_league(league.path(), small_league(22, 2000000));
}

TEST(HistoryEndToEnd, NightsInARowAreStoredOncePerDateAndChangeNoBulletin) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    // A second run on the 22nd, after node 1 sent more: it replaces that night alone.
    write_league(league.path(), small_league(22, 2500000));
    const ProgramResult again = run_on(league, "2026-12-22");
    ASSERT_EQ(again.exit_status, 0) << again.standard_error;
    Rows expected = kYesterday;
    for (const char* row : {"2026-12-22|1|A|Borealis|2500000|1", "2026-12-22|1|B|=SUM(A1)|900|3",
                            "2026-12-22|2|A|Smith, \"Iron\" Jones|1500000|2"}) {
        expected.push_back(row);
    }
    EXPECT_EQ(nights(league), expected);
    EXPECT_EQ(query_rows(league.file("QUIVEN.DB"),
                         "SELECT s.run_date, n.number, b.name, b.city, n.last_data, n.stale FROM nodes n"
                         " JOIN snapshots s ON s.id = n.snapshot_id JOIN boards b ON b.id = n.board_id WHERE "
                         "s.run_date = '2026-12-22' ORDER BY n.number"),
              (Rows{"2026-12-22|1|North Star|Duluth|2026-12-22|0", "2026-12-22|2|Caf\xC3\xA9 Oak|Ames|2026-12-20|0",
                    "2026-12-22|5|River Bend|Cairo||0"}));
    // On the 23rd node 2's data of the 20th is more than two days old, as the bulletin says.
    ASSERT_EQ(run_on(league, "2026-12-23").exit_status, 0);
    EXPECT_EQ(query_rows(league.file("QUIVEN.DB"),
                         "SELECT n.stale FROM nodes n JOIN snapshots s ON s.id = n.snapshot_id"
                         " WHERE s.run_date = '2026-12-23' AND n.number = 2"),
              Rows{"1"});
    EXPECT_FALSE(league.exists("QUIVEN.DB-journal"));

    // The bulletins are the bytes of a run without the history.
    ScratchDirectory without;
    write_league(without.path(), small_league(22, 2500000, {"QuivenText TRUE"}));
    ASSERT_EQ(run_on(without, "2026-12-23").exit_status, 0);
    EXPECT_EQ(league.read("QUIVEN.ANS"), without.read("QUIVEN.ANS"));
    EXPECT_EQ(league.read("QUIVEN.TXT"), without.read("QUIVEN.TXT"));
    EXPECT_FALSE(without.exists("QUIVEN.DB"));
}

TEST(HistoryCommandEndToEnd, ShowsANodeOrAnEmpireOverTheNightsAsColumnsOrCsv) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const std::string before = league.read("QUIVEN.DB");
    struct stat was;
    ASSERT_EQ(stat(league.file("QUIVEN.DB").c_str(), &was), 0);
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        // The change is the standings': none before the first night, a sign kept under 1k.
        {{"history", "-C", league.path(), "--node", "1"},
         "Node 1, North Star of Duluth, MN\n"
         "Date        Time      Last data   Stale  Empires  Regions      Net worth          Score        Change\n"
         "2026-12-21  TIME  2026-12-21  no           2       43         800900           5010    no history\n"
         "2026-12-22  TIME  2026-12-22  no           2       43        2000900           5010       +1,200k\n"},
        // A node that never sent data is there every night, its figures none.
        {{"history", "-C", league.path(), "-n", "5"},
         "Node 5, River Bend of Cairo, IL\n"
         "Date        Time      Last data   Stale  Empires  Regions      Net worth          Score        Change\n"
         "2026-12-21  TIME  no data     no           0        0              0              0    no history\n"
         "2026-12-22  TIME  no data     no           0        0              0              0            0k\n"},
        // Names are found in any letter case, as DOS takes them.
        {{"history", "-C", league.path(), "-e", "bOREALIS"},
         "Empire Borealis\n"
         "Date        Time      Node  Slot  Place  Regions      Net worth          Score        Change\n"
         "2026-12-21  TIME     1     A      2       40         800000           5000    no history\n"
         "2026-12-22  TIME     1     A      1       40        2000000           5000       +1,200k\n"},
        {{"history", "-C", league.path(), "--csv", "--node=2"},
         "date,time,node,name,city,state,address,last_data,stale,empires,regions,net_worth,score,net_worth_change\r\n"
         "2026-12-21,TIME,2,Caf\xC3\xA9 Oak,Ames,IA,1:261/2,2026-12-20,no,1,60,1500000,7000,\r\n"
         "2026-12-22,TIME,2,Caf\xC3\xA9 Oak,Ames,IA,1:261/2,2026-12-20,no,1,60,1500000,7000,0\r\n"},
        // Quoted for a spreadsheet: a comma and quotes, and a name that would run as a formula.
        {{"history", "-C", league.path(), "--csv", "--empire", "SMITH, \"iron\" JONES"},
         "date,time,node,slot,name,regions,net_worth,score,place,net_worth_change\r\n"
         "2026-12-21,TIME,2,A,\"Smith, \"\"Iron\"\" Jones\",60,1500000,7000,1,\r\n"
         "2026-12-22,TIME,2,A,\"Smith, \"\"Iron\"\" Jones\",60,1500000,7000,2,0\r\n"},
        {{"history", "-C", league.path(), "--csv", "-e", "=sum(a1)", "-n", "1"},
         "date,time,node,slot,name,regions,net_worth,score,place,net_worth_change\r\n"
         "2026-12-21,TIME,1,B,\"'=SUM(A1)\",3,900,10,3,\r\n"
         "2026-12-22,TIME,1,B,\"'=SUM(A1)\",3,900,10,3,0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        testing::RunArrangements arrangements;
        arrangements.arguments = c.arguments;
        const ProgramResult result = testing::run_program_arranged(quiven_binary(), "/", arrangements);
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_EQ(result.standard_error, "");
        // The run's time of day is the clock's: each night's is put in its place.
        std::string output = result.standard_output;
        for (std::size_t at = output.find("2026-12-2"); at != std::string::npos;
             at = output.find("2026-12-2", at + 1)) {
            const std::size_t time = output.find_first_of(" ,", at) + (output[at + 10] == ',' ? 1 : 2);
            if (time + 8 <= output.size() && output[time + 2] == ':') output.replace(time, 8, "TIME");
        }
        EXPECT_EQ(output, c.output);
    }
    // Read, never written.
    EXPECT_EQ(league.read("QUIVEN.DB"), before);
    struct stat is;
    ASSERT_EQ(stat(league.file("QUIVEN.DB").c_str(), &is), 0);
    EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec);
    EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    EXPECT_FALSE(league.exists("QUIVEN.DB-journal"));
}

TEST(HistoryCommandEndToEnd, SaysWhyItShowsNothing) {
    ScratchDirectory keeps_none;
    write_league(keeps_none.path(), small_league(21, 800000, {"QuivenText TRUE"}));
    ScratchDirectory not_yet;
    write_league(not_yet.path(), small_league(21, 800000));
    ScratchDirectory with_yesterday;
    set_up_with_yesterday(with_yesterday);
    const struct {
        const ScratchDirectory& league;
        std::vector<std::string> arguments;
        int status;
        std::string error;
    } cases[] = {
        {keeps_none, {"history", "-n", "1"}, 1, "quiven: RESOURCE.DAT keeps no history (QuivenHistory)\n"},
        {not_yet,
         {"history", "-n", "1"},
         1,
         "quiven: Can't read QUIVEN.DB: " + std::string(std::strerror(ENOENT)) + "\n"},
        {with_yesterday, {"history", "-n", "3"}, 1, "quiven: no night of node 3 in QUIVEN.DB\n"},
        {with_yesterday, {"history", "-e", "Nobody"}, 1, "quiven: no night of the empire Nobody in QUIVEN.DB\n"},
        {with_yesterday, {"history", "-n", "256"}, 2, "quiven history: no node number: 256\n"},
        {with_yesterday,
         {"history"},
         2,
         "quiven history: a node, an empire, --list, --seasons or --backup must be given\n"},
        {with_yesterday,
         {"history", "--list", "-n", "1"},
         2,
         "quiven history: only one of a node or an empire, --list, --seasons and --backup\n"},
        {with_yesterday,
         {"history", "--csv", "--list"},
         2,
         "quiven history: --csv goes with a node, an empire or --seasons\n"},
        {with_yesterday, {"history", "-n"}, 2, "quiven history: a value must follow -n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        testing::RunArrangements arrangements;
        arrangements.arguments = c.arguments;
        const ProgramResult result = testing::run_program_arranged(quiven_binary(), c.league.path(), arrangements);
        EXPECT_EQ(result.exit_status, c.status);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(split_lines(result.standard_error).front() + "\n", c.error);
    }
    EXPECT_FALSE(not_yet.exists("QUIVEN.DB")) << "reading makes no history";
}

// Yesterday's night is there, whole, and tonight's is not.
void expect_yesterday_whole(const ScratchDirectory& league) {
    EXPECT_EQ(integrity(league), Rows{"ok"});
    EXPECT_EQ(nights(league), kYesterday);
}

// Every failing write the history can meet, from the journal's first to the last one: the
// run fails naming the history with SQLite's words, the bulletins written before it stay, and
// yesterday's history is whole.
TEST(HistoryFaultEndToEnd, AFullDiskAtAnyWriteLeavesYesterdaysHistoryWhole) {
    ScratchDirectory reference;
    set_up_with_yesterday(reference);
    ASSERT_EQ(run_on(reference, "2026-12-22").exit_status, 0);
    int history_failures = 0;
    for (int write = 1;; ++write) {
        ASSERT_LT(write, 400) << "the run never succeeded";
        SCOPED_TRACE("write " + std::to_string(write));
        ScratchDirectory league;
        set_up_with_yesterday(league);
        const ProgramResult result = run_on(league, "2026-12-22", "write:" + std::to_string(write));
        if (result.exit_status == 0) break;
        ASSERT_EQ(result.exit_status, 1);
        if (!contains(result.standard_error, "QUIVEN.DB")) continue;  // a bulletin's write failed
        ++history_failures;
        EXPECT_EQ(result.standard_error, "quiven: Can't write QUIVEN.DB: database or disk is full\n");
        EXPECT_TRUE(contains(last_line(result), "stopped: Can't write QUIVEN.DB: database or disk is full; wrote "))
            << last_line(result);
        EXPECT_EQ(league.read("QUIVEN.ANS"), reference.read("QUIVEN.ANS"));
        EXPECT_EQ(league.read("QUIVEN.TXT"), reference.read("QUIVEN.TXT"));
        expect_yesterday_whole(league);
        EXPECT_FALSE(league.exists("QUIVEN.DB-journal"));
    }
    EXPECT_GT(history_failures, 3) << "the journal's and the database's writes both failed";
}

// The history command, in the league's directory.
ProgramResult history_command(const ScratchDirectory& league, const std::vector<std::string>& arguments) {
    testing::RunArrangements arrangements;
    arrangements.arguments = arguments;
    arrangements.time_limit_seconds = 60;
    return testing::run_program_arranged(quiven_binary(), league.path(), arrangements);
}

// Killed once the journal is on disk and the database is being written over: the next reader
// rolls the half-written night back.
TEST(HistoryFaultEndToEnd, ARunKilledWhileItWritesTheHistoryLeavesYesterdaysWhole) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    bool journal_while_stopped = false;
    testing::RunArrangements killed;
    killed.time_limit_seconds = 60;
    killed.environment = {"QUIVEN_DATE=2026-12-22", "QUIVEN_FAULT=stop:history-written"};
    killed.while_running = [&](int pid) {
        testing::wait_until_stopped(pid);
        journal_while_stopped = league.exists("QUIVEN.DB-journal");
        kill(pid, SIGKILL);
    };
    const ProgramResult result = testing::run_program_arranged(fault_injection_binary(), league.path(), killed);
    ASSERT_EQ(result.signal, SIGKILL);
    EXPECT_TRUE(journal_while_stopped);
    EXPECT_TRUE(league.exists("QUIVEN.DB-journal")) << "a killed run leaves its hot journal";
    // The history command, a reader, plays the journal back itself and reads the last good night.
    const ProgramResult read = history_command(league, {"history", "-n", "1"});
    EXPECT_EQ(read.exit_status, 0) << read.standard_error;
    EXPECT_TRUE(contains(read.standard_output, "2026-12-21"));
    EXPECT_FALSE(contains(read.standard_output, "2026-12-22"));
    EXPECT_FALSE(league.exists("QUIVEN.DB-journal"));
    expect_yesterday_whole(league);
    // The next night goes in as if nothing had happened.
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    EXPECT_EQ(integrity(league), Rows{"ok"});
    EXPECT_EQ(nights(league).size(), kYesterday.size() * 2);
}

// A signal that ends the run, come while the history's transaction is open (the run is held
// at its first write of the database), waits for the commit: the run then ends by it, no hot
// journal is left, and tonight's night is in.
TEST(HistoryFaultEndToEnd, AnEndingSignalDuringTheTransactionWaitsForTheCommit) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        ScratchDirectory league;
        set_up_with_yesterday(league);
        testing::RunArrangements signalled;
        signalled.time_limit_seconds = 60;
        signalled.arguments = {"-q"};
        signalled.environment = {"QUIVEN_DATE=2026-12-22", "QUIVEN_FAULT=stop:history-written"};
        signalled.while_running = [&](int pid) {
            testing::wait_until_stopped(pid);
            kill(pid, signal_number);
            kill(pid, SIGCONT);
        };
        const ProgramResult result = testing::run_program_arranged(fault_injection_binary(), league.path(), signalled);
        EXPECT_EQ(result.signal, signal_number);
        EXPECT_FALSE(league.exists("QUIVEN.DB-journal"));
        EXPECT_EQ(integrity(league), Rows{"ok"});
        EXPECT_EQ(nights(league).size(), kYesterday.size() * 2) << "tonight's night went in";
        const ProgramResult read = history_command(league, {"history", "-n", "1"});
        EXPECT_EQ(read.exit_status, 0) << read.standard_error;
        EXPECT_TRUE(contains(read.standard_output, "2026-12-22"));
    }
}

// SIGTERM at each system call on the history's files (strace signals the run at the N-th call
// of each kind, N = 1, 2, ... until the run outlasts them all): never a hot journal, always a
// whole history, tonight's night in whenever the transaction had begun.
TEST(HistoryFaultEndToEnd, SigtermAtAnyCallOnTheHistoryLeavesNoJournal) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    int stored_though_signalled = 0;
    for (int call = 1;; ++call) {
        ASSERT_LT(call, 400) << "the run never outlasted the signals";
        SCOPED_TRACE("call " + std::to_string(call));
        ScratchDirectory league;
        set_up_with_yesterday(league);
        const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
        testing::RunArrangements arrangements;
        arrangements.arguments = {
            "-f",
            "-qq",
            "-o",
            "/dev/null",
            "-E",
            "QUIVEN_DATE=2026-12-22",
            "-E",
            "ASAN_OPTIONS=" + std::string(sanitizer_options ? sanitizer_options : "") + ":detect_leaks=0",
            "-P",
            league.file("QUIVEN.DB"),
            "-P",
            league.file("QUIVEN.DB-journal"),
            "-e",
            "inject=all:signal=SIGTERM:when=" + std::to_string(call),
            fault_injection_binary(),
            "-q"};
        arrangements.time_limit_seconds = 60;
        const ProgramResult result = testing::run_program_arranged("/usr/bin/strace", league.path(), arrangements);
        if (result.exit_status != 0 && contains(result.standard_error, "PTRACE")) {
            GTEST_SKIP() << "this machine does not let strace trace: " << result.standard_error;
        }
        EXPECT_FALSE(league.exists("QUIVEN.DB-journal"));
        EXPECT_EQ(integrity(league), Rows{"ok"});
        const std::size_t stored = nights(league).size();
        EXPECT_TRUE(stored == kYesterday.size() || stored == 2 * kYesterday.size()) << stored;
        if (result.exit_status == 0) break;
        EXPECT_EQ(result.signal, SIGTERM) << result.standard_error;
        if (stored == 2 * kYesterday.size()) ++stored_though_signalled;
    }
    EXPECT_GT(stored_though_signalled, 0) << "no signal came while the night was being stored";
}

// The name of the system call on a line strace wrote.
std::string call_name(const std::string& line) { return line.substr(0, line.find('(')); }

// The system calls in a trace strace wrote, one call a line, but for the allocator's calls for
// memory: how many of those a run makes, and where, the sanitizers' allocator varies from run to
// run, so they can be neither counted nor signalled at alike.
std::vector<std::string> traced_calls(const ScratchDirectory& traces, const std::string& trace) {
    static const std::set<std::string> memory = {"mmap", "munmap", "mremap", "madvise", "mprotect", "brk"};
    std::vector<std::string> calls;
    for (const std::string& line : split_lines(traces.read(trace))) {
        if (memory.count(call_name(line)) == 0) calls.push_back(line);
    }
    return calls;
}

std::vector<std::string> names_of(const std::vector<std::string>& calls) {
    std::vector<std::string> names;
    for (const std::string& line : calls) names.push_back(call_name(line));
    return names;
}

// SIGTERM at every system call of the history's transaction (but the memory calls, above),
// one run for each: a run traced without a signal shows the calls from the hold of the ending
// signals to its release, and strace signals each later run at the next of them (the call's
// kind, and its count among that kind). Every run ends by SIGTERM once the commit is in: no
// journal, a whole history and tonight's night.
TEST(HistoryFaultEndToEnd, SigtermAtEveryCallOfTheTransactionWaitsForTheCommit) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    ScratchDirectory traces;
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    const auto traced_run = [&](const ScratchDirectory& league, const std::string& trace,
                                const std::string& injection) {
        testing::RunArrangements arrangements;
        arrangements.arguments = {
            "-qq",
            "-e",
            "signal=none",
            "-o",
            traces.file(trace),
            "-E",
            "QUIVEN_DATE=2026-12-22",
            "-E",
            "ASAN_OPTIONS=" + std::string(sanitizer_options ? sanitizer_options : "") + ":detect_leaks=0"};
        if (!injection.empty()) arrangements.arguments.insert(arrangements.arguments.end(), {"-e", injection});
        arrangements.arguments.insert(arrangements.arguments.end(), {fault_injection_binary(), "-q"});
        arrangements.time_limit_seconds = 60;
        return testing::run_program_arranged("/usr/bin/strace", league.path(), arrangements);
    };

    ScratchDirectory unsignalled;
    set_up_with_yesterday(unsignalled);
    const ProgramResult whole = traced_run(unsignalled, "whole", "");
    if (whole.exit_status != 0 && contains(whole.standard_error, "PTRACE")) {
        GTEST_SKIP() << "this machine does not let strace trace: " << whole.standard_error;
    }
    ASSERT_EQ(whole.exit_status, 0) << whole.standard_error;
    const std::vector<std::string> calls = traced_calls(traces, "whole");
    const std::vector<std::string> names = names_of(calls);
    // The hold around the transaction is the one within which the journal is made.
    std::size_t hold = 0, release = 0;
    for (std::size_t at = 0; at < calls.size() && release == 0; ++at) {
        if (calls[at].rfind("rt_sigprocmask(SIG_BLOCK", 0) == 0) hold = at;
        if (hold != 0 && calls[at].rfind("rt_sigprocmask(SIG_SETMASK", 0) == 0) {
            bool journal = false;
            for (std::size_t inside = hold; inside < at; ++inside)
                journal = journal || contains(calls[inside], "-journal");
            if (journal)
                release = at;
            else
                hold = 0;
        }
    }
    ASSERT_GT(release, hold + 1) << "no transaction under a hold of the ending signals in the trace";

    for (std::size_t call = hold + 1; call <= release; ++call) {
        SCOPED_TRACE(calls[call]);
        int count_of_kind = 0;
        for (std::size_t before = 0; before <= call; ++before) count_of_kind += names[before] == names[call];
        ScratchDirectory league;
        set_up_with_yesterday(league);
        const ProgramResult result = traced_run(
            league, "signalled", "inject=" + names[call] + ":signal=SIGTERM:when=" + std::to_string(count_of_kind));
        // The same calls up to the signalled one: the signal came at this very call.
        const std::vector<std::string> signalled = names_of(traced_calls(traces, "signalled"));
        ASSERT_GT(signalled.size(), call);
        const auto differ =
            std::mismatch(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(call) + 1, signalled.begin());
        EXPECT_EQ(differ.first - names.begin(), static_cast<std::ptrdiff_t>(call) + 1)
            << "the calls differ from the traced run's at " << (differ.first - names.begin()) << ": " << *differ.second
            << " for " << *differ.first;
        EXPECT_EQ(result.signal, SIGTERM) << result.standard_error;
        EXPECT_FALSE(league.exists("QUIVEN.DB-journal"));
        EXPECT_EQ(integrity(league), Rows{"ok"});
        EXPECT_EQ(nights(league).size(), 2 * kYesterday.size());
    }
}

// A FIFO planted as the journal the moment the commit deletes it is never opened: the run
// reads its history on and ends, and the next night and the history command end too, with
// the reason.
TEST(HistoryFaultEndToEnd, AFifoPlantedAsTheJournalHoldsNoRun) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    testing::RunArrangements planted;
    planted.time_limit_seconds = 60;
    planted.environment = {"QUIVEN_DATE=2026-12-22", "QUIVEN_FAULT=stop:journal-deleted"};
    planted.while_running = [&](int pid) {
        testing::wait_until_stopped(pid);
        mkfifo(league.file("QUIVEN.DB-journal").c_str(), 0666);
        kill(pid, SIGCONT);
    };
    const ProgramResult result = testing::run_program_arranged(fault_injection_binary(), league.path(), planted);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    testing::RunArrangements next_night;
    next_night.time_limit_seconds = 60;
    next_night.environment = {"QUIVEN_DATE=2026-12-23"};
    const ProgramResult next = testing::run_program_arranged(fault_injection_binary(), league.path(), next_night);
    EXPECT_EQ(next.exit_status, 1);
    EXPECT_EQ(next.standard_error, "quiven: Can't write QUIVEN.DB: its journal is not a regular file\n");
    const ProgramResult read = history_command(league, {"history", "-n", "1"});
    EXPECT_EQ(read.exit_status, 1);
    EXPECT_EQ(read.standard_error, "quiven: Can't read QUIVEN.DB: its journal is not a regular file\n");
    // SQLite itself would wait on the FIFO for ever: the tests' own look comes once it is gone.
    unlink(league.file("QUIVEN.DB-journal").c_str());
    EXPECT_EQ(nights(league).size(), kYesterday.size() * 2) << "the planted night's run stored it";
}

// The history is the board's: made 0600 with its journal, and an existing one others may read
// is made the owner's alone by the next run.
TEST(HistoryEndToEnd, TheHistoryAndItsJournalAreTheOwnersAlone) {
    ScratchDirectory league;
    write_league(league.path(), small_league(21, 800000));
    mode_t journal_mode = 0;
    testing::RunArrangements first;
    first.time_limit_seconds = 60;
    first.environment = {"QUIVEN_DATE=2026-12-21", "QUIVEN_FAULT=stop:history-written"};
    first.while_running = [&](int pid) {
        testing::wait_until_stopped(pid);
        struct stat journal;
        if (stat(league.file("QUIVEN.DB-journal").c_str(), &journal) == 0) journal_mode = journal.st_mode & 07777;
        kill(pid, SIGCONT);
    };
    ASSERT_EQ(testing::run_program_arranged(fault_injection_binary(), league.path(), first).exit_status, 0);
    EXPECT_EQ(journal_mode, 0600u);
    struct stat history;
    ASSERT_EQ(stat(league.file("QUIVEN.DB").c_str(), &history), 0);
    EXPECT_EQ(history.st_mode & 07777, 0600u);
    chmod(league.file("QUIVEN.DB").c_str(), 0644);
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    ASSERT_EQ(stat(league.file("QUIVEN.DB").c_str(), &history), 0);
    EXPECT_EQ(history.st_mode & 07777, 0640u) << "others' bits go, the group's stay";
}

// What the history holds is shown as the bulletins show league text, whoever wrote it there;
// a history with a schema of another's is not read at all.
TEST(HistoryCommandEndToEnd, ShowsNoControlByteAndReadsNoOtherSchema) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    testing::execute_sql(league.file("QUIVEN.DB"),
                         "UPDATE boards SET name = 'X' || char(27) || '[2J' WHERE number = 1;"
                         "UPDATE empires SET name = 'E' || char(7) || char(155) || 'x'"
                         " WHERE node = 1 AND slot = 'A'");
    const ProgramResult node = history_command(league, {"history", "-n", "1"});
    EXPECT_EQ(node.exit_status, 0) << node.standard_error;
    EXPECT_TRUE(contains(node.standard_output, "Node 1, X?[2J of Duluth")) << node.standard_output;
    const ProgramResult empire = history_command(league, {"history", "--csv", "-e", "E\a\xC2\x9Bx"});
    EXPECT_EQ(empire.standard_output.find('\x1B'), std::string::npos);
    EXPECT_TRUE(contains(empire.standard_output, ",E??x,")) << empire.standard_output;

    testing::execute_sql(league.file("QUIVEN.DB"),
                         "CREATE VIEW endless AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n)"
                         " SELECT i FROM n");
    const ProgramResult refused = history_command(league, {"history", "-n", "1"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.standard_error,
              "quiven: Can't read QUIVEN.DB: its schema is not Quiven's: view endless is not "
              "one of schema 2's\n");
}

// A history in a directory its user may not write: the system's reason, and the bulletins.
TEST(HistoryFaultEndToEnd, AHistoryInADirectoryTheUserCannotWriteIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as nobody";
    ScratchDirectory league;
    write_league(league.path(), small_league(21, 800000, {"QuivenText TRUE", "QuivenHistory \"HIST\\QUIVEN.DB\""}));
    mkdir(league.file("HIST").c_str(), 0755);  // root's
    chmod(league.path().c_str(), 0777);
    for (const auto& entry : std::filesystem::directory_iterator(league.path())) {
        chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    }
    chmod(league.file("HIST").c_str(), 0755);
    const ProgramResult result =
        testing::run_program_as_user(quiven_binary(), league.path(), testing::kNobodyId, testing::kNobodyId);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error,
              "quiven: Can't write HIST\\QUIVEN.DB: " + std::string(std::strerror(EACCES)) + "\n");
    EXPECT_TRUE(league.exists("QUIVEN.TXT")) << "the bulletins are in place";
    EXPECT_FALSE(league.exists("HIST/QUIVEN.DB"));
}

const std::vector<std::string> kEveryOutput = {"QuivenText TRUE", "QuivenHistory TRUE", "QuivenStandings TRUE",
                                               "QuivenJson TRUE"};

// The set of files stays one night's: the standings and the JSON document are tonight's, without
// movement, and only then does the run end with the history's failure.
TEST(HistoryFaultEndToEnd, AHistoryAnotherRunHoldsIsWaitedForThenRefused) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    write_league(league.path(), small_league(22, 2000000, kEveryOutput));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(league.file("QUIVEN.DB").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult result = run_on(league, "2026-12-22");
    const auto waited = std::chrono::steady_clock::now() - start;
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't write QUIVEN.DB: database is locked\n");
    EXPECT_TRUE(contains(last_line(result), "stopped: Can't write QUIVEN.DB: database is locked; wrote QUIVEN.ANS"))
        << last_line(result);
    EXPECT_TRUE(contains(last_line(result), ", STANDINGS.TXT (")) << last_line(result);
    EXPECT_TRUE(contains(last_line(result), ", QUIVEN.JSON (")) << last_line(result);
    EXPECT_TRUE(contains(league.read("QUIVEN.JSON"), "\"generated\": \"2026-12-22T"));
    EXPECT_TRUE(contains(league.read("QUIVEN.JSON"), "\"movement\": null,"));
    EXPECT_TRUE(contains(league.read("STANDINGS.TXT"), "Movement needs QuivenHistory"));
    EXPECT_GE(waited, std::chrono::milliseconds(4500)) << "it waits for the other run";
    EXPECT_LT(waited, std::chrono::seconds(30)) << "and not for ever";
    expect_yesterday_whole(league);
}

// Another run that holds the write lock for two seconds and lets go: tonight's run waits for it
// and stores its night (a transaction that took the lock only when it came to write would be
// refused at once).
TEST(HistoryFaultEndToEnd, AWriterThatLetsGoIsWaitedFor) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(league.file("QUIVEN.DB").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread letting_go([holder] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    const ProgramResult result = run_on(league, "2026-12-22");
    letting_go.join();
    sqlite3_close(holder);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(nights(league).size(), kYesterday.size() * 2);
}

// The order that makes a night survive a power cut, seen in the run's own system calls: the
// journal reaches the disk before the database is written over, the database reaches the disk
// before the journal is deleted (which commits the night).
TEST(HistoryFlushOrderTest, JournalThenDatabaseThenTheJournalDeleted) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    ScratchDirectory league;
    set_up_with_yesterday(league);
    ScratchDirectory traces;
    testing::RunArrangements arrangements;
    arrangements.arguments = {"-qq",
                              "-y",
                              "-e",
                              "trace=fsync,fdatasync,pwrite64,unlink,unlinkat",
                              "-e",
                              "signal=none",
                              "-o",
                              traces.file("trace"),
                              "-E",
                              "QUIVEN_DATE=2026-12-22",
                              "-E",
                              "ASAN_OPTIONS=detect_leaks=0",
                              fault_injection_binary()};
    const ProgramResult result = testing::run_program_arranged("/usr/bin/strace", league.path(), arrangements);
    if (result.exit_status != 0 && contains(result.standard_error, "PTRACE")) {
        GTEST_SKIP() << "this machine does not let strace trace: " << result.standard_error;
    }
    ASSERT_EQ(result.exit_status, 0) << result.standard_error;
    const std::vector<std::string> calls = split_lines(traces.read("trace"));
    const std::string database = std::filesystem::canonical(league.path()).string() + "/QUIVEN.DB";
    const auto on = [](const std::string& call, const std::string& file) { return contains(call, "<" + file + ">"); };
    // Where each step comes first and last: calls.size() where it never does.
    std::size_t journal_flush = calls.size(), database_write = calls.size(), database_flush = calls.size();
    std::size_t journal_deleted = calls.size();
    for (std::size_t at = 0; at < calls.size(); ++at) {
        const std::string& call = calls[at];
        const bool flush = call.rfind("fsync(", 0) == 0 || call.rfind("fdatasync(", 0) == 0;
        if (flush && on(call, database + "-journal") && journal_flush == calls.size()) journal_flush = at;
        if (call.rfind("pwrite64(", 0) == 0 && on(call, database) && database_write == calls.size())
            database_write = at;
        if (flush && on(call, database)) database_flush = at;
        if (call.rfind("unlink", 0) == 0 && contains(call, "QUIVEN.DB-journal\"")) journal_deleted = at;
    }
    ASSERT_LT(journal_flush, calls.size()) << "no flush of the journal";
    ASSERT_LT(database_flush, calls.size()) << "no flush of the database";
    ASSERT_LT(journal_deleted, calls.size()) << "the journal was not deleted";
    EXPECT_LT(journal_flush, database_write) << "the database was written over before its journal was on disk";
    EXPECT_LT(database_write, database_flush);
    EXPECT_LT(database_flush, journal_deleted) << "the night was committed before the database was on disk";
    EXPECT_EQ(nights(league).size(), 2 * kYesterday.size());
}

// A night with no empire in the league (a failed transfer), or dated before the latest stored
// night (a clock gone wrong), is not stored: the run writes its files as usual, says why in one
// line, and measures movement against the latest night stored.
TEST(HistoryEndToEnd, ABadNightIsNotStoredAndSaysWhy) {
    ScratchDirectory league;
    write_league(league.path(), small_league(21, 800000, kEveryOutput));
    ASSERT_EQ(run_on(league, "2026-12-21").exit_status, 0);
    write_league(league.path(), small_league(22, 2000000, kEveryOutput));
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const Rows stored = nights(league);
    ASSERT_EQ(stored.size(), 6u);

    League empty = small_league(23, 2000000, kEveryOutput);
    for (auto& planet : empty.planets) planet.second = testing::dated_planet(0, 0, 0, {});
    write_league(league.path(), empty);
    const ProgramResult no_empire = run_on(league, "2026-12-23");
    EXPECT_EQ(no_empire.exit_status, 0) << no_empire.standard_error;
    EXPECT_EQ(no_empire.standard_error, "QUIVEN.DB: tonight not stored: no empire in the league\n");
    EXPECT_TRUE(contains(last_line(no_empire), "QUIVEN.DB (tonight not stored: no empire in the league; 2 nights)"))
        << last_line(no_empire);
    EXPECT_EQ(nights(league), stored);
    EXPECT_TRUE(contains(league.read("QUIVEN.JSON"), "\"earlier_date\": \"2026-12-22\""));

    write_league(league.path(), small_league(21, 900000, kEveryOutput));
    const ProgramResult clock_back = run_on(league, "2026-12-21");
    EXPECT_EQ(clock_back.exit_status, 0) << clock_back.standard_error;
    EXPECT_EQ(clock_back.standard_error,
              "QUIVEN.DB: tonight not stored: 2026-12-21 is before the latest night stored, 2026-12-22\n");
    EXPECT_EQ(nights(league), stored) << "the real night of the 21st stays";
    EXPECT_TRUE(contains(league.read("QUIVEN.JSON"), "\"earlier_date\": \"2026-12-22\""));
    EXPECT_TRUE(contains(league.read("QUIVEN.TXT"), "Borealis"));

    // A good night after them is stored, and the log line names the history with it.
    write_league(league.path(), small_league(24, 2100000, kEveryOutput));
    const ProgramResult next = run_on(league, "2026-12-24");
    EXPECT_EQ(next.standard_error, "");
    EXPECT_TRUE(contains(last_line(next), ", QUIVEN.DB (night 2026-12-24, 3 nights), STANDINGS.ANS ("))
        << last_line(next);
}

// A file that is not a history, or a damaged one, is refused with SQLite's words and left as
// it is; a path the bulletins would refuse is refused before SQLite opens anything.
TEST(HistoryFaultEndToEnd, WhatIsNoGoodHistoryIsRefusedAndLeftAsItIs) {
    const auto damage = [](const ScratchDirectory& league) {
        // Page 2 holds the snapshots table: its b-tree header becomes nonsense.
        std::fstream file(league.file("QUIVEN.DB"), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        const std::string garbage(64, '\x7F');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    };
    const struct {
        const char* title;
        void (*arrange)(const ScratchDirectory&);
        std::string reason;
    } cases[] = {
        {"not a database", [](const ScratchDirectory& league) { league.write("QUIVEN.DB", std::string(5000, 'x')); },
         "file is not a database"},
        {"damaged", damage, "database disk image is malformed"},
        {"a directory",
         [](const ScratchDirectory& league) {
             unlink(league.file("QUIVEN.DB").c_str());
             mkdir(league.file("QUIVEN.DB").c_str(), 0755);
         },
         std::strerror(EISDIR)},
        {"a FIFO",
         [](const ScratchDirectory& league) {
             unlink(league.file("QUIVEN.DB").c_str());
             mkfifo(league.file("QUIVEN.DB").c_str(), 0600);
         },
         std::strerror(EINVAL)},
        {"a journal name that is a link",
         [](const ScratchDirectory& league) {
             league.write("ELSEWHERE", "precious");
             symlink("ELSEWHERE", league.file("QUIVEN.DB-journal").c_str());
         },
         "its journal is not a regular file"},
        {"a history others can write",
         [](const ScratchDirectory& league) { chmod(league.file("QUIVEN.DB").c_str(), 0666); }, "others can write it"},
        // Sticky or not, others could plant a journal of their own there for the next open to play back.
        {"a directory others can write", [](const ScratchDirectory& league) { chmod(league.path().c_str(), 01777); },
         "others can write its directory"},
        // A history's schema is Quiven's alone: nothing of another's runs inside the run.
        {"a trigger of its own",
         [](const ScratchDirectory& league) {
             testing::execute_sql(league.file("QUIVEN.DB"),
                                  "CREATE TABLE seen (x); CREATE TRIGGER t AFTER INSERT ON snapshots"
                                  " BEGIN INSERT INTO seen VALUES (1); END");
         },
         "its schema is not Quiven's: table seen is not one of schema 2's"},
        {"a trigger alone",
         [](const ScratchDirectory& league) {
             testing::execute_sql(league.file("QUIVEN.DB"),
                                  "CREATE TRIGGER t AFTER INSERT ON snapshots BEGIN DELETE FROM nodes; END");
         },
         "its schema is not Quiven's: trigger t is not one of schema 2's"},
        {"a view",
         [](const ScratchDirectory& league) {
             testing::execute_sql(league.file("QUIVEN.DB"), "CREATE VIEW v AS SELECT * FROM snapshots");
         },
         "its schema is not Quiven's: view v is not one of schema 2's"},
        {"an index of its own",
         [](const ScratchDirectory& league) {
             testing::execute_sql(league.file("QUIVEN.DB"), "CREATE INDEX empires_by_name ON empires (name)");
         },
         "its schema is not Quiven's: index empires_by_name is not one of schema 2's"},
        {"a table missing",
         [](const ScratchDirectory& league) { testing::execute_sql(league.file("QUIVEN.DB"), "DROP TABLE boards"); },
         "its schema is not Quiven's: it lacks index sqlite_autoindex_boards_1 of schema 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDirectory league;
        set_up_with_yesterday(league);
        c.arrange(league);
        struct stat history;
        ASSERT_EQ(stat(league.file("QUIVEN.DB").c_str(), &history), 0);
        // A FIFO is not opened: that would wait for a writer.
        const bool regular = S_ISREG(history.st_mode);
        const std::string before = regular ? league.read("QUIVEN.DB") : "";
        const std::set<std::string> entries = testing::entries_of(league.path());
        const ProgramResult result = run_on(league, "2026-12-22");
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error, "quiven: Can't write QUIVEN.DB: " + c.reason + "\n");
        EXPECT_TRUE(league.exists("QUIVEN.ANS") && league.exists("QUIVEN.TXT")) << "the bulletins stay";
        if (regular) {
            EXPECT_EQ(league.read("QUIVEN.DB"), before);
        }
        EXPECT_EQ(testing::entries_of(league.path()), entries);
    }
}

// The latest night's nodes and empires; the seasons, a new one begun by a night on which every
// empire is new, where movement starts afresh.
TEST(HistoryCommandEndToEnd, ListsTheLatestNightAndTheSeasons) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const ProgramResult list = history_command(league, {"history", "--list"});
    EXPECT_EQ(list.exit_status, 0) << list.standard_error;
    EXPECT_EQ(
        list.standard_output,
        "Nodes on 2026-12-22\n"
        "Node  Last data   Stale  Empires  Regions      Net worth          Score        Change  Board\n"
        "   1  2026-12-22  no           2       43        2000900           5010       +1,200k  North Star of "
        "Duluth, MN\n"
        "   2  2026-12-20  no           1       60        1500000           7000            0k  Caf\xC3\xA9 Oak of "
        "Ames, IA\n"
        "   5  no data     no           0        0              0              0            0k  River Bend of "
        "Cairo, IL\n"
        "Empires on 2026-12-22\n"
        "Place  Node  Slot  Regions      Net worth          Score        Change  Name\n"
        "    1     1     A       40        2000000           5000       +1,200k  Borealis\n"
        "    2     2     A       60        1500000           7000            0k  Smith, \"Iron\" Jones\n"
        "    3     1     B        3            900             10            0k  =SUM(A1)\n");

    League renamed = small_league(23, 700);
    renamed.planets[1] = planet_dated(23, {FixtureEmpire{"Aurora", 100, 4, 700, -1}});
    renamed.planets[2] = planet_dated(23, {FixtureEmpire{"Nova", 100, 4, 500, -1}});
    write_league(league.path(), renamed);
    ASSERT_EQ(run_on(league, "2026-12-23").exit_status, 0);
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{"history", "--seasons"},
         "Season  First night  Last night  Nights\n"
         "     1  2026-12-21   2026-12-22       2\n"
         "     2  2026-12-23   2026-12-23       1\n"},
        {{"history", "--csv", "--seasons"},
         "season,first_night,last_night,nights\r\n1,2026-12-21,2026-12-22,2\r\n2,2026-12-23,2026-12-23,1\r\n"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = history_command(league, c.arguments);
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_EQ(result.standard_output, c.output);
    }
    // A season's first night is measured against none of the season before.
    const auto node = split_lines(history_command(league, {"history", "-n", "1"}).standard_output);
    ASSERT_EQ(node.size(), 5u);
    EXPECT_EQ(node.back().substr(0, 10), "2026-12-23");
    EXPECT_EQ(node.back().substr(node.back().size() - 14), "           new");
}

// A listing standard output will not take (a full disk) fails the command, which says so.
TEST(HistoryCommandEndToEnd, AListingThatCannotBeWrittenFailsTheCommand) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    const std::string command = "cd '" + league.path() + "' && '" + quiven_binary() + "' history -n 1 >/dev/full 2>'" +
                                league.file("ERRORS") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(league.read("ERRORS"), "quiven: Can't write the listing to standard output\n");
}

// Nights are listed by date, not by the order their rows were stored in: here a history whose
// first stored night is dated after its second, as a night re-run with an earlier date leaves it
// where it was kept so.
TEST(HistoryCommandEndToEnd, ListsTheNightsByDateHoweverTheyWereStored) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    testing::execute_sql(league.file("QUIVEN.DB"),
                         "UPDATE snapshots SET run_date = '2026-12-29' WHERE id = 1;"
                         "UPDATE snapshots SET run_date = '2026-12-21' WHERE id = 2;"
                         "UPDATE snapshots SET run_date = '2026-12-22' WHERE id = 1");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"history", "-n", "1"}, std::vector<std::string>{"history", "-e", "Borealis"}}) {
        const auto lines = split_lines(history_command(league, arguments).standard_output);
        ASSERT_EQ(lines.size(), 4u) << arguments.back();
        EXPECT_EQ(lines[2].substr(0, 10), "2026-12-21");
        EXPECT_EQ(lines[3].substr(0, 10), "2026-12-22");
        EXPECT_EQ(lines[3].substr(lines[3].size() - 8), " -1,200k") << "against the night dated before it";
    }
}

// A backup is a new file beside nothing the run reads or writes; whatever is refused is left as
// it was, and no file is made.
TEST(HistoryBackupEndToEnd, IsRefusedOverAnyFileTheRunKeepsOrOneThatExists) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    league.write("KEPT.DB", "the sysop's own");
    ASSERT_EQ(symlink("KEPT.DB", league.file("LINK.DB").c_str()), 0);
    std::string long_way;
    while (long_way.size() < 120) long_way += ".\\";
    const struct {
        std::string file;
        std::string error;
    } cases[] = {
        {"QUIVEN.DB", "Can't write QUIVEN.DB over the history"},
        {"quiven.db-journal", "Can't write quiven.db-journal over the history"},
        {"BRNODES.DAT", "Can't write BRNODES.DAT over an input file"},
        {"QUIVEN.TXT", "Can't write QUIVEN.TXT over a bulletin"},
        {"KEPT.DB", "Can't write KEPT.DB: it exists"},
        {"LINK.DB", "Can't write LINK.DB: it exists"},
        {"/dev/null", "Can't write /dev/null: it exists"},
        // Longer than any output's name: known by where it leads.
        {long_way + "QUIVEN.DB", "Can't write " + long_way + "QUIVEN.DB over the history"},
    };
    const std::string history = league.read("QUIVEN.DB");
    for (const auto& c : cases) {
        const ProgramResult result = history_command(league, {"history", "--backup", c.file});
        EXPECT_EQ(result.exit_status, 1) << c.file;
        EXPECT_EQ(result.standard_error, "quiven: " + c.error + "\n");
    }
    EXPECT_EQ(league.read("KEPT.DB"), "the sysop's own");
    EXPECT_EQ(league.read("QUIVEN.DB"), history);
    EXPECT_FALSE(league.exists("quiven.db-journal"));
    EXPECT_FALSE(league.exists("KEPT.DB-journal"));
}

// Made while a run holds the history with a night not yet committed, the backup is the last
// committed history, whole, with what a history restored from it needs; copied back, it reads as
// the history did.
TEST(HistoryBackupEndToEnd, IsTheCommittedHistoryWhileARunWritesAndRestoresByCopyingBack) {
    ScratchDirectory league;
    set_up_with_yesterday(league);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(league.file("QUIVEN.DB").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(holder, "BEGIN IMMEDIATE; UPDATE empire_nights SET net_worth = 1", nullptr, nullptr, nullptr),
        SQLITE_OK);
    const ProgramResult during = history_command(league, {"history", "--backup", "SAVED.DB"});
    EXPECT_EQ(during.exit_status, 0) << during.standard_error;
    EXPECT_EQ(during.standard_output, "");
    // The run's transaction goes on untouched.
    EXPECT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    EXPECT_EQ(query_rows(league.file("SAVED.DB"), "PRAGMA integrity_check"), Rows{"ok"});
    EXPECT_EQ(query_rows(league.file("SAVED.DB"), "PRAGMA user_version"), Rows{"2"});
    EXPECT_EQ(query_rows(league.file("SAVED.DB"), "PRAGMA application_id"), Rows{"1364610632"});
    struct stat saved;
    ASSERT_EQ(stat(league.file("SAVED.DB").c_str(), &saved), 0);
    EXPECT_EQ(saved.st_mode & 07777, 0600u) << "the history's own permissions";
    EXPECT_FALSE(league.exists("SAVED.DB-journal"));

    // A run that holds the history exclusively, then lets go, is waited for.
    ASSERT_EQ(sqlite3_open(league.file("QUIVEN.DB").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread letting_go([holder] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    const ProgramResult waited = history_command(league, {"history", "--backup", "WAITED.DB"});
    letting_go.join();
    sqlite3_close(holder);
    EXPECT_EQ(waited.exit_status, 0) << waited.standard_error;

    const std::string shown = history_command(league, {"history", "-e", "Borealis"}).standard_output;
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    std::filesystem::copy_file(league.file("SAVED.DB"), league.file("QUIVEN.DB"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(nights(league), kYesterday);
    EXPECT_EQ(history_command(league, {"history", "-e", "Borealis"}).standard_output, shown);
    EXPECT_EQ(query_rows(league.file("WAITED.DB"), "SELECT count(*) FROM empire_nights"), Rows{"3"});
}

}  // namespace
}  // namespace quiven
