// The web page the built program writes beside its bulletins: each node's pictures hold its ANSI
// section's text exactly (a box's rows are its table's), the index leads to every section, nothing from the league's
// files reaches the page as markup, an HTML5 validator finds nothing to say, and the bulletins are the ones a run
// without the page writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/program_version.h"
#include "platform/cp437.h"
#include "testing/bulletin_sections.h"
#include "testing/league_fixture.h"
#include "testing/page_markup.h"
#include "testing/program_runner.h"
#include "testing/scratch_directory.h"
#include "testing/yesterdays_bulletins.h"

namespace quiven {
namespace {

using quiven::testing::ScratchDirectory;
using quiven::testing::text_of_markup;

// The section as a browser should show it: escape sequences gone, CR LF as LF, code page 437
// as Unicode. Worked out here with no code of the page writer.
std::string shown_text(const std::string& ansi) {
    const std::string plain = std::regex_replace(ansi, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
    std::string text;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') continue;
        if (plain[i] == '\n') {
            text += '\n';
            continue;
        }
        char glyph[kMaxGlyphBytes];
        text.append(glyph, cp437_to_utf8(static_cast<unsigned char>(plain[i]), glyph));
    }
    return text;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct MadePage {
    std::string bulletin;
    std::string bulletin_name_as_text;  // the text bulletin beside it
    std::string page;
    std::string page_path;
};

// Runs the program in the league directory, whose settings write the page as page_name.
MadePage make_page(const ScratchDirectory& league, const std::string& bulletin_name, const std::string& page_name) {
    const auto run = testing::run_program(testing::quiven_binary(), league.path());
    EXPECT_EQ(run.exit_status, 0) << run.standard_output << run.standard_error;
    const std::string text_name = bulletin_name.substr(0, bulletin_name.size() - 3) + "TXT";
    return {league.read(bulletin_name), text_name, league.read(page_name), league.file(page_name)};
}

// The sample league, with its settings asking for the page too.
void set_up_sample_league_with_page(const ScratchDirectory& league) {
    testing::copy_tree(testing::source_directory() + "/examples/sample-league", league.path());
    league.write("RESOURCE.DAT", league.read("RESOURCE.DAT") + "QuivenHtml TRUE\r\n");
}

// The run's date as the page shows it: <time datetime="YYYY-MM-DD">MM/DD/YYYY</time>.
std::string todays_time_element() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char element[80];
    std::snprintf(element, sizeof element, "<time datetime=\"%04d-%02d-%02d\">%02d/%02d/%04d</time>",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900);
    return element;
}

// The lines of text from the first or the last count of them.
std::string first_lines(const std::string& text, int count) {
    std::size_t end = 0;
    for (int i = 0; i < count; ++i) end = text.find('\n', end) + 1;
    return text.substr(0, end);
}
std::string last_lines(const std::string& text, int count) {
    std::size_t start = text.size() - 1;
    for (int i = 0; i < count; ++i) start = text.rfind('\n', start - 1);
    return text.substr(start + 1);
}

// Every section's pictures against the bulletin, and the index against the sections. A box
// whose rows are its table's has two: the lines above the rows, in the table's caption, and
// those below, after the table; the table has a row for each line between them.
void expect_page_shows_bulletin(const MadePage& made, std::size_t expected_sections) {
    const auto sections = testing::ansi_sections(made.bulletin);
    ASSERT_EQ(sections.size(), expected_sections);
    const std::size_t index_end = made.page.find("</nav>");
    ASSERT_NE(index_end, std::string::npos);
    const std::size_t index_start = made.page.find("<nav");
    const std::string index = made.page.substr(index_start, index_end - index_start);
    std::size_t previous_link = 0;
    std::size_t previous_section = index_end;
    for (const auto& section : sections) {
        const std::string id = "node-" + std::to_string(section.node_number);
        EXPECT_EQ(count_of(index, "href=\"#" + id + "\""), 1u) << id;
        EXPECT_EQ(count_of(made.page, "id=\"" + id + "\""), 1u) << id;
        const std::size_t link = made.page.find("href=\"#" + id + "\"", index_start);
        const std::size_t start = made.page.find("<section id=\"" + id + "\"");
        ASSERT_NE(start, std::string::npos) << id;
        EXPECT_TRUE(link > previous_link && link < index_end) << id << ": links in node order, in the index";
        EXPECT_GT(start, previous_section) << id;
        previous_link = link;
        previous_section = start;
        const std::string markup = made.page.substr(start, made.page.find("</section>", start) - start);
        std::vector<std::string> pictures;
        for (std::size_t pre = markup.find("<pre"); pre != std::string::npos; pre = markup.find("<pre", pre + 1)) {
            const std::size_t text = markup.find(">", pre) + 1;
            pictures.push_back(text_of_markup(markup.substr(text, markup.find("</pre>", text) - text)));
        }
        const std::string shown = shown_text(section.bytes);
        if (markup.find("<table class=y") == std::string::npos) {
            ASSERT_EQ(pictures.size(), 1u) << id;
            EXPECT_EQ(pictures[0], shown) << id;
            continue;
        }
        ASSERT_EQ(pictures.size(), 2u) << id;
        EXPECT_NE(markup.find("<caption>"), std::string::npos) << id;
        EXPECT_LT(markup.find("<caption>"), markup.find("<pre")) << id;
        EXPECT_GT(markup.rfind("<pre"), markup.find("</table>")) << id;
        EXPECT_EQ(pictures[0], first_lines(shown, 3)) << id;
        EXPECT_EQ(pictures[1], last_lines(shown, 4)) << id;
        const auto lines = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n'));
        EXPECT_EQ(count_of(markup.substr(0, markup.find("</tbody>")), "<tr\n><td>"), lines - 3 - 4) << id;
    }
}

TEST(HtmlPageTest, TheSampleLeaguesPageShowsEachNodesAnsiSection) {
    ScratchDirectory league;
    set_up_sample_league_with_page(league);
    const MadePage made = make_page(league, "BRSCORES.ANS", "QUIVEN.HTM");
    expect_page_shows_bulletin(made, 10);
    EXPECT_EQ(made.page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n", 0), 0u);
    EXPECT_EQ(count_of(made.page, "<style>"), 1u);
    EXPECT_EQ(count_of(made.page, "<meta charset=\"utf-8\">"), 1u);
    EXPECT_NE(made.page.find(todays_time_element()), std::string::npos) << todays_time_element();
    // The board from BBS.CFG and tonight's date name the page; its home node is marked.
    const std::string iso_today = todays_time_element().substr(16, 10);
    EXPECT_NE(made.page.find("<title>Northern Star Exchange league scores, " + iso_today + "</title>"),
              std::string::npos);
    EXPECT_NE(made.page.find("<h1 id=\"top\">Northern Star Exchange league scores, " + todays_time_element() +
                             ", run at <time datetime=\""),
              std::string::npos);
    // The first link goes past the standings to the index; the home node's is next, below the
    // legend, and its rows in the standings are marked too.
    EXPECT_NE(made.page.find("<body>\n<p class=skip><a href=\"#nodes\">Skip to the index of nodes</a></p>\n<main>"),
              std::string::npos);
    EXPECT_NE(made.page.find("<p class=me>Your board: <a href=\"#node-2\">2 Northern Star Exchange</a></p>"),
              std::string::npos);
    const std::size_t standings = made.page.find("<section id=\"standings\"");
    ASSERT_NE(standings, std::string::npos) << "the standings, tonight's places, without a history too";
    EXPECT_LT(standings, made.page.find("<nav"));
    EXPECT_EQ(
        count_of(made.page.substr(standings, made.page.find("</section>", standings) - standings), "(this board)"),
        count_of(made.page, "<tr class=me>"));
    EXPECT_GT(count_of(made.page, "<tr class=me>"), 1u) << "the board's node and its empires";
    EXPECT_NE(made.page.find("<a href=\"#node-2\">2 Northern Star Exchange</a> (this board)</li>"), std::string::npos);
    EXPECT_NE(made.page.find("<h2 id=\"h-2\">2 Northern Star Exchange (this board)</h2>"), std::string::npos);
    EXPECT_EQ(count_of(made.page, "<a href=\"#nodes\">Back to the index</a>"), 10u);
    EXPECT_NE(made.page.find("<h2 id=\"nodes\">"), std::string::npos);
    for (const char* outside : {"<script", "src=", "<link", "http:", "https:", "url(", "\x1b", "\r"}) {
        EXPECT_EQ(made.page.find(outside), std::string::npos) << outside;
    }
    // The one style attribute: a picture's line of several colours, a gradient of the sixteen.
    const std::regex style_attribute("style=\"[^\"]*\"");
    const std::regex line_colours(
        R"re(style="--lc:transparent;--lg:linear-gradient\(90deg(,var\(--[a-p]\)( [0-9]+ch){0,2})+\)")re");
    std::size_t styles = 0;
    for (auto at = std::sregex_iterator(made.page.begin(), made.page.end(), style_attribute);
         at != std::sregex_iterator(); ++at, ++styles) {
        EXPECT_TRUE(std::regex_match(at->str(), line_colours)) << at->str();
    }
    EXPECT_GT(styles, 0u);
    EXPECT_EQ(made.page.substr(made.page.size() - 16), "</body>\n</html>\n");

    // The page changes nothing in the bulletins or the screen; the log line names it too.
    ScratchDirectory without_page;
    testing::copy_tree(testing::source_directory() + "/examples/sample-league", without_page.path());
    const auto plain_run = testing::run_program(testing::quiven_binary(), without_page.path());
    const auto page_run = testing::run_program(testing::quiven_binary(), league.path());
    // The log line's clock may tick between the two runs.
    const std::regex clock("\n[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} quiven: ");
    const std::string plain_output = std::regex_replace(plain_run.standard_output, clock, "\n(time) quiven: ");
    const std::string page_output = std::regex_replace(page_run.standard_output, clock, "\n(time) quiven: ");
    const std::size_t plain_log_end = plain_output.rfind(" bytes)\n");
    ASSERT_NE(plain_log_end, std::string::npos) << plain_output;
    EXPECT_EQ(page_output, plain_output.substr(0, plain_log_end) + " bytes), QUIVEN.HTM (" +
                               std::to_string(made.page.size()) + " bytes)\n");
    for (const char* bulletin : {"BRSCORES.ANS", "BRSCORES.TXT"}) {
        EXPECT_TRUE(league.read(bulletin) == without_page.read(bulletin)) << bulletin;
    }
}

// With both bulletins off the page alone is the run's output: the run is not refused, writes
// the page a run with bulletins writes and nothing else, and its screen ends as a complete
// run's: the gauge full at 100 %, the league's figures, the nodes without data counted, the
// completion line, and the marks of the settings (no bulletin, so no index).
TEST(HtmlPageTest, ARunThatWritesOnlyThePageIsACompleteRun) {
    ScratchDirectory with_bulletins;
    set_up_sample_league_with_page(with_bulletins);
    const MadePage complete = make_page(with_bulletins, "BRSCORES.ANS", "QUIVEN.HTM");
    const auto complete_run = testing::run_program(testing::quiven_binary(), with_bulletins.path());

    ScratchDirectory league;
    set_up_sample_league_with_page(league);
    league.write("RESOURCE.DAT", league.read("RESOURCE.DAT") + "QuivenAnsi FALSE\r\nQuivenText FALSE\r\n");
    std::set<std::string> entries = testing::entries_of(league.path());
    const auto run = testing::run_program(testing::quiven_binary(), league.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.standard_error, "");
    entries.insert("QUIVEN.HTM");
    EXPECT_EQ(testing::entries_of(league.path()), entries) << "the page and no bulletin";
    EXPECT_TRUE(league.read("QUIVEN.HTM") == complete.page);

    std::string completion = " Quiven v" + std::string(kProgramVersion) + " run complete...";
    completion.resize(38, ' ');
    const std::vector<std::string> complete_screen = testing::split_lines(complete_run.standard_output);
    ASSERT_EQ(complete_screen.size(), 26u) << complete_run.standard_output;
    std::string shade_row;
    for (int column = 0; column < 79; ++column) shade_row += "░";  // the background leaves column 80 blank here
    const std::vector<std::string> expected = {
        "┌─────────────────────────────────────────────────────────────────────────────┐",
        complete_screen[1],  // the banner names the compiler
        "│ Score bulletins for the sysops of an inter-BBS empire league                │",
        "└─────────────────────────────────────────────────────────────────────────────┘",
        shade_row,
        "░░┌──────[ Status ]──────┐░░░░░░░░░░░░░░░░░░░░░░░░░░░┌───[ Parameters ]───┐░░░░",
        "░░│ ████████████████████ │░░░░░░░░░░░░░░░░░░░░░░░░░░░│ ■ Bulletin Format  │░░░░",
        "░░└───────[ 100% ]───────┘░░░░░░░░░░░░░░░░░░░░░░░░░░░│ □ ANSI Output      │░░░░",
        "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│ □ Text Output      │░░░░",
        "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│ □ Include Index    │░░░░",
        "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░│ □ Real Name Output │░░░░",
        "░░┌──────────[ Current Planet ]──────────┐░░░░░░░░░░░│ □ Score Enabled    │░░░░",
        "░░│" + completion + "│░░░░░░░░░░░│ □ Defaults         │░░░░",
        "░░│                                      │░░░░░░░░░░░└────────────────────┘░░░░",
        "░░│                                      │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
        "░░│                                      │░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
        "░░│                                      │░░░░░░┌─────[ League Setup ]────┐░░░░",
        "░░│                                      │░░░░░░│ This System's Node:   2 │░░░░",
        "░░│                                      │░░░░░░│ Total Nodes       :  10 │░░░░",
        "░░│                                      │░░░░░░│ Zero Recon Nodes  :   1 │░░░░",
        "░░└──────────────────────────────────────┘░░░░░░└─────────────────────────┘░░░░",
        shade_row,
        shade_row,
        complete_screen[23],  // the build's date
        "",
    };
    const std::vector<std::string> screen = testing::split_lines(run.standard_output);
    ASSERT_EQ(screen.size(), 26u) << run.standard_output;
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(screen[row], expected[row]) << "row " << row + 1;
    }
    EXPECT_TRUE(std::regex_match(screen[25], std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                                        "quiven: wrote QUIVEN.HTM \\(" +
                                                        std::to_string(complete.page.size()) + " bytes\\)")))
        << screen[25];
}

// A full league whose texts hold markup, quotes and ampersands, with a node that sent no
// data, one whose players all abdicated and one whose data is stale (red, not blinking).
testing::League league_with_markup_in_its_texts() {
    testing::League league = testing::full_league(2026, 12, 20);
    league.has_resource_dat = true;
    league.resource_lines = {"QuivenBulletin TRUE", "QuivenHtml \"SCORES.HTM\""};
    league.nodes[0].name = "<script>alert(\"x\")</script>";
    league.nodes[1].city = "Tom's & <b>Jerry's</b>";
    league.planets[1].slots[0].name = "<img src=x onerror='y'>&amp;";
    // DEL in a name and in an empire's name: "?" as in the bulletin, never the PC's glyph.
    league.nodes[6].name = "Rub\x7Fout BBS";
    league.planets[7].slots[2].name = "Del\x7F\x7F Empire";
    league.planets[3] = testing::FixturePlanet{};
    for (auto& slot : league.planets[4].slots) slot.regions = 0;
    league.planets[5].year = 2020;
    return league;
}

TEST(HtmlPageTest, AFullLeaguesPageShowsEachNodesAnsiSectionAndNoMarkupOfItsTexts) {
    ScratchDirectory league;
    testing::write_league(league.path(), league_with_markup_in_its_texts());
    const MadePage made = make_page(league, "QUIVEN.ANS", "SCORES.HTM");
    expect_page_shows_bulletin(made, 255);
    for (const char* markup : {"<script", "<b>", "<img", "blink"}) {
        EXPECT_EQ(count_of(made.page, markup), 0u) << markup;
    }
    EXPECT_EQ(count_of(made.page, "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"), 5u)
        << "in the standings, the index, the section's heading, its table's caption and the box's title in it";
    EXPECT_EQ(count_of(made.page, "Tom&#39;s &amp; &lt;b&gt;Jerry&#39;s&lt;/b&gt;"), 1u);
    EXPECT_EQ(count_of(made.page, "&lt;img src=x onerror=&#39;y&#39;&gt;&amp;amp;"), 1u)
        << "in the table, the box's row";
    EXPECT_EQ(count_of(made.page, "Rub?out BBS"), 5u)
        << "in the standings, the index, the section's heading, its table's caption and the box's title in it";
    EXPECT_EQ(count_of(made.page, "Del?? Empire"), 1u) << "in the table, the box's row";
    for (const char* raw : {"\x7F", "⌂"}) EXPECT_EQ(count_of(made.page, raw), 0u) << raw;
    EXPECT_EQ(count_of(made.page, "We haven&#39;t detected any intelligent life on"), 1u);
    EXPECT_EQ(count_of(made.page, "have ABDICATED!!!"), 1u);
    const std::size_t stale = made.page.find("id=\"node-5\"");
    ASSERT_NE(stale, std::string::npos);
    // Its date in the box's title is red, its slashes dark red: "12", "/", "20", "/", "20 ".
    std::smatch date;
    const std::string section = made.page.substr(stale, made.page.find("</caption>", stale) - stale);
    ASSERT_TRUE(std::regex_search(section, date,
                                  std::regex("var\\(--j\\) ([0-9]+)ch ([0-9]+)ch,var\\(--b\\) \\2ch ([0-9]+)ch,"
                                             "var\\(--j\\) \\3ch ([0-9]+)ch,var\\(--b\\) \\4ch ([0-9]+)ch,"
                                             "var\\(--j\\) \\5ch ([0-9]+)ch,var\\(--m\\)")))
        << section;
    const int widths[] = {2, 1, 2, 1, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(std::stoi(date[i + 2]) - std::stoi(date[i + 1]), widths[i]) << date[0];
}

bool tidy_is_installed() { return std::system("command -v tidy > /dev/null 2>&1") == 0; }

// tidy's findings on the page, empty when it is valid HTML5 with nothing to warn of.
std::string tidy_findings(const std::string& page_path) {
    const std::string command = "tidy -q -e --doctype html5 '" + page_path + "' 2>&1; echo \"exit $?\"";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[4096];
    for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, read);
    pclose(pipe);
    return output;
}

// Each node's figures in the text bulletin, in the order its box prints them: per empire its
// letter and its five figures, then the averages and the totals.
std::map<int, std::vector<std::string>> text_bulletin_figures(const std::string& bulletin) {
    std::map<int, std::vector<std::string>> figures;
    const std::regex empire(R"(^\| <([A-Y])> .*?\s+([0-9,]+) +([0-9.]+%) *([0-9,]+k) +([0-9.]+%) *([0-9,]+k?) \|$)");
    const std::regex average(
        R"(^\| .*<-- Players +Avg: +([0-9,]+) +([0-9.]+%) *([0-9,]+k) +([0-9.]+%) *([0-9,]+k?) \|$)");
    const std::regex total(
        R"(^\| Node Number: .* Total: +([0-9,]+) (100\.0%) *([0-9,]+[kM]) (100\.0%) *([0-9,]+k?) \|$)");
    int node = -1;
    for (const std::string& line : testing::split_lines(std::regex_replace(bulletin, std::regex("\r"), ""))) {
        std::smatch match;
        if (line.rfind("^TXT", 0) == 0) {
            node = std::stoi(line.substr(4));
        } else if (std::regex_match(line, match, empire) || std::regex_match(line, match, average) ||
                   std::regex_match(line, match, total)) {
            for (std::size_t i = 1; i < match.size(); ++i) figures[node].push_back(match[i]);
        }
    }
    return figures;
}

// The same from the page's tables: each row's slot letter, and the figures of its cells (the
// name, the row's header, left out), which end where the next cell or row begins; a figure and
// its share share a cell, apart by spaces.
std::map<int, std::vector<std::string>> page_table_figures(const std::string& page) {
    std::map<int, std::vector<std::string>> figures;
    const std::regex section("<section id=\"node-([0-9]+)\"");
    const std::regex cell("<td>([A-Y])<th|<td>([^<\n]*)");
    const std::regex figure("[^ ]+");
    for (auto at = std::sregex_iterator(page.begin(), page.end(), section); at != std::sregex_iterator(); ++at) {
        const int node = std::stoi((*at)[1]);
        const std::size_t start = page.find("<table", at->position());
        const std::size_t next_section = page.find("<section", at->position() + 1);
        if (start == std::string::npos || start > next_section) continue;
        const std::string table = page.substr(start, page.find("</table>", start) - start);
        for (auto c = std::sregex_iterator(table.begin(), table.end(), cell); c != std::sregex_iterator(); ++c) {
            if ((*c)[1].matched) {
                figures[node].push_back((*c)[1].str());
                continue;
            }
            const std::string text = text_of_markup((*c)[2].str());
            for (auto f = std::sregex_iterator(text.begin(), text.end(), figure); f != std::sregex_iterator(); ++f) {
                figures[node].push_back(f->str());
            }
        }
    }
    return figures;
}

TEST(HtmlPageTest, EveryTablesFiguresAreTheTextBulletins) {
    ScratchDirectory sample;
    set_up_sample_league_with_page(sample);
    const MadePage sample_page = make_page(sample, "BRSCORES.ANS", "QUIVEN.HTM");
    ScratchDirectory full;
    testing::League with_text = league_with_markup_in_its_texts();
    with_text.resource_lines.push_back("QuivenText TRUE");
    testing::write_league(full.path(), with_text);
    const MadePage full_page = make_page(full, "QUIVEN.ANS", "SCORES.HTM");
    ScratchDirectory scored;
    testing::write_league(scored.path(), testing::full_league());
    scored.write("RESOURCE.DAT", "QuivenText TRUE\r\nQuivenBulletin TRUE\r\nQuivenScore TRUE\r\nQuivenHtml TRUE\r\n");
    const MadePage scored_page = make_page(scored, "QUIVEN.ANS", "QUIVEN.HTM");
    const struct {
        const char* league;
        const ScratchDirectory& directory;
        const MadePage& made;
        std::size_t tables;
    } cases[] = {
        {"sample", sample, sample_page, 8}, {"full", full, full_page, 253}, {"scored", scored, scored_page, 255}};
    for (const auto& c : cases) {
        const auto text = text_bulletin_figures(c.directory.read(c.made.bulletin_name_as_text));
        EXPECT_EQ(text.size(), c.tables) << c.league;
        const auto page = page_table_figures(c.made.page);
        EXPECT_EQ(page.size(), text.size()) << c.league;
        for (const auto& [node, figures] : text) {
            const auto table = page.find(node);
            ASSERT_TRUE(table != page.end()) << c.league << " node " << node;
            EXPECT_EQ(table->second, figures) << c.league << " node " << node;
        }
    }
    EXPECT_NE(scored_page.page.find("<th scope=col>Score</thead>"), std::string::npos);
}

TEST(HtmlPageTest, TidyFindsNothingToSayOfThePages) {
    if (!tidy_is_installed()) GTEST_SKIP() << "tidy is not installed";
    ScratchDirectory sample;
    set_up_sample_league_with_page(sample);
    EXPECT_EQ(tidy_findings(make_page(sample, "BRSCORES.ANS", "QUIVEN.HTM").page_path), "exit 0\n");
    ScratchDirectory full;
    testing::write_league(full.path(), league_with_markup_in_its_texts());
    EXPECT_EQ(tidy_findings(make_page(full, "QUIVEN.ANS", "SCORES.HTM").page_path), "exit 0\n");
    // A league where no node has sent data: no table at all.
    testing::League silent = testing::full_league();
    silent.has_resource_dat = true;
    silent.resource_lines = {"QuivenHtml TRUE"};
    for (auto& [node, planet] : silent.planets) planet = testing::FixturePlanet{};
    ScratchDirectory empty;
    testing::write_league(empty.path(), silent);
    const MadePage empty_page = make_page(empty, "QUIVEN.ANS", "QUIVEN.HTM");
    EXPECT_EQ(count_of(empty_page.page, "<table"), 1u) << "the standings' nodes, and no node's table";
    EXPECT_EQ(tidy_findings(empty_page.page_path), "exit 0\n");
    // With a history of three nights: the standings, with climbers, fallers, newcomers and
    // silent boards, and a chart in every section.
    ScratchDirectory remembered;
    testing::League nights = league_with_markup_in_its_texts();
    nights.resource_lines.push_back("QuivenHistory TRUE");
    for (const std::string date : {"2026-12-20", "2026-12-21", "2026-12-22"}) {
        testing::write_league(remembered.path(), nights);
        ASSERT_EQ(testing::run_on(remembered, date).exit_status, 0) << date;
        nights.planets[10].slots[0].net_worth *= 3;
        nights.planets[11].slots[1].net_worth /= 3;
        // A slot that changes hands every night holds a new empire.
        nights.planets[12].slots[24] = testing::FixtureEmpire{"Late <Comer> of " + date, 1, 5, 4000000000u, -1};
        nights.planets[12].day = static_cast<std::uint16_t>(nights.planets[12].day + 1);
    }
    const std::string page = remembered.read("SCORES.HTM");
    EXPECT_EQ(count_of(page, "<h2 id=\"h-standings\">League standings</h2>"), 1u);
    EXPECT_EQ(count_of(page, "<svg class=\"tr\" role=\"img\""), 255u);
    for (const char* move : {"<td class=up>", "<td class=dn>", "<td>new", "<td>same"}) {
        EXPECT_GT(count_of(page, move), 0u) << move;
    }
    EXPECT_EQ(tidy_findings(remembered.file("SCORES.HTM")), "exit 0\n");
}

}  // namespace
}  // namespace quiven
