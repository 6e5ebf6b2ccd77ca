// Bulletin names that could be turned against the board, end to end on the built program:
// names of the run's inputs, its log or its other outputs, two names of one file, links of
// other users all along the way, links and temporary files swapped while the run goes on,
// files that would hand on privileges, targets and inputs that are no regular file, and
// signals landing while temporary files come and go.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "testing/eventually.h"
#include "testing/league_fixture.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::entries_of;
using quiven::testing::kOldAnsi;
using quiven::testing::kOldText;
using quiven::testing::set_up_sample_league;

using quiven::testing::contains;
using quiven::testing::fault_injection_binary;
using quiven::testing::ProgramResult;
using quiven::testing::quiven_binary;
using quiven::testing::run_program;
using quiven::testing::ScratchDirectory;
using quiven::testing::tree_snapshot;

void write_settings(const ScratchDirectory& league, const std::string& ansi, const std::string& text,
                    const std::string& more = "") {
    league.write("RESOURCE.DAT", "QuivenAnsi \"" + ansi + "\"\r\nQuivenText \"" + text + "\"\r\n" + more);
}

// A bulletin or the web page named after an input, however spelled, or the page named after a
// bulletin, stops the run before anything is written.
TEST(BulletinOverInputTest, StopsBeforeTheFirstPassAndWritesNothing) {
    const struct {
        const char* ansi;
        const char* text;
        const char* more;   // further settings lines
        const char* named;  // in the box: RESOURCE.DAT's names are read in capitals
        const char* over;
        bool link;            // LINK.ANS is a symbolic link to BBS.CFG
        const char* spelled;  // on standard error: as RESOURCE.DAT spells it
    } cases[] = {
        {"BRNODES.DAT", "BRSCORES.TXT", "", "BRNODES.DAT", "an input file", false, "BRNODES.DAT"},
        {"BRSCORES.ANS", "data\\planet.bre", "", "DATA\\PLANET.BRE", "an input file", false, "data\\planet.bre"},
        {"DATA\\..\\.\\bbs.cfg", "BRSCORES.TXT", "", "DATA\\..\\.\\BBS.CFG", "an input file", false,
         "DATA\\..\\.\\bbs.cfg"},
        {"BRSCORES.ANS", "Resource.Dat", "", "RESOURCE.DAT", "an input file", false, "Resource.Dat"},
        {"LINK.ANS", "BRSCORES.TXT", "", "LINK.ANS", "an input file", true, "LINK.ANS"},
        {"BRSCORES.ANS", "BRSCORES.TXT", "QuivenHtml \"BRNODES.DAT\"\r\n", "BRNODES.DAT", "an input file", false,
         "BRNODES.DAT"},
        {"BRSCORES.ANS", "BRSCORES.TXT", "QuivenHtml \"LINK.ANS\"\r\n", "LINK.ANS", "an input file", true, "LINK.ANS"},
        {"BRSCORES.ANS", "BRSCORES.TXT", "QuivenHtml \"BRSCORES.TXT\"\r\n", "BRSCORES.TXT", "a bulletin", false,
         "BRSCORES.TXT"},
        {"BRSCORES.ANS", "BRSCORES.TXT", "QuivenHtml \".\\BRSCORES.ANS\"\r\n", ".\\BRSCORES.ANS", "a bulletin", false,
         ".\\BRSCORES.ANS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.named) + c.more);
        ScratchDirectory league;
        set_up_sample_league(league);
        write_settings(league, c.ansi, c.text, c.more);
        if (c.link) {
            ASSERT_EQ(symlink("BBS.CFG", league.file("LINK.ANS").c_str()), 0);
        }
        const auto before = tree_snapshot(league);
        const ProgramResult result = run_program(quiven_binary(), league.path());
        const std::string message = std::string("Can't write ") + c.named + " over " + c.over;
        EXPECT_EQ(result.exit_status, 1);
        // No system call failed, so no reason follows.
        EXPECT_EQ(result.standard_error, std::string("quiven: Can't write ") + c.spelled + " over " + c.over + "\n");
        EXPECT_TRUE(contains(result.standard_output, message)) << result.standard_output;
        EXPECT_TRUE(contains(result.standard_output, "<*> Quiven has encountered the following error <*>"));
        EXPECT_FALSE(contains(result.standard_output, "Processing ANSI"));
        EXPECT_TRUE(tree_snapshot(league) == before) << "a file below the league changed";
    }
}

// The page may take the name of a bulletin that is off.
TEST(BulletinOverInputTest, ThePageMayTakeTheNameOfABulletinThatIsOff) {
    ScratchDirectory league;
    set_up_sample_league(league);
    write_settings(league, "BRSCORES.ANS", "BRSCORES.TXT", "QuivenText FALSE\r\nQuivenHtml \"BRSCORES.TXT\"\r\n");
    const ProgramResult result = run_program(quiven_binary(), league.path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(league.read("BRSCORES.TXT").rfind("<!DOCTYPE html>", 0), 0u);
}

// Every other output named after an input, a bulletin or another output (the history's journal
// among them), however spelled, and a feed's web address it cannot use, stop the run before
// anything is written.
TEST(OutputOverAnotherFileTest, StopsTheRunBeforeAnythingIsWritten) {
    const struct {
        std::vector<std::string> lines;
        std::string message;
    } cases[] = {
        {{"QuivenText TRUE", "QuivenHistory \"brnodes.dat\""}, "Can't write brnodes.dat over an input file"},
        {{"QuivenText TRUE", "QuivenHistory \"QUIVEN.TXT\""}, "Can't write QUIVEN.TXT over a bulletin"},
        // SQLite would delete a bulletin named as its journal, as a stale journal, every night.
        {{"QuivenText TRUE", "QuivenHistory TRUE", "QuivenAnsi \"QUIVEN.DB-journal\""},
         "Can't write QUIVEN.DB-journal over the history"},
        {{"QuivenText TRUE", "QuivenStandings TRUE", "QuivenStandAnsi \"s.x\"", "QuivenStandText \"S.X\""},
         "Can't write S.X over the other standings bulletin"},
        {{"QuivenText TRUE", "QuivenStandings TRUE", "QuivenStandText \"Quiven.ans\""},
         "Can't write Quiven.ans over a bulletin"},
        {{"QuivenText TRUE", "QuivenStandings TRUE", "QuivenHtml TRUE", "QuivenStandAnsi \"QUIVEN.HTM\""},
         "Can't write QUIVEN.HTM over the web page"},
        {{"QuivenText TRUE", "QuivenStandings TRUE", "QuivenHistory TRUE", "QuivenStandText \"quiven.db\""},
         "Can't write quiven.db over the history"},
        {{"QuivenText TRUE", "QuivenStandings TRUE", "QuivenStandAnsi \"brnodes.dat\""},
         "Can't write brnodes.dat over an input file"},
        {{"QuivenText TRUE", "QuivenStandings TRUE", "QuivenJson TRUE", "QuivenStandText \"quiven.json\""},
         "Can't write quiven.json over the JSON document"},
        {{"QuivenText TRUE", "QuivenJson \"BBS.CFG\""}, "Can't write BBS.CFG over an input file"},
        {{"QuivenText TRUE", "QuivenJson \"quiven.txt\""}, "Can't write quiven.txt over a bulletin"},
        {{"QuivenHtml \"page.htm\"", "QuivenJson \"PAGE.HTM\""}, "Can't write PAGE.HTM over the web page"},
        {{"QuivenHistory TRUE", "QuivenJson \"QUIVEN.DB\""}, "Can't write QUIVEN.DB over the history"},
        {{"QuivenHistory TRUE", "QuivenFeed \"QUIVEN.DB-journal\""}, "Can't write QUIVEN.DB-journal over the history"},
        {{"QuivenJson TRUE", "QuivenFeed \"QUIVEN.JSON\""}, "Can't write QUIVEN.JSON over the JSON document"},
        {{"QuivenFeed \"QUIVEN.ANS\""}, "Can't write QUIVEN.ANS over a bulletin"},
        {{"QuivenFeed \"BBS.CFG\""}, "Can't write BBS.CFG over an input file"},
        {{"QuivenStandings TRUE", "QuivenFeed \"STANDINGS.ANS\""},
         "Can't write STANDINGS.ANS over the other standings bulletin"},
        {{"QuivenFeed TRUE", "QuivenPageUrl \"javascript:alert(1)\""},
         "QuivenPageUrl must be an http:// or https:// web address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScratchDirectory league;
        testing::write_league(league.path(), testing::moving_league(22, 2000000, testing::kMarkupNames, c.lines));
        const auto before = tree_snapshot(league);
        const ProgramResult result = testing::run_on(league, "2026-12-22");
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error, "quiven: " + c.message + "\n");
        EXPECT_TRUE(tree_snapshot(league) == before) << "a file below the league changed";
    }
}

// Two names of one file are one name: the combined bulletin, and the refusal of real-name
// markers in it.
TEST(OneFileTwoNamesTest, CountAsOneNameForTheCombinedFileAndTheRealNameRefusal) {
    ScratchDirectory reference;
    set_up_sample_league(reference);
    write_settings(reference, "X.ANS", "X.ANS", "QuivenBulletin TRUE\r\n");
    ASSERT_EQ(run_program(quiven_binary(), reference.path()).exit_status, 0);
    const std::string combined = reference.read("X.ANS");
    ASSERT_TRUE(contains(combined, "^TXT1")) << "the combined file holds the plain pass's markers";

    const struct {
        const char* text;
        bool existing;  // X.ANS is there before the run
        bool link;      // LINK.ANS is a symbolic link to X.ANS
    } cases[] = {
        {".\\X.ANS", false, false}, {"x.ans", false, false},
        {".\\x.ans", false, false}, {"DATA\\..\\X.ANS", true, false},
        {"LINK.ANS", true, true},   {"LINK.ANS", false, true},  // a dangling link to the file the ANSI pass creates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDirectory league;
        set_up_sample_league(league);
        write_settings(league, "X.ANS", c.text, "QuivenBulletin TRUE\r\n");
        if (c.existing) league.write("X.ANS", kOldAnsi);
        if (c.link) {
            ASSERT_EQ(symlink("X.ANS", league.file("LINK.ANS").c_str()), 0);
        }
        const auto before = entries_of(league.path());
        const ProgramResult result = run_program(quiven_binary(), league.path());
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_TRUE(league.read("X.ANS") == combined) << "not the combined bulletin";
        std::set<std::string> after = before;
        after.insert("X.ANS");
        EXPECT_EQ(entries_of(league.path()), after);

        write_settings(league, "X.ANS", c.text, "QuivenBulletin TRUE\r\nQuivenRealName TRUE\r\n");
        const ProgramResult refused = run_program(quiven_binary(), league.path());
        EXPECT_EQ(refused.exit_status, 1);
        EXPECT_EQ(refused.standard_error, "quiven: You can't use QuivenRealName for ANSI & TEXT with a BULLETIN!\n");
    }
}

// A link in a sticky world-writable directory, planted by someone else, is not followed; the
// sysop's own link there is. Run as nobody, so that the planting user (root) is another one;
// the directory belongs to a third, as /tmp belongs to root on a board where a user plants.
TEST(PlantedLinkTest, IsNotFollowedInASharedDirectory) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as another user";
    ScratchDirectory league;
    set_up_sample_league(league);
    chmod(league.path().c_str(), 0777);
    chown(league.file("BRSCORES.ANS").c_str(), testing::kNobodyId, testing::kNobodyId);
    chown(league.file("BRSCORES.TXT").c_str(), testing::kNobodyId, testing::kNobodyId);
    std::filesystem::create_directory(league.file("SHARED"));
    constexpr unsigned kDirectoryOwner = 4321;
    chown(league.file("SHARED").c_str(), kDirectoryOwner, kDirectoryOwner);
    chmod(league.file("SHARED").c_str(), 01777);
    // The victim: a file the running user may write to, reached through root's link.
    league.write("VICTIM", "precious");
    chown(league.file("VICTIM").c_str(), testing::kNobodyId, testing::kNobodyId);
    ASSERT_EQ(symlink("../VICTIM", league.file("SHARED/PLANTED.ANS").c_str()), 0);
    // The user's own link in the same directory.
    ASSERT_EQ(symlink("../BRSCORES.TXT", league.file("SHARED/OWN.TXT").c_str()), 0);
    lchown(league.file("SHARED/OWN.TXT").c_str(), testing::kNobodyId, testing::kNobodyId);
    chown(league.file("DATA").c_str(), testing::kNobodyId, testing::kNobodyId);

    league.write("RESOURCE.DAT", "QuivenAnsi FALSE\r\nQuivenText \"SHARED\\OWN.TXT\"\r\n");
    ProgramResult result =
        testing::run_program_as_user(quiven_binary(), league.path(), testing::kNobodyId, testing::kNobodyId);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_NE(league.read("BRSCORES.TXT"), kOldText) << "the user's own link is followed";

    league.write("RESOURCE.DAT", "QuivenAnsi \"SHARED\\PLANTED.ANS\"\r\nQuivenText FALSE\r\n");
    const auto before = tree_snapshot(league);
    result = testing::run_program_as_user(quiven_binary(), league.path(), testing::kNobodyId, testing::kNobodyId);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't open SHARED\\PLANTED.ANS: a link owned by another user\n");
    EXPECT_EQ(league.read("VICTIM"), "precious");
    EXPECT_TRUE(tree_snapshot(league) == before) << "a file below the league changed";

    // Through a planted link to a directory, on the way to the bulletin.
    ASSERT_EQ(symlink("..", league.file("SHARED/UP").c_str()), 0);
    league.write("RESOURCE.DAT", "QuivenAnsi \"SHARED\\UP\\VICTIM\"\r\nQuivenText FALSE\r\n");
    result = testing::run_program_as_user(quiven_binary(), league.path(), testing::kNobodyId, testing::kNobodyId);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't open SHARED\\UP\\VICTIM: a link owned by another user\n");
    EXPECT_EQ(league.read("VICTIM"), "precious");
}

constexpr unsigned kOtherUser = 4321;  // a local user: the game directory's owner, say

// A symbolic link made as owner, which lchown gives it.
void make_link(const ScratchDirectory& league, const char* target, const char* at, unsigned owner) {
    ASSERT_EQ(symlink(target, league.file(at).c_str()), 0) << at;
    ASSERT_EQ(lchown(league.file(at).c_str(), owner, owner), 0) << at;
}

// Every link met on the way to a bulletin, in the path as written and in each link's target,
// is followed only when it belongs to the running user or root, and, in a sticky
// world-writable directory, to the running user or the directory's owner. The game directory
// belongs to an ordinary user, who may plant links in it, and is writable by the runner.
TEST(LinkTrustTest, FollowsOnlyTheRunningUsersAndRootsLinksAllAlongTheWay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make links of other users and run as one";
    const unsigned nobody = testing::kNobodyId;
    struct Link {
        const char* at;
        const char* target;
        unsigned owner;
    };
    const struct {
        const char* what;
        unsigned runner;
        const char* bulletin;  // QuivenAnsi's name; every link leads to VICTIM in the end
        std::vector<Link> links;
        bool followed;
    } cases[] = {
        {"the directory owner's link, root running", 0, "LINK.ANS", {{"LINK.ANS", "VICTIM", kOtherUser}}, false},
        {"root's own link, root running", 0, "LINK.ANS", {{"LINK.ANS", "VICTIM", 0}}, true},
        {"the runner's own link", nobody, "LINK.ANS", {{"LINK.ANS", "VICTIM", nobody}}, true},
        {"root's link, a user running", nobody, "LINK.ANS", {{"LINK.ANS", "VICTIM", 0}}, true},
        {"the directory owner's link, a user running", nobody, "LINK.ANS", {{"LINK.ANS", "VICTIM", kOtherUser}}, false},
        {"a directory on the way is another user's link", 0, "HOP\\VICTIM", {{"HOP", ".", kOtherUser}}, false},
        {"a chain of the runner's own links",
         nobody,
         "OWN.ANS",
         {{"OWN.ANS", "SUB/NEXT.ANS", nobody}, {"SUB/NEXT.ANS", "../VICTIM", nobody}},
         true},
        {"the runner's link to another user's link",
         nobody,
         "OWN.ANS",
         {{"OWN.ANS", "SUB/NEXT.ANS", nobody}, {"SUB/NEXT.ANS", "../VICTIM", kOtherUser}},
         false},
        {"the runner's link to root's link in a sticky directory owned by another",
         nobody,
         "OWN.ANS",
         {{"OWN.ANS", "SHARED/PLANTED.ANS", nobody}, {"SHARED/PLANTED.ANS", "../VICTIM", 0}},
         false},
        {"the runner's link through another user's directory link",
         nobody,
         "OWN.ANS",
         {{"OWN.ANS", "HOP/VICTIM", nobody}, {"HOP", ".", kOtherUser}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory league;
        set_up_sample_league(league);
        league.write("RESOURCE.DAT", std::string("QuivenAnsi \"") + c.bulletin + "\"\r\nQuivenText FALSE\r\n");
        // Root's run in a directory another user owns would become that user: root's cases
        // judge links in a directory of root's own.
        if (c.runner != 0) chown(league.path().c_str(), kOtherUser, kOtherUser);
        chmod(league.path().c_str(), 0777);
        std::filesystem::create_directory(league.file("SUB"));
        chown(league.file("SUB").c_str(), kOtherUser, kOtherUser);
        chmod(league.file("SUB").c_str(), 0777);
        std::filesystem::create_directory(league.file("SHARED"));
        chown(league.file("SHARED").c_str(), kOtherUser, kOtherUser);
        chmod(league.file("SHARED").c_str(), 01777);
        league.write("VICTIM", "precious");
        chmod(league.file("VICTIM").c_str(), 0666);
        for (const Link& link : c.links) make_link(league, link.target, link.at, link.owner);
        const auto before = tree_snapshot(league);

        const ProgramResult result = testing::run_program_as_user(quiven_binary(), league.path(), c.runner, c.runner);
        if (c.followed) {
            EXPECT_EQ(result.exit_status, 0) << result.standard_error;
            EXPECT_TRUE(contains(league.read("VICTIM"), "Northern Star Exchange")) << "the link is followed";
        } else {
            EXPECT_EQ(result.exit_status, 1);
            EXPECT_EQ(result.standard_error,
                      std::string("quiven: Can't open ") + c.bulletin + ": a link owned by another user\n");
            EXPECT_TRUE(contains(result.standard_output, std::string("Can't open ") + c.bulletin));
            EXPECT_TRUE(tree_snapshot(league) == before) << "a file below the league changed";
        }
    }
}

// The stopped run's state, as the kernel shows it.
bool is_stopped(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
}

// The names of Quiven's temporary files in directory.
std::vector<std::string> temporary_files_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const std::string& name : entries_of(directory)) {
        if (name[0] == '.' && contains(name, ".quiven-")) names.push_back(name);
    }
    return names;
}

// Runs the fault-injection program stopped at stop: once it has stopped there, change runs,
// then the program is continued (after signal, when one is given).
ProgramResult run_stopped_at(const ScratchDirectory& league, const std::string& stop,
                             const std::function<void()>& change, int signal_number = 0) {
    testing::RunArrangements arrangements;
    arrangements.environment = {"QUIVEN_FAULT=stop:" + stop};
    arrangements.time_limit_seconds = 30;
    arrangements.while_running = [&](int pid) {
        if (!testing::eventually([&] { return is_stopped(pid); }, 10000)) return;
        change();
        if (signal_number != 0) kill(pid, signal_number);
        kill(pid, SIGCONT);
    };
    return testing::run_program_arranged(fault_injection_binary(), league.path(), arrangements);
}

// The sysop's own link OUT, to the directory GOOD, is swapped for one to EVIL: the run goes on
// in the directory it walked to, and leaves nothing in the other one.
void point_out_at_evil(const ScratchDirectory& league) {
    ASSERT_EQ(symlink("EVIL", league.file("OUT.NEW").c_str()), 0);
    ASSERT_EQ(rename(league.file("OUT.NEW").c_str(), league.file("OUT").c_str()), 0);
}

void set_up_swappable_link(const ScratchDirectory& league) {
    league.write("GOOD/BRSCORES.ANS", kOldAnsi);
    league.write("EVIL/BRSCORES.ANS", "precious");
    ASSERT_EQ(symlink("GOOD", league.file("OUT").c_str()), 0);
    league.write("RESOURCE.DAT", "QuivenAnsi \"OUT\\BRSCORES.ANS\"\r\nQuivenText FALSE\r\n");
}

TEST(LinkSwappedDuringTheRunTest, TheBulletinGoesWhereThePathLedWhenItWasChecked) {
    ScratchDirectory reference;
    set_up_sample_league(reference);
    reference.write("RESOURCE.DAT", "QuivenAnsi \"BRSCORES.ANS\"\r\nQuivenText FALSE\r\n");
    ASSERT_EQ(run_program(quiven_binary(), reference.path()).exit_status, 0);

    for (const char* stop : {"before-create", "before-replace"}) {
        SCOPED_TRACE(stop);
        ScratchDirectory league;
        set_up_sample_league(league);
        set_up_swappable_link(league);
        const ProgramResult result = run_stopped_at(league, stop, [&] { point_out_at_evil(league); });
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        EXPECT_TRUE(league.read("GOOD/BRSCORES.ANS") == reference.read("BRSCORES.ANS"));
        EXPECT_EQ(entries_of(league.file("GOOD")), std::set<std::string>{"BRSCORES.ANS"});
        EXPECT_EQ(league.read("EVIL/BRSCORES.ANS"), "precious");
        EXPECT_EQ(entries_of(league.file("EVIL")), std::set<std::string>{"BRSCORES.ANS"});
    }
}

// A signal after the swap: the half-written file is removed from the directory the run holds.
TEST(LinkSwappedDuringTheRunTest, AnInterruptedRunRemovesItsTemporaryFileFromTheDirectoryItHolds) {
    ScratchDirectory league;
    set_up_sample_league(league);
    set_up_swappable_link(league);
    const ProgramResult result = run_stopped_at(
        league, "before-replace", [&] { point_out_at_evil(league); }, SIGTERM);
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(league.read("GOOD/BRSCORES.ANS"), kOldAnsi);
    EXPECT_EQ(entries_of(league.file("GOOD")), std::set<std::string>{"BRSCORES.ANS"});
    EXPECT_EQ(entries_of(league.file("EVIL")), std::set<std::string>{"BRSCORES.ANS"});
}

// Someone swaps the temporary file for another before its rename (for the combined file,
// anywhere between its two passes and its end): the other file is neither installed nor
// removed, yesterday's bulletin stays and the run says why.
TEST(TemporaryFileSwappedTest, IsNotInstalled) {
    for (const char* text : {"BRSCORES.TXT", "BRSCORES.ANS"}) {  // the second: one combined file
        SCOPED_TRACE(text);
        ScratchDirectory league;
        set_up_sample_league(league);
        write_settings(league, "BRSCORES.ANS", text);
        std::string swapped_name;
        const ProgramResult result = run_stopped_at(league, "before-replace", [&] {
            const std::vector<std::string> temporary = temporary_files_in(league.path());
            ASSERT_EQ(temporary.size(), 1u);
            swapped_name = temporary[0];
            ASSERT_EQ(rename(league.file(swapped_name).c_str(), league.file("MOVED").c_str()), 0);
            league.write(swapped_name, "another file");
        });
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error,
                  "quiven: Can't write BRSCORES.ANS: its temporary file was replaced by another file\n");
        EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
        EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
        EXPECT_EQ(league.read(swapped_name), "another file");
    }
}

