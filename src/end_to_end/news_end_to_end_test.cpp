// The night's news end to end: nights in a row of a moving league with the history, told the
// same in the standings bulletins, the page, the JSON document and the feed; the feed read by
// a feed reader with the same ids when a night is run again; and the news without a history.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testing/bulletin_sections.h"
#include "testing/league_fixture.h"
#include "testing/page_markup.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::contains;
using quiven::testing::League;
using quiven::testing::ProgramResult;
using quiven::testing::run_on;
using quiven::testing::ScratchDirectory;
using quiven::testing::split_lines;
using quiven::testing::text_of_markup;
using quiven::testing::utf8_of_cp437;

// Debian's own python, with Debian's jsonschema and feedparser.
const char* const kPython = "/usr/bin/python3";

const std::vector<std::string> kNewsOn = {
    "QuivenText TRUE",      "QuivenHistory TRUE",
    "QuivenStandings TRUE", "QuivenHtml TRUE",
    "QuivenJson TRUE",      "QuivenNews TRUE",
    "QuivenFeed TRUE",      "QuivenPageUrl \"https://BBS.example.org/Game/Scores.html\""};

League moving(int node_one_day, std::uint32_t borealis_net_worth, const std::vector<std::string>& lines = kNewsOn) {
    return testing::moving_league(node_one_day, borealis_net_worth, testing::kMarkupNames, lines);
}

// The standings bulletin's news: its lines under "Tonight in the league" up to the rule, each
// line's text without the box, joined by spaces, in UTF-8.
std::string bulletin_news(const std::string& bulletin) {
    std::string text;
    bool in_news = false;
    for (const std::string& line : split_lines(std::regex_replace(bulletin, std::regex("\r"), ""))) {
        EXPECT_EQ(line.size(), 79u) << line;
        if (line.rfind("| Tonight in the league ", 0) == 0) {
            in_news = true;
            continue;
        }
        if (!in_news) continue;
        if (line[0] == '+') break;
        const std::string inside = line.substr(2, 75);
        text += (text.empty() ? "" : " ") + inside.substr(0, inside.find_last_not_of(' ') + 1);
    }
    return utf8_of_cp437(text);
}

// The page's news section, and its sentences as text joined by spaces.
std::string page_news_section(const std::string& page) {
    const std::size_t start = page.find("<section id=\"news\"");
    return start == std::string::npos ? "" : page.substr(start, page.find("</section>", start) - start);
}
std::string page_news(const std::string& page) {
    std::string text;
    const std::string section = page_news_section(page);
    const std::regex item("<li>(.*?)</li>");
    for (auto at = std::sregex_iterator(section.begin(), section.end(), item); at != std::sregex_iterator(); ++at) {
        text += (text.empty() ? "" : " ") + text_of_markup((*at)[1]);
    }
    return text;
}

// Validates the JSON document against the schema and prints its news: the state, each
// sentence, then each item's kind and figures.
const char* const kJsonNews = R"(
import json, sys, jsonschema
schema = json.load(open(sys.argv[1], encoding="utf-8"))
document = json.loads(open(sys.argv[2], "rb").read().decode("utf-8"))
jsonschema.Draft202012Validator(schema).validate(document)
news = document.get("news")
if news is None:
    print("no news")
    sys.exit(0)
print("state", news["state"])
print("sentences", " ".join(news["sentences"]))
for item in news["items"]:
    print("item", item["kind"], item["count"], item["amount"],
          ",".join("%s@%d:%d/%s" % (e["name"], e["node"], e["place"], e["earlier_place"]) for e in item["empires"]))
)";

// The feed as a reader gets it: no bozo error, then per entry its id and its content's text.
const char* const kFeedEntries = R"(
import sys, re, html, feedparser
feed = feedparser.parse(open(sys.argv[1], "rb").read())
print("bozo", int(feed.bozo), feed.feed.id, feed.feed.title)
for e in feed.entries:
    text = html.unescape(re.sub("<[^>]*>", "", e.content[0].value.replace("</p><p>", " ")))
    print("entry", e.id, "|", e.updated, "|", text)
)";

