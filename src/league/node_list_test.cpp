/*
 * Checks the node list loader by writing small lists to a scratch directory and comparing the
 * table that results. The parameterized test takes each case through opening, loading and closing,
 * then checks the block count, the entries the case names, and that the remaining entries are
 * empty. Two further tests go through read_node_list, which opens the file by a relative name, and
 * so run with the scratch directory as the working directory.
 */
#include "league/node_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "testing/league_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/screen_text.h"

namespace quiven {
namespace {

using testing::FixtureNode;
using testing::node_list_text;
using namespace std::string_literals;

struct StoredNode {
    int number;
    std::string name, address, city, state, line6;
};

struct NodeListCase {
    const char* title;
    std::string file;
    int node_count;
    std::vector<StoredNode> stored;  // every other entry must be empty, text fields included
};

// Builds one node's six lines in the order the loader reads them, each ended by CR LF. The
// defaults let a case spell out only what it is about; the number is text so that unusable ones
// can be written too.
std::string block(const std::string& number, const std::string& name, const std::string& address = "1:2/3",
                  const std::string& city = "Dover", const std::string& state = "DE", const std::string& line6 = "x") {
    return number + "\r\n" + name + "\r\n" + address + "\r\n" + city + "\r\n" + state + "\r\n" + line6 + "\r\n";
}

// GoogleTest finds this by its name and argument type, and prints the title for a case in place of
// the struct's bytes.
void PrintTo(const NodeListCase& c, std::ostream* out) { *out << c.title; }

class NodeListFileTest : public ::testing::TestWithParam<NodeListCase> {};

TEST_P(NodeListFileTest, FillsTheTableAndCountsBlocks) {
    const NodeListCase& c = GetParam();
    testing::ScratchDirectory scratch;
    scratch.write("BRNODES.DAT", c.file);
    InputFile file;
    ASSERT_TRUE(open_input_file(file, scratch.file("BRNODES.DAT").c_str(), false));
    NodeTable nodes;
    // An entry the loader failed to clear would keep the number 0x5555 and fail the checks below.
    std::memset(&nodes, 0x55, sizeof nodes);  // a load starts from an empty table
    const std::int16_t count = load_node_list(file, nodes);
    // Closed before the checks, because a failed ASSERT returns from the test at once.
    close_input_file(file);

    EXPECT_EQ(count, c.node_count);
    std::vector<bool> expected(kNodeTableSize, false);
    for (const StoredNode& want : c.stored) {
        ASSERT_GE(want.number, 1);
        const NodeRecord& entry = nodes.entries[want.number - 1];
        expected[static_cast<std::size_t>(want.number - 1)] = true;
        EXPECT_EQ(entry.number, want.number);
        EXPECT_EQ(std::string(entry.name), want.name) << "node " << want.number;
        EXPECT_EQ(std::string(entry.address), want.address) << "node " << want.number;
        EXPECT_EQ(std::string(entry.city), want.city) << "node " << want.number;
        EXPECT_EQ(std::string(entry.state), want.state) << "node " << want.number;
        EXPECT_EQ(std::string(entry.line6), want.line6) << "node " << want.number;
    }
    for (int k = 0; k < kNodeTableSize; ++k) {
        if (expected[static_cast<std::size_t>(k)]) continue;
        const NodeRecord& entry = nodes.entries[k];
        EXPECT_EQ(entry.number, 0) << "entry " << k;
        // The OR is 0 only when all five first characters are NUL, so one check covers the five
        // texts.
        EXPECT_EQ(entry.name[0] | entry.address[0] | entry.city[0] | entry.state[0] | entry.line6[0], 0)
            << "entry " << k << " holds text";
    }
}

// Thirty characters fill a name or city exactly; one more must be cut.
const std::string k30(30, 'n');
// Eighty characters fill the line buffer exactly. In the "tail" case the rest moves the later
// lines down one field: "tail" becomes the address, "1:2/3" the city, "Do" the state and "DE"
// line6. The "x" is then read as a number, giving 0, and the final "2" falls into that skipped
// block as its name, so one block counts.
const std::string k80(80, 'w');

// The loader knows a line only by its place in the cycle of six, so an extra line shifts the
// fields. With "\xFF" in front, that line is taken as the number and gives 0, "3" becomes the
// name, and the closing "x" is read as the next number, so no block counts. In the duplicate case
// the second block 4 stops after its address: city, state and line6 stay from the first, and the
// count is 2. The NUL case needs the s suffix, without which the string would end at its first
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Files, NodeListFileTest,
    ::testing::Values(
        NodeListCase{"empty file", "", 0, {}}, NodeListCase{"blank lines only", "\r\n \t\r\n\v\f\r\n\n\r", 0, {}},
        NodeListCase{"one block",
                     block("1", "Harbor Lights", "1:23/45", "Riverton", "OH", "League 2"),
                     1,
                     {{1, "Harbor Lights", "1:23/45", "Riverton", "OH", "League 2"}}},
        NodeListCase{"blank, white space and Ctrl-Z lines keep the cycle",
                     "\r\n7\r\n\r\nName\r\n  \t \r\n1:1/1\r\n\x1A\r\nCity\r\n\x1Atrailing text\r\nST\r\n\f\r\nSix\r\n"
                     "\x1A",
                     1,
                     {{7, "Name", "1:1/1", "City", "ST", "Six"}}},
        NodeListCase{
            "a high character alone is significant and shifts the blocks", "\xFF\r\n" + block("3", "Shifted"), 0, {}},
        NodeListCase{
            "decimal conversion",
            block("  12 BBS", "Twelve") + block("\t+5x", "Five") + block("255", "Last") + block("007", "Seven"),
            4,
            {{12, "Twelve", "1:2/3", "Dover", "DE", "x"},
             {5, "Five", "1:2/3", "Dover", "DE", "x"},
             {255, "Last", "1:2/3", "Dover", "DE", "x"},
             {7, "Seven", "1:2/3", "Dover", "DE", "x"}}},
        NodeListCase{"numbers outside 1 to 255 skip their block whole",
                     block("0", "Zero") + block("256", "Big") + block("-3", "Negative") + block("none", "Words") +
                         block("99999999999999999999999", "Huge") + block("4", "Kept"),
                     1,
                     {{4, "Kept", "1:2/3", "Dover", "DE", "x"}}},
        NodeListCase{"fields are cut to their capacities",
                     block("1", k30, "12345678901234", k30, "AB", "123456789012345") +
                         block("2", k30 + "X", "123456789012345", k30 + "YZ", "ABC", "1234567890123456"),
                     2,
                     {{1, k30, "12345678901234", k30, "AB", "123456789012345"},
                      {2, k30, "12345678901234", k30, "AB", "123456789012345"}}},
        NodeListCase{"a text line ends at its first carriage return",
                     block("9", "Name\rjunk", "1:1/1\r\r", "City"),
                     1,
                     {{9, "Name", "1:1/1", "City", "DE", "x"}}},
        NodeListCase{"LF-only line ends keep no LF",
                     node_list_text({{3, "Unix Board", "1:3/3", "Oslo", "NO", "L"}}, "\n"),
                     1,
                     {{3, "Unix Board", "1:3/3", "Oslo", "NO", "L"}}},
        NodeListCase{"a NUL ends the text; a line starting with NUL is empty",
                     "6\r\nNa\0me\r\n\0ignored\r\n1:6/6\r\nCity\r\nST\r\nSix\r\n"s,
                     1,
                     {{6, "Na", "1:6/6", "City", "ST", "Six"}}},
        NodeListCase{"the rest of an over-long line is a line of its own",
                     block("1", k80 + "tail") + "2\r\n",
                     1,
                     {{1, k80.substr(0, 30), "tail", "1:2/3", "Do", "DE"}}},
        NodeListCase{"a line of exactly 80 characters is not split",
                     block("1", k80) + block("2", "Two"),
                     2,
                     {{1, k80.substr(0, 30), "1:2/3", "Dover", "DE", "x"}, {2, "Two", "1:2/3", "Dover", "DE", "x"}}},
        NodeListCase{"a duplicate overwrites what it reaches and is counted",
                     block("4", "First", "1:4/4", "Alpha", "AA", "one") + "4\r\nSecond\r\n1:4/44\r\n",
                     2,
                     {{4, "Second", "1:4/44", "Alpha", "AA", "one"}}},
        NodeListCase{"a file ending inside a block",
                     block("2", "Two") + "8\r\nEight\r\n1:8/8",
                     2,
                     {{2, "Two", "1:2/3", "Dover", "DE", "x"}, {8, "Eight", "1:8/8", "", "", ""}}},
        NodeListCase{"blocks in any order land by number",
                     block("7", "Seven") + block("2", "Two") + block("200", "Two Hundred"),
                     3,
                     {{7, "Seven", "1:2/3", "Dover", "DE", "x"},
                      {2, "Two", "1:2/3", "Dover", "DE", "x"},
                      {200, "Two Hundred", "1:2/3", "Dover", "DE", "x"}}}));

// The file is written in lower case while the loader asks for upper case, so on a case-sensitive
// file system the opening has to find it regardless of case. Node 5 lands in entry 4.
TEST(ReadNodeList, OpensBrnodesDatInAnyLetterCase) {
    testing::ScratchDirectory scratch;
    scratch.write("brnodes.dat", block("5", "Five"));
    testing::WorkingDirectory inside(scratch.path());
    NodeTable nodes{};
    std::int16_t node_count = 0;
    int error_number = 0;
    EXPECT_EQ(read_node_list(nodes, node_count, error_number), InputOutcome::read);
    EXPECT_EQ(node_count, 1);
    EXPECT_STREQ(nodes.entries[4].name, "Five");
}

TEST(ReadNodeList, SaysSoWhenTheFileCannotBeOpened) {
    testing::ScratchDirectory scratch;
    testing::WorkingDirectory inside(scratch.path());
    NodeTable nodes{};
    // Starts at 7 and not 0, so that a count stored by mistake for an empty list would show.
    std::int16_t node_count = 7;
    int error_number = 0;
    EXPECT_EQ(read_node_list(nodes, node_count, error_number), InputOutcome::absent);
#ifndef _WIN32
    EXPECT_EQ(error_number, ENOENT);  // Windows' adapter gives no error number
#endif
    EXPECT_EQ(node_count, 7);
}

}  // namespace
}  // namespace quiven