// A killed run's temporary file, left for the next run's clean-up.
constexpr const char* kLeftover = ".BRSCORES.TXT.quiven-Ab3dE9";

// A run lets go of the directory's lock once its clean-up is done: a second run, started while
// the first is stopped with its temporary file made, does its own clean-up at once. The first
// run's locked file stays, and both runs end well.
TEST(LeftoverCleanUpTest, ARunStillGoingLetsTheNextRunCleanUp) {
    ScratchDirectory league;
    set_up_sample_league(league);
    ProgramResult second;
    std::vector<std::string> first_temporary;
    const ProgramResult first = run_stopped_at(league, "before-replace", [&] {
        first_temporary = temporary_files_in(league.path());
        league.write(kLeftover, "half a bulletin");
        second = testing::run_program_for_at_most(quiven_binary(), league.path(), 30);
        // Looked at before the first run goes on, whose own later clean-up would remove it too.
        EXPECT_FALSE(league.exists(kLeftover)) << "the second run skipped its clean-up";
        for (const std::string& name : first_temporary) EXPECT_TRUE(league.exists(name)) << name;
    });
    EXPECT_EQ(first.exit_status, 0) << first.standard_error;
    EXPECT_EQ(first_temporary.size(), 1u);
    EXPECT_EQ(second.exit_status, 0) << second.standard_error;
    EXPECT_TRUE(temporary_files_in(league.path()).empty());
}

