/*
 * Checks how BBS.CFG becomes a HostIdentity and what is then decided from it: whether it carries
 * the target marks, which node of the league is this board's, and whether a node's name gets the
 * tag. Texts given in the tests go through real files in a scratch directory, so line reading is
 * tested along with the logic. The mark and tag tests need no files and pass their texts in
 * directly. Tables of cases drive the matching and the node search, while loading and opening have
 * tests of their own.
 */
#include "run/host_identity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "league/node_list.h"
#include "platform/screen.h"
#include "testing/league_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/screen_text.h"

namespace quiven {
namespace {

using testing::FixtureNode;

// EXPECT rather than ASSERT on the open, since a fatal assertion can't be used in a function that
// returns a value.
HostIdentity load_from(const std::string& bbs_cfg) {
    testing::ScratchDirectory scratch;
    scratch.write("BBS.CFG", bbs_cfg);
    InputFile file;
    EXPECT_TRUE(open_input_file(file, scratch.file("BBS.CFG").c_str(), true));
    HostIdentity identity;
    std::memset(&identity, 0x55, sizeof identity);  // lines the file does not reach must still be texts
    load_host_identity(file, identity);
    close_input_file(file);
    return identity;
}

TEST(LoadHostIdentity, KeepsLineFeedsAndMakesMissingLinesEmpty) {
    const HostIdentity full = load_from("Dana Whitlow\r\nThe Lamplighter BBS\r\n1:261/1000\r\nC:\\BBS\r\nCOM1\r\n");
    EXPECT_STREQ(full.sysop_name, "Dana Whitlow\n");
    EXPECT_STREQ(full.bbs_name, "The Lamplighter BBS\n");
    EXPECT_STREQ(full.network_address, "1:261/1000\n");

    // The second line ends with the file, so it has no line feed to keep; the third read finds
    // nothing and yields an empty text.
    const HostIdentity two_lines = load_from("Dana\nBoard");
    EXPECT_STREQ(two_lines.sysop_name, "Dana\n");
    EXPECT_STREQ(two_lines.bbs_name, "Board");
    EXPECT_STREQ(two_lines.network_address, "");

    const HostIdentity empty = load_from("");
    EXPECT_STREQ(empty.sysop_name, "");
    EXPECT_STREQ(empty.bbs_name, "");
    EXPECT_STREQ(empty.network_address, "");
}

// A line buffer holds 79 characters and the terminator, so the first read stops after the 79th "s"
// and "tail" is left over as the second line. "Board" then lands in the address, and 1:5/5 is
// among the lines read and dropped.
TEST(LoadHostIdentity, ALongFirstLineShiftsTheOthers) {
    const HostIdentity identity = load_from(std::string(79, 's') + "tail\r\nBoard\r\n1:5/5\r\n");
    EXPECT_EQ(std::string(identity.sysop_name), std::string(79, 's'));
    EXPECT_STREQ(identity.bbs_name, "tail\n");
    EXPECT_STREQ(identity.network_address, "Board\n");
}

// The texts are copied with strcpy into the identity's 80-byte arrays, so a new case may have at
// most 79 characters in a field.
struct TargetCase {
    const char* sysop_name;
    const char* bbs_name;
    const char* network_address;
    bool matches;
};

class TargetMarksTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetMarksTest, MatchesByContainment) {
    const TargetCase& c = GetParam();
    HostIdentity identity{};
    std::strcpy(identity.sysop_name, c.sysop_name);
    std::strcpy(identity.bbs_name, c.bbs_name);
    std::strcpy(identity.network_address, c.network_address);
    EXPECT_EQ(matches_target_marks(identity), c.matches)
        << c.sysop_name << " | " << c.bbs_name << " | " << c.network_address;
}

// The sysop's name must hold both name marks, in any case and even inside longer words, as in
// "Boswina Grimsbecks"; one of the two is not enough. A field is compared with its own marks, so
// the same words swapped between sysop and board don't match. The address 99:9999/99990 matches
// with a digit to spare, while 99:9999/999 is too short.
INSTANTIATE_TEST_SUITE_P(Identities, TargetMarksTest,
                         ::testing::Values(TargetCase{"Dana Whitlow\n", "The Lamplighter BBS\n", "1:261/1000\n", false},
                                           TargetCase{"oswin grimsbeck\n", "Board\n", "1:1/1\n", true},
                                           TargetCase{"Boswina Grimsbecks\n", "Board\n", "1:1/1\n", true},
                                           TargetCase{"Oswin Smith\n", "Board\n", "1:1/1\n", false},
                                           TargetCase{"Ann Grimsbeck\n", "Board\n", "1:1/1\n", false},
                                           TargetCase{"Dana\n", "the Krakenfall Keep\n", "1:1/1\n", true},
                                           TargetCase{"Dana\n", "Kraken Fall\n", "1:1/1\n", false},
                                           TargetCase{"Krakenfall\n", "Oswin Grimsbeck BBS\n", "1:1/1\n", false},
                                           TargetCase{"Dana\n", "Board\n", "99:9999/99990\n", true},
                                           TargetCase{"Dana\n", "Board\n", "99:9999/999\n", false},
                                           TargetCase{"", "", "", false}));

struct TagCase {
    const char* name;
    bool tagged;
};

class TargetTagTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TargetTagTest, TagsNamesHoldingTheBoardWordInAnyCase) {
    const char* name = GetParam().name;
    // The upper-casing must happen in a copy, so the name is compared with its earlier text after
    // the call.
    const std::string before = name;
    EXPECT_EQ(has_target_tag(name), GetParam().tagged) << name;
    EXPECT_EQ(std::string(name), before);
}

