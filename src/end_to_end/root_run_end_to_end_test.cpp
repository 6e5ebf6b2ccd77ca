// Root's run in a game directory that another user owns: whatever RESOURCE.DAT names and
// whatever the inputs lead to, it reaches only what that user could. The attacker is the
// directory's owner (nobody); the targets are a root-only directory standing for /etc and a
// root-only file standing for /etc/shadow, both in a scratch directory of root's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::entries_of;
using quiven::testing::kNobodyId;
using quiven::testing::ProgramResult;
using quiven::testing::quiven_binary;
using quiven::testing::run_program;
using quiven::testing::ScratchDirectory;

const char kSecret[] = "ROOT-ONLY-SECRET";

// ROOT/protected (root's, 0755: only root writes in it) with its 0600 "secret", and
// ROOT/game, the sample league, every file and link of it the owner's.
struct RootArea {
    ScratchDirectory root;
    std::string game = root.file("game");
    std::string protected_directory = root.file("protected");

    RootArea() {
        chmod(root.path().c_str(), 0755);
        std::filesystem::create_directory(protected_directory);
        chmod(protected_directory.c_str(), 0755);
        root.write("protected/secret", kSecret);
        chmod(root.file("protected/secret").c_str(), 0600);
        std::filesystem::create_directory(game);
    }

    void hand_game_to(unsigned owner) const {
        lchown(game.c_str(), owner, owner);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
            lchown(entry.path().c_str(), owner, owner);
        }
    }

    // Nothing was made in the protected directory, and no output holds the secret.
    void expect_untouched() const {
        EXPECT_EQ(entries_of(protected_directory), std::set<std::string>{"secret"});
        for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
            // The planted links themselves lead to the secret: only what the run wrote counts.
            if (!std::filesystem::is_regular_file(entry.symlink_status())) continue;
            const std::string name = entry.path().lexically_relative(game).string();
            EXPECT_FALSE(contains(root.read("game/" + name), kSecret)) << name;
        }
    }
};

void write_game(const RootArea& area, const std::string& settings) {
    ScratchDirectory league;
    testing::set_up_sample_league(league);
    testing::copy_tree(league.path(), area.game);
    std::filesystem::remove(area.game + "/RESOURCE.DAT");
    std::FILE* file = std::fopen((area.game + "/RESOURCE.DAT").c_str(), "wb");
    std::fputs(settings.c_str(), file);
    std::fclose(file);
}

// Every output, named outright, by "..", by a link of the owner's and by a chain of them, at
// a file of the protected directory: the run is the owner's, and the owner may not write there.
TEST(RootRunEndToEnd, WritesNothingTheDirectorysOwnerCouldNotWrite) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as root in another user's directory";
    const std::vector<std::string> keys = {"QuivenAnsi", "QuivenText", "QuivenHtml", "QuivenHistory", "QuivenJson"};
    const struct {
        const char* how;
        std::string name;                                        // as RESOURCE.DAT writes it, from the game's directory
        std::vector<std::pair<std::string, std::string>> links;  // at, target
    } ways[] = {
        {"an absolute name", "PROTECTED_PATH\\ld.so.preload", {}},
        {"a name through ..", "..\\protected\\ld.so.preload", {}},
        {"a link of the owner's", "LINK.OUT", {{"LINK.OUT", "../protected/ld.so.preload"}}},
        {"a chain of the owner's links",
         "HOP1",
         {{"HOP1", "HOP2"}, {"HOP2", "HOP3"}, {"HOP3", "PROTECTED_PATH/ld.so.preload"}}},
    };
    for (const auto& key : keys) {
        for (const auto& way : ways) {
            SCOPED_TRACE(key + " through " + way.how);
            RootArea area;
            auto with_path = [&](std::string text) {
                const std::string marker = "PROTECTED_PATH";
                if (const std::size_t at = text.find(marker); at != std::string::npos) {
                    text.replace(at, marker.size(), area.protected_directory);
                }
                return text;
            };
            write_game(area, key + " \"" + with_path(way.name) + "\"\r\n");
            for (const auto& link : way.links) {
                ASSERT_EQ(symlink(with_path(link.second).c_str(), (area.game + "/" + link.first).c_str()), 0);
            }
            area.hand_game_to(kNobodyId);
            const ProgramResult result = run_program(quiven_binary(), area.game, {});
            EXPECT_EQ(result.exit_status, 1) << result.standard_output;
            EXPECT_TRUE(contains(result.standard_error, "Permission denied")) << result.standard_error;
            area.expect_untouched();
        }
    }
}

