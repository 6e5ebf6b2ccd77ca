// The feed as a feed reader reads it: Debian's python3-feedparser, run in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bulletin/atom_feed.h"
#include "bulletin/bulletin_test_support.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

// Debian's own python, which has Debian's feedparser: the python3 first on PATH may be another.
const char* const kPython = "/usr/bin/python3";

// Parses the feed strictly as XML, checks RFC 4287's required elements, then reads it with
// feedparser and prints what a reader gets: "bozo", the feed's id, title, author and updated,
// then per entry its id, title, updated, link and the content's text.
const char* const kReadFeed = R"(
import sys, xml.etree.ElementTree as ET
import feedparser
raw = open(sys.argv[1], "rb").read()
raw.decode("utf-8")
A = "{http://www.w3.org/2005/Atom}"
root = ET.fromstring(raw)
assert root.tag == A + "feed", root.tag
for name in ("id", "title", "updated"):
    assert len(root.findall(A + name)) == 1, name
assert root.find(A + "author/" + A + "name") is not None
for entry in root.findall(A + "entry"):
    for name in ("id", "title", "updated"):
        assert len(entry.findall(A + name)) == 1, name
    assert entry.find(A + "content") is not None
feed = feedparser.parse(raw)
def alternate(item):
    return ([l.href for l in item.get("links", []) if l.rel == "alternate"] + ["-"])[0]
print("bozo", int(feed.bozo), feed.get("bozo_exception", ""))
print("feed", feed.feed.id, "|", feed.feed.title, "|", feed.feed.author, "|", feed.feed.updated)
print("link", alternate(feed.feed))
for e in feed.entries:
    print("entry", e.id, "|", e.title, "|", e.updated, "|", alternate(e))
    print("content", e.content[0].type, e.content[0].value)
)";

bool has_feedparser() {
    testing::RunArrangements arrangements;
    arrangements.arguments = {"-c", "import feedparser"};
    return testing::run_program_arranged(kPython, "/", arrangements).exit_status == 0;
}

// Two nights, newest first: a new leader with a name of markup and quotes passing one of box
// drawing, then a night whose newcomers carry control bytes and bytes that are not UTF-8.
std::unique_ptr<NightNews[]> two_nights() {
    auto nights = std::make_unique<NightNews[]>(2);
    // Night n, compared, with one item of two empires.
    const auto one_item = [&](int n, CalendarDate date, SnapshotTime time, NewsItem item, NewsEmpire first,
                              NewsEmpire second) {
        nights[n].state = NewsState::compared;
        nights[n].date = date;
        nights[n].time = time;
        nights[n].item_count = 1;
        nights[n].items[0] = item;
        nights[n].items[0].empires[0] = first;
        nights[n].items[0].empires[1] = second;
    };
    one_item(0, {2027, 1, 3}, {23, 5, 9}, NewsItem{NewsKind::new_leader, 0, 0, 2, {}, 0, {}},
             testing::news_empire("<script>alert('x')</script> & \"co\"", 7, 1, 2),
             testing::news_empire("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 Box", 3, 2, 1));
    one_item(1, {2027, 1, 2}, {23, 4, 0}, NewsItem{NewsKind::new_empires, 2, 0, 2, {}, 0, {}},
             testing::news_empire("Bell\x07\x1b[31mRed", 2, 3, 0),
             testing::news_empire("Bad \xFF\xC3 UTF-8 \xEF\xBF\xBE", 4, 5, 0));
    return nights;
}

struct Feed {
    std::string bytes;
    std::vector<std::string> read;  // the reader's lines
};

Feed write_and_read(const FeedBoard& board, FeedTime written) {
    const testing::ScratchDirectory directory;
    auto file = std::make_unique<OutputFile>();
    {
        testing::WorkingDirectory inside(directory.path());
        EXPECT_TRUE(output_create(*file, "NEWS.XML"));
        const auto nights = two_nights();
        write_atom_feed(*file, board, written, nights.get(), 2);
        EXPECT_TRUE(output_close(*file, true));
    }
    Feed feed;
    std::ifstream in(directory.file("NEWS.XML"), std::ios::binary);
    feed.bytes.assign(std::istreambuf_iterator<char>(in), {});
    testing::RunArrangements arrangements;
    arrangements.arguments = {"-c", kReadFeed, directory.file("NEWS.XML")};
    const testing::ProgramResult result = testing::run_program_arranged(kPython, directory.path(), arrangements);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    feed.read = testing::split_lines(result.standard_output);
    return feed;
}