// The clean-up removes a leftover only while its name still leads to the file it locked: a file
// that took the name in between, held locked as a live run holds its own, stays.
TEST(LeftoverCleanUpTest, AFileThatTookTheLeftoversNameStays) {
    ScratchDirectory league;
    set_up_sample_league(league);
    league.write(kLeftover, "half a bulletin");
    league.write("LIVE", "a live run's bulletin");
    const int live = open(league.file("LIVE").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(live, LOCK_EX | LOCK_NB), 0);
    const ProgramResult result = run_stopped_at(league, "leftover-locked", [&] {
        ASSERT_EQ(rename(league.file("LIVE").c_str(), league.file(kLeftover).c_str()), 0);
    });
    close(live);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    EXPECT_EQ(league.read(kLeftover), "a live run's bulletin");
}

// A bulletin or the page named after the log a cron line appends standard output or error to
// would replace the log: refused before the first pass, and the log goes on.
TEST(BulletinOverTheLogTest, IsRefusedBeforeTheFirstPass) {
    const struct {
        const char* setting;
        int stream;  // the one that appends to quiven.log
    } cases[] = {
        {"QuivenText \"QUIVEN.LOG\"\r\n", STDOUT_FILENO},
        {"QuivenAnsi \"QUIVEN.LOG\"\r\n", STDERR_FILENO},
        {"QuivenHtml \"QUIVEN.LOG\"\r\n", STDOUT_FILENO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ScratchDirectory league;
        set_up_sample_league(league);
        league.write("RESOURCE.DAT", league.read("RESOURCE.DAT") + c.setting);
        const std::string earlier = "2025-03-14 04:30:01 quiven: wrote BRSCORES.ANS (81234 bytes)\n";
        league.write("quiven.log", earlier);
        struct stat log_before;
        ASSERT_EQ(stat(league.file("quiven.log").c_str(), &log_before), 0);
        const int log = open(league.file("quiven.log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(log, 0);
        testing::RunArrangements arrangements;
        const int stream = c.stream;
        arrangements.in_child = [log, stream] { dup2(log, stream); };
        const ProgramResult result = testing::run_program_arranged(quiven_binary(), league.path(), arrangements);
        close(log);

        const std::string message = "quiven: Can't write QUIVEN.LOG over the log\n";
        EXPECT_EQ(result.exit_status, 1);
        const std::string logged = league.read("quiven.log");
        EXPECT_EQ(logged.rfind(earlier, 0), 0u) << "the log is not replaced";
        EXPECT_TRUE(contains(c.stream == STDERR_FILENO ? logged : result.standard_error, message));
        EXPECT_TRUE(contains(c.stream == STDOUT_FILENO ? logged : result.standard_output,
                             "stopped: Can't write QUIVEN.LOG over the log"));
        struct stat log_after;
        ASSERT_EQ(stat(league.file("quiven.log").c_str(), &log_after), 0);
        EXPECT_EQ(log_after.st_ino, log_before.st_ino);
        EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
        EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
    }
}

// A replaced bulletin keeps its read, write and execute bits and its group, never a
// set-user-ID or set-group-ID bit, and its owner only where no other user could have planted
// the file: one link, and no sticky directory, when root runs.
TEST(ReplacedBulletinOwnerTest, KeepsPermissionsNotPrivileges) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to own files of other users";
    const struct {
        const char* what;
        const char* bulletin;  // below the league
        unsigned mode;
        bool hard_link;  // a second name for the old file
        unsigned mode_after;
        unsigned owner_after;
    } cases[] = {
        {"a set-user-ID file of another user", "BRSCORES.ANS", 04755, false, 0755, kOtherUser},
        {"a hard link to a set-group-ID file", "BRSCORES.ANS", 02640, true, 0640, 0},
        {"another user's file in a sticky directory", "SHARED/BRSCORES.ANS", 0644, false, 0644, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory league;
        set_up_sample_league(league);
        std::filesystem::create_directory(league.file("SHARED"));
        chmod(league.file("SHARED").c_str(), 01777);
        league.write(c.bulletin, kOldAnsi);
        chown(league.file(c.bulletin).c_str(), kOtherUser, kOtherUser);
        chmod(league.file(c.bulletin).c_str(), c.mode);
        if (c.hard_link) {
            ASSERT_EQ(link(league.file(c.bulletin).c_str(), league.file("HARD").c_str()), 0);
        }
        std::string name = c.bulletin;
        std::replace(name.begin(), name.end(), '/', '\\');
        league.write("RESOURCE.DAT", "QuivenAnsi \"" + name + "\"\r\nQuivenText FALSE\r\n");
        const ProgramResult result = run_program(quiven_binary(), league.path());
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        struct stat info;
        ASSERT_EQ(stat(league.file(c.bulletin).c_str(), &info), 0);
        EXPECT_NE(league.read(c.bulletin), kOldAnsi);
        EXPECT_EQ(info.st_mode & 07777, c.mode_after);
        EXPECT_EQ(info.st_uid, c.owner_after);
        EXPECT_EQ(info.st_gid, kOtherUser) << "the group is kept";
    }
}

// Only regular files: a FIFO or a device neither blocks the run nor takes a bulletin.
TEST(NotARegularFileTest, BulletinOrRequiredInputIsCantOpenAndSettingsAreMissing) {
    const struct {
        const char* file;  // below the league
        bool fifo;         // a FIFO, else a link to /dev/zero
        int exit_status;
        const char* message;  // on standard error, "" for a complete run
    } cases[] = {
        {"BRSCORES.ANS", true, 1, "Can't open BRSCORES.ANS"},
        {"BRSCORES.TXT", false, 1, "Can't open BRSCORES.TXT"},
        {"BRNODES.DAT", true, 1, "Can't open BRNODES.DAT"},
        {"DATA/PLANET.BRE", false, 1, "Can't open DATA\\PLANET.BRE"},
        {"BBS.CFG", true, 1, "Can't open BBS.CFG"},
        {"RESOURCE.DAT", true, 0, ""},
        {"RESOURCE.DAT", false, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.fifo ? " as a FIFO" : " as /dev/zero"));
        ScratchDirectory league;
        set_up_sample_league(league);
        std::filesystem::remove(league.file(c.file));
        if (c.fifo) {
            ASSERT_EQ(mkfifo(league.file(c.file).c_str(), 0666), 0);
        } else {
            ASSERT_EQ(symlink("/dev/zero", league.file(c.file).c_str()), 0);
        }
        const ProgramResult result = testing::run_program_for_at_most(quiven_binary(), league.path(), 10);
        EXPECT_EQ(result.signal, 0) << "the run hung";
        EXPECT_EQ(result.exit_status, c.exit_status) << result.standard_error;
        // Not a failed call but a refusal: no reason follows.
        EXPECT_EQ(result.standard_error, c.message[0] ? "quiven: " + std::string(c.message) + "\n" : "");
        if (c.exit_status == 0) {
            EXPECT_TRUE(league.exists("QUIVEN.ANS")) << "the defaults stand";
        }
        // A damaged input stops the run before any bulletin is touched.
        if (c.exit_status == 1 && std::string(c.file).rfind("BRSCORES.", 0) != 0) {
            EXPECT_EQ(league.read("BRSCORES.ANS"), kOldAnsi);
            EXPECT_EQ(league.read("BRSCORES.TXT"), kOldText);
        }
        struct stat info;
        ASSERT_EQ(lstat(league.file(c.file).c_str(), &info), 0);
        EXPECT_EQ(S_ISFIFO(info.st_mode), c.fifo) << "the damaged file is as it was";
    }
}

// The run, started on one processor at the lowest priority, so that a test pinned to the same
// processor is woken by the run's own file events and signals it right there.
pid_t start_low_priority_run(const std::string& directory, int processor) {
    const pid_t child = fork();
    if (child != 0) return child;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    sched_setaffinity(0, sizeof one, &one);
    setpriority(PRIO_PROCESS, 0, 19);
    const int null_device = open("/dev/null", O_RDWR);
    dup2(null_device, STDIN_FILENO);
    dup2(null_device, STDOUT_FILENO);
    dup2(null_device, STDERR_FILENO);
    if (chdir(directory.c_str()) != 0) _exit(126);
    const std::string program = quiven_binary();
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// Runs the program and sends SIGTERM on the kill_at-th event in the directory (0: never).
// Returns the number of events seen.
int run_and_signal_at_event(const std::string& directory, int kill_at, int processor) {
    const int events = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(events, directory.c_str(),
                      IN_CREATE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE);
    const pid_t run = start_low_priority_run(directory, processor);
    int seen = 0;
    int status = 0;
    for (;;) {
        pollfd watch{events, POLLIN, 0};
        if (poll(&watch, 1, 20) > 0) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t got = read(events, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (++seen == kill_at) kill(run, SIGTERM);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        } else if (waitpid(run, &status, WNOHANG) == run) {
            break;
        }
    }
    close(events);
    return seen;
}

// A signal may land anywhere, also between creating a temporary file and noting it for
// removal: whenever it lands, the run leaves yesterday's bulletins or new ones, and never a
// temporary file.
TEST(SignalAtAnyMomentTest, NeverLeavesATemporaryFile) {
    ScratchDirectory league;
    set_up_sample_league(league);
    const std::set<std::string> before = entries_of(league.path());
    cpu_set_t previous;
    ASSERT_EQ(sched_getaffinity(0, sizeof previous, &previous), 0);
    int processor = 0;
    while (!CPU_ISSET(processor, &previous)) ++processor;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);

    const int events_per_run = run_and_signal_at_event(league.path(), 0, processor);
    ASSERT_GT(events_per_run, 2);
    std::mt19937 random(20261222);
    // Twenty runs at least, to hit the short moments even on a loaded machine, where a run
    // at the lowest priority may take a second; more while time allows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int runs = 0;
    std::set<std::string> left;
    while (left.empty() && runs < 400 && (runs < 20 || std::chrono::steady_clock::now() < deadline)) {
        const int kill_at = 1 + static_cast<int>(random() % static_cast<unsigned>(events_per_run));
        run_and_signal_at_event(league.path(), kill_at, processor);
        ++runs;
        for (const std::string& name : entries_of(league.path())) {
            if (before.count(name) == 0) left.insert(name);
        }
    }
    sched_setaffinity(0, sizeof previous, &previous);
    EXPECT_TRUE(left.empty()) << "after " << runs << " runs: " << *left.begin();
}

// A new bulletin takes the letter case RESOURCE.DAT gives it (a web server looks for that
// name); an existing one is still found whatever its case, and keeps its own name.
TEST(BulletinNameCaseTest, ANewFileIsCreatedAsWrittenAndAnExistingOneFoundCaseBlind) {
    ScratchDirectory league;
    testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
    std::filesystem::create_directory(league.file("www"));
    league.write("www/Scores.Txt", "yesterday");
    write_settings(league, "WWW\\scores.ans", "www\\SCORES.TXT");
    const ProgramResult result = run_program(quiven_binary(), league.path());
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(league.file("www"))) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"Scores.Txt", "scores.ans"}));
    EXPECT_NE(league.read("www/Scores.Txt"), "yesterday");
    // The box still shows the name in capitals; standard error as written.
    league.write("RESOURCE.DAT", "QuivenAnsi \"nowhere\\scores.ans\"\r\n");
    const ProgramResult failed = run_program(quiven_binary(), league.path());
    EXPECT_EQ(failed.standard_error, "quiven: Can't open nowhere\\scores.ans: No such file or directory\n");
    EXPECT_TRUE(contains(failed.standard_output, "Can't open NOWHERE\\SCORES.ANS")) << failed.standard_output;
}

}  // namespace
}  // namespace quiven