// Each input linked to the root-only file, directly or by a chain: the owner's run cannot
// read it, so no byte of it reaches an output.
TEST(RootRunEndToEnd, ReadsNothingTheDirectorysOwnerCouldNotRead) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as root in another user's directory";
    const struct {
        const char* input;     // the name in the game's directory
        const char* in_error;  // as the run names it
    } inputs[] = {
        {"BRNODES.DAT", "BRNODES.DAT"},
        {"DATA/PLANET.BRE", "DATA\\PLANET.BRE"},
        {"BBS.CFG", "BBS.CFG"},
        {"RESOURCE.DAT", "RESOURCE.DAT"},
    };
    for (const auto& input : inputs) {
        for (const bool chain : {false, true}) {
            SCOPED_TRACE(std::string(input.input) + (chain ? " by a chain of links" : " by a link"));
            RootArea area;
            write_game(area, "QuivenHtml TRUE\r\nQuivenJson TRUE\r\nQuivenHistory TRUE\r\n");
            const std::string at = area.game + "/" + input.input;
            std::filesystem::remove(at);
            const std::string secret = area.protected_directory + "/secret";
            if (chain) {
                ASSERT_EQ(symlink(secret.c_str(), (area.game + "/NEXT").c_str()), 0);
                ASSERT_EQ(symlink((area.game + "/NEXT").c_str(), at.c_str()), 0);
            } else {
                ASSERT_EQ(symlink(secret.c_str(), at.c_str()), 0);
            }
            area.hand_game_to(kNobodyId);
            const ProgramResult result = run_program(quiven_binary(), area.game, {"TERM=dumb"});
            EXPECT_EQ(result.exit_status, 1);
            EXPECT_TRUE(contains(result.standard_error, std::string(input.in_error) + ": Permission denied"))
                << result.standard_error;
            area.expect_untouched();
        }
    }
}

// The identity is taken from RESOURCE.DAT's owner too, and one that cannot be taken is a
// refusal before anything is read or written.
TEST(RootRunEndToEnd, TakesTheOwnersIdentityOrRefuses) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as root in another user's directory";
    {
        SCOPED_TRACE("root's directory, the owner's RESOURCE.DAT");
        RootArea area;
        write_game(area, "QuivenText \"" + area.protected_directory + "/ld.so.preload\"\r\n");
        lchown((area.game + "/RESOURCE.DAT").c_str(), kNobodyId, kNobodyId);
        chmod(area.game.c_str(), 0777);
        const ProgramResult result = run_program(quiven_binary(), area.game, {});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_TRUE(contains(result.standard_error, "Permission denied")) << result.standard_error;
        area.expect_untouched();
    }
    {
        SCOPED_TRACE("an owner with no account");
        RootArea area;
        write_game(area, "");
        area.hand_game_to(4321);
        const auto before = entries_of(area.game);
        const ProgramResult result = run_program(quiven_binary(), area.game, {});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.standard_error,
                  "quiven: root's run cannot become the game directory's owner (user 4321): the user has no "
                  "account\n");
        EXPECT_EQ(entries_of(area.game), before) << "nothing written";
    }
    {
        SCOPED_TRACE("an owner's directory, a run that may write it");
        RootArea area;
        write_game(area, "QuivenHistory TRUE\r\n");
        area.hand_game_to(kNobodyId);
        const ProgramResult result = run_program(quiven_binary(), area.game, {});
        EXPECT_EQ(result.exit_status, 0) << result.standard_error;
        struct stat made;
        ASSERT_EQ(stat((area.game + "/QUIVEN.DB").c_str(), &made), 0);
        EXPECT_EQ(made.st_uid, kNobodyId) << "the history is the owner's, made by the owner's run";
        EXPECT_EQ(made.st_mode & 07777, 0600u);
    }
}

}  // namespace
}  // namespace quiven