std::vector<std::string> python(const char* script, const std::vector<std::string>& arguments) {
    testing::RunArrangements run;
    run.arguments = {"-c", script};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    const ProgramResult result = testing::run_program_arranged(kPython, "/", run);
    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
    return split_lines(result.standard_output);
}

bool has_python_modules() {
    testing::RunArrangements run;
    run.arguments = {"-c", "import jsonschema, feedparser"};
    return testing::run_program_arranged(kPython, "/", run).exit_status == 0;
}

std::string schema() { return testing::source_directory() + "/doc/quiven-json.schema.json"; }

TEST(NewsEndToEnd, NightsInARowToldAlikeInEveryOutput) {
    if (!has_python_modules()) GTEST_SKIP() << kPython << " with python3-jsonschema and python3-feedparser is missing";
    ScratchDirectory league;
    write_league(league.path(), moving(21, 800000));
    ASSERT_EQ(run_on(league, "2026-12-21").exit_status, 0);
    EXPECT_EQ(bulletin_news(league.read("STANDINGS.TXT")),
              "First night in the history: the news begins with the next night.");

    // The 22nd: Borealis climbs from 3rd past Smith Jones to lead, a newcomer comes.
    write_league(league.path(), moving(22, 2000000));
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const std::string told =
        "Borealis (node 1) takes first place from <b>Smith</b> & \"Jones\"? (node 2). "
        "Biggest climb: Borealis (node 1), up 2 places to 1st. "
        "Biggest fall: <b>Smith</b> & \"Jones\"? (node 2), down 1 place to 2nd. "
        "1 new empire: Newcomer (node 1).";
    EXPECT_EQ(bulletin_news(league.read("STANDINGS.TXT")), told);
    const std::string standings_ansi = league.read("STANDINGS.ANS");
    EXPECT_TRUE(contains(standings_ansi, "\x1b[33mTonight in the league"));
    const std::string page = league.read("QUIVEN.HTM");
    EXPECT_EQ(page_news(page), told);
    EXPECT_LT(page.find("<section id=\"news\""), page.find("<section id=\"standings\""));
    EXPECT_TRUE(contains(page_news_section(page),
                         "<li><a href=\"#node-1\">Borealis</a> (node 1) takes first place from <a href=\"#node-2\">"
                         "&lt;b&gt;Smith&lt;/b&gt; &amp; &quot;Jones&quot;?</a> (node 2).</li>"));
    EXPECT_EQ(
        python(kJsonNews, {schema(), league.file("QUIVEN.JSON")}),
        (std::vector<std::string>{
            "state compared", "sentences " + told, "item new_leader 0 0 Borealis@1:1/3,<b>Smith</b> & \"Jones\"?@2:2/1",
            "item biggest_climb 0 2 Borealis@1:1/3", "item biggest_fall 0 1 <b>Smith</b> & \"Jones\"?@2:2/1",
            "item new_empires 1 0 Newcomer@1:4/None"}));

    // The 23rd, run twice: the feed holds the three nights newest first, with the same ids.
    write_league(league.path(), moving(23, 1000000));
    ASSERT_EQ(run_on(league, "2026-12-23").exit_status, 0);
    const std::vector<std::string> first = python(kFeedEntries, {league.file("QUIVEN.XML")});
    ASSERT_EQ(run_on(league, "2026-12-23").exit_status, 0);
    const std::vector<std::string> second = python(kFeedEntries, {league.file("QUIVEN.XML")});
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].rfind("bozo 0 urn:uuid:", 0), 0u) << first[0];
    EXPECT_TRUE(contains(first[0], " The Lamplighter BBS: Tonight in the league"));
    const std::string night_23 = bulletin_news(league.read("STANDINGS.TXT"));
    EXPECT_TRUE(contains(night_23, "Borealis (node 1), down 1 place to 2nd.")) << night_23;
    EXPECT_EQ(first[1].substr(first[1].rfind(" | ") + 3), night_23);
    EXPECT_EQ(first[1].substr(0, first[1].find(" | ")), "entry tag:bbs.example.org,2026-12-23:/Game/Scores.html#news");
    EXPECT_EQ(first[2].substr(first[2].rfind(" | ") + 3), told);
    EXPECT_EQ(first[2].substr(0, first[2].find(" | ")), "entry tag:bbs.example.org,2026-12-22:/Game/Scores.html#news");
    EXPECT_EQ(first[3].substr(first[3].rfind(" | ") + 3),
              "First night in the history: the news begins with the next night.");
    // The same ids and words; only an entry's time may move with the night's second run.
    const auto without_times = [](std::vector<std::string> lines) {
        for (std::string& line : lines) line = std::regex_replace(line, std::regex(" \\| [-0-9T:+]+ \\| "), " | ");
        return lines;
    };
    EXPECT_EQ(without_times(first), without_times(second));
    EXPECT_NE(without_times(first)[1], first[1]);
}