// In the 30-character name the word comes last, so a copy that cut the name short would lose it.
// The byte 0x80 is kept as it is and splits the word, hence no tag.
INSTANTIATE_TEST_SUITE_P(Names, TargetTagTest,
                         ::testing::Values(TagCase{"Krakenfall Keep", true}, TagCase{"the kRaKeNfAlL", true},
                                           TagCase{"Outer KRAKENFALLS", true},
                                           TagCase{"Twenty-Character Ok Krakenfall", true},
                                           TagCase{"Kraken Fall", false}, TagCase{"", false},
                                           TagCase{"K\x80RAKENFALL", false}));

struct HomeNodeCase {
    const char* title;
    std::string bbs_cfg;
    std::vector<FixtureNode> nodes;  // in file order
    int home_node;
};

// GoogleTest finds this by argument type and prints the title in a failure message instead of the
// bytes of the struct.
void PrintTo(const HomeNodeCase& c, std::ostream* out) { *out << c.title; }

class HomeNodeTest : public ::testing::TestWithParam<HomeNodeCase> {};

TEST_P(HomeNodeTest, FindsTheFirstNodeWhoseAddressHoldsOurs) {
    const HomeNodeCase& c = GetParam();
    testing::ScratchDirectory scratch;
    scratch.write("BRNODES.DAT", testing::node_list_text(c.nodes));
    InputFile file;
    ASSERT_TRUE(open_input_file(file, scratch.file("BRNODES.DAT").c_str(), false));
    // The search runs over the whole table, so entries the list doesn't mention must also hold
    // terminated addresses once it is loaded.
    NodeTable nodes;
    load_node_list(file, nodes);
    close_input_file(file);

    HostIdentity identity = load_from(c.bbs_cfg);
    EXPECT_EQ(find_home_node(identity, nodes), c.home_node);
    // The line end is cut off in the identity itself, before the test for an empty address, so
    // this holds even when no node is found.
    EXPECT_EQ(std::strchr(identity.network_address, '\n'), nullptr);
}

// Nodes 9 and 3 share an address and 9 is listed first, yet 3 is expected: the search follows the
// table's order, not the file's. Node 4's address also contains theirs, but comes after 3.
const std::vector<FixtureNode> kLeague = {{9, "Nine", "1:261/1000", "A", "B", "L"},
                                          {4, "Four", "1:261/10001", "A", "B", "L"},
                                          {3, "Three", "1:261/1000", "A", "B", "L"},
                                          {6, "Six", " 2:5/5", "A", "B", "L"},
                                          {7, "Seven", "1:7/7", "A", "B", "L"}};