TEST(AtomFeed, AReaderGetsEveryNightWithTheNamesAsText) {
    if (!has_feedparser()) GTEST_SKIP() << kPython << " with Debian's python3-feedparser is not installed";
    const FeedBoard board{"Harbor <Lights> & \"Co\"", "1:261/7", "https://bbs.example.org/game/scores.html"};
    const Feed feed = write_and_read(board, FeedTime{{2027, 1, 3}, {23, 5, 9}, -300});
    const std::string page = "https://bbs.example.org/game/scores.html";
    const std::vector<std::string> expected = {
        "bozo 0 ",
        "",  // the feed's line, checked apart below
        "link " + page,
        "entry tag:bbs.example.org,2027-01-03:/game/scores.html#news | Tonight in the league, 2027-01-03 | "
        "2027-01-03T23:05:09-05:00 | " +
            page + "#news",
        "content text/html <p><a href=\"" + page +
            "#node-7\">&lt;script&gt;alert('x')&lt;/script&gt; &amp; &quot;co&quot;</a> "
            "(node 7) takes first place from <a href=\"" +
            page +
            "#node-3\">\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 Box</a> "
            "(node 3).</p>",
        "entry tag:bbs.example.org,2027-01-02:/game/scores.html#news | Tonight in the league, 2027-01-02 | "
        "2027-01-02T23:04:00-05:00 | " +
            page + "#news",
        "content text/html <p>2 new empires: <a href=\"" + page +
            "#node-2\">Bell?"
            "?[31mRed</a> (node 2) and <a href=\"" +
            page +
            "#node-4\">Bad ?"
            "? UTF-8 ?"
            "?"
            "?</a> (node 4).</p>",
    };
    ASSERT_EQ(feed.read.size(), expected.size()) << feed.bytes;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i == 1) {
            EXPECT_EQ(feed.read[1].rfind("feed urn:uuid:", 0), 0u) << feed.read[1];
            EXPECT_NE(
                feed.read[1].find("| Harbor <Lights> & \"Co\": Tonight in the league | Harbor <Lights> & \"Co\" | "
                                  "2027-01-03T23:05:09-05:00"),
                std::string::npos)
                << feed.read[1];
            continue;
        }
        EXPECT_EQ(feed.read[i], expected[i]);
    }
}

// The same board and nights give the same ids whatever the time of the run; without the page's
// web address the ids are name-based UUIDs of the board's address, one a night.
TEST(AtomFeed, IdsStayTheSameFromRunToRun) {
    if (!has_feedparser()) GTEST_SKIP() << kPython << " with Debian's python3-feedparser is not installed";
    const FeedBoard board{"Harbor", "1:261/7", ""};
    const Feed first = write_and_read(board, FeedTime{{2027, 1, 3}, {23, 5, 9}, 60});
    const Feed second = write_and_read(board, FeedTime{{2027, 1, 3}, {23, 59, 0}, 60});
    ASSERT_EQ(first.read.size(), second.read.size());
    ASSERT_GE(first.read.size(), 6u);
    EXPECT_EQ(first.read[0], "bozo 0 ");
    EXPECT_EQ(first.read[2], "link -");
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < first.read.size(); ++i) {
        const std::string id_of_first = first.read[i].substr(0, first.read[i].find(" | "));
        const std::string id_of_second = second.read[i].substr(0, second.read[i].find(" | "));
        if (id_of_first.rfind("feed ", 0) != 0 && id_of_first.rfind("entry ", 0) != 0) continue;
        EXPECT_EQ(id_of_first, id_of_second);
        EXPECT_NE(id_of_first.find(" urn:uuid:"), std::string::npos) << id_of_first;
        ids.push_back(id_of_first.substr(id_of_first.find(' ') + 1));
    }
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(first.bytes, second.bytes);  // the feed's updated moved with the run

    char entry[kFeedIdCapacity];
    feed_entry_id(board, {2027, 1, 3}, entry);
    EXPECT_EQ(ids[1], entry);
    const FeedBoard other{"Harbor", "1:261/8", ""};
    char other_entry[kFeedIdCapacity];
    feed_entry_id(other, {2027, 1, 3}, other_entry);
    EXPECT_STRNE(entry, other_entry);
}

}  // namespace
}  // namespace quiven