// With the news on and no history, every output that tells it says it needs one; with the
// news keys off, the JSON document has no news and the page no section of it.
TEST(NewsEndToEnd, WithoutAHistoryTheNewsSaysItNeedsOne) {
    if (!has_python_modules()) GTEST_SKIP() << kPython << " with python3-jsonschema and python3-feedparser is missing";
    ScratchDirectory league;
    write_league(league.path(), moving(22, 2000000,
                                       {"QuivenText TRUE", "QuivenStandings TRUE", "QuivenHtml TRUE", "QuivenJson TRUE",
                                        "QuivenNews TRUE", "QuivenFeed TRUE"}));
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    const std::string needs = "The news needs QuivenHistory: no earlier night to compare.";
    EXPECT_EQ(bulletin_news(league.read("STANDINGS.TXT")), needs);
    EXPECT_EQ(page_news(league.read("QUIVEN.HTM")), needs);
    EXPECT_EQ(python(kJsonNews, {schema(), league.file("QUIVEN.JSON")}),
              (std::vector<std::string>{"state no_history", "sentences " + needs}));
    const std::vector<std::string> feed = python(kFeedEntries, {league.file("QUIVEN.XML")});
    ASSERT_EQ(feed.size(), 2u);
    EXPECT_EQ(feed[1].rfind("entry urn:uuid:", 0), 0u) << feed[1];
    EXPECT_EQ(feed[1].substr(feed[1].rfind(" | ") + 3), needs);

    write_league(league.path(), moving(22, 2000000,
                                       {"QuivenText TRUE", "QuivenStandings TRUE", "QuivenHtml TRUE", "QuivenJson TRUE",
                                        "QuivenNews FALSE", "QuivenFeed FALSE"}));
    ASSERT_EQ(run_on(league, "2026-12-22").exit_status, 0);
    EXPECT_EQ(python(kJsonNews, {schema(), league.file("QUIVEN.JSON")}), std::vector<std::string>{"no news"});
    EXPECT_FALSE(contains(league.read("QUIVEN.HTM"), "Tonight in the league"));
    EXPECT_FALSE(contains(league.read("STANDINGS.TXT"), "Tonight in the league"));
}

// A history that cannot be written tells no news: the feed is not written, so that yesterday's
// stays, and the run ends with the history's failure.
TEST(NewsEndToEnd, AFailedHistoryLeavesYesterdaysFeed) {
    ScratchDirectory league;
    write_league(league.path(), moving(22, 2000000));
    league.write("QUIVEN.DB", std::string(5000, 'x'));
    league.write("QUIVEN.XML", "yesterday's feed");
    const ProgramResult result = run_on(league, "2026-12-22");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.standard_error, "quiven: Can't write QUIVEN.DB: file is not a database\n");
    EXPECT_EQ(league.read("QUIVEN.XML"), "yesterday's feed");
    EXPECT_TRUE(contains(league.read("STANDINGS.TXT"), "The news needs QuivenHistory"));
}

}  // namespace
}  // namespace quiven