// Containment runs one way: the node's address must hold ours. So ":7/" finds node 7 in "1:7/7",
// but "1:7/7 " with its trailing blank finds none.
INSTANTIATE_TEST_SUITE_P(
    Searches, HomeNodeTest,
    ::testing::Values(HomeNodeCase{"the lower entry wins", "Sysop\r\nBoard\r\n1:261/1000\r\n", kLeague, 3},
                      HomeNodeCase{"a longer node address holds ours", "Sysop\r\nBoard\r\n1:261/10001\r\n", kLeague, 4},
                      HomeNodeCase{"a part of an address", "Sysop\r\nBoard\r\n:7/\r\n", kLeague, 7},
                      HomeNodeCase{"leading blanks must be in the node's address too", "Sysop\r\nBoard\r\n 2:5/5\r\n",
                                   kLeague, 6},
                      HomeNodeCase{"blanks the node's address lacks", "Sysop\r\nBoard\r\n 1:7/7\r\n", kLeague, 0},
                      HomeNodeCase{"a trailing blank", "Sysop\r\nBoard\r\n1:7/7 \r\n", kLeague, 0},
                      HomeNodeCase{"no node holds it", "Sysop\r\nBoard\r\n3:1/1\r\n", kLeague, 0},
                      HomeNodeCase{"a blank line 3 names no node", "Sysop\r\nBoard\r\n\r\n1:7/7\r\n", kLeague, 0},
                      HomeNodeCase{"a file that ends before line 3", "Sysop\r\nBoard\r\n", kLeague, 0},
                      HomeNodeCase{"a last line without line end", "Sysop\r\nBoard\r\n1:7/7", kLeague, 7},
                      HomeNodeCase{"LF-only line ends", "Sysop\nBoard\n1:7/7\nmore\n", kLeague, 7},
                      HomeNodeCase{"a long first line moves the address to line 4",
                                   std::string(79, 's') + "tail\r\nBoard\r\n1:7/7\r\n", kLeague, 0},
                      HomeNodeCase{"a long first line makes line 2 the address",
                                   std::string(79, 's') + "tail\r\n1:7/7\r\nx\r\n", kLeague, 7},
                      HomeNodeCase{"an empty node list", "Sysop\r\nBoard\r\n1:7/7\r\n", {}, 0}));

// Whether BBS.CFG could be read in directory, and whether the identity matched the marks.
bool read_in(const std::string& directory, HostIdentity& identity, bool& matched) {
    // BBS.CFG is opened by its bare name, so the directory must be the current one during the
    // call.
    testing::WorkingDirectory inside(directory);
    int error_number = 0;
    const bool read = read_host_identity(identity, error_number) == InputOutcome::read;
    // The marks are tested after a successful read alone; otherwise matched becomes false,
    // whatever it held before.
    matched = read && matches_target_marks(identity);
    return read;
}

TEST(ReadHostIdentity, ReadsBbsCfgInAnyLetterCaseAndTestsTheMarks) {
    testing::ScratchDirectory scratch;
    scratch.write("bbs.cfg", "Oswin Grimsbeck\r\nBoard\r\n1:1/1\r\n");
    HostIdentity identity{};
    bool matched = false;
    EXPECT_TRUE(read_in(scratch.path(), identity, matched));
    EXPECT_TRUE(matched);
    EXPECT_STREQ(identity.bbs_name, "Board\n");
}

TEST(ReadHostIdentity, SaysSoWhenBbsCfgCannotBeOpened) {
    // The first round has no BBS.CFG at all; in the second, writing a file beneath that name makes
    // it a directory, which must count as unreadable too.
    for (const bool directory : {false, true}) {
        testing::ScratchDirectory scratch;
        if (directory) scratch.write("BBS.CFG/inside", "x");
        HostIdentity identity{};
        bool matched = false;
        EXPECT_FALSE(read_in(scratch.path(), identity, matched));
        EXPECT_FALSE(matched);
    }
}

}  // namespace
}  // namespace quiven
