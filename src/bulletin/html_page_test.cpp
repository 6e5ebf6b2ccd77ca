#include "bulletin/html_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <string>

#include "bulletin/bulletin_test_support.h"
#include "bulletin/page_style_sheets.h"

namespace quiven {
namespace {

NodeRecord node_named(int number, const char* name) {
    NodeRecord node{};
    node.number = static_cast<std::int16_t>(number);
    std::strncpy(node.name, name, sizeof node.name - 1);
    return node;
}

std::string pieces_of_a_page(const NodeRecord& node, const std::string& section) {
    return testing::text_written_by([&](TextSink& out) {
        write_html_index_entry(out, node, false);
        write_html_node_section(out, node, section,
                                HtmlSectionFacts{nullptr, false, false, false, "Net/Reg", NodeFigures{}});
    });
}

TEST(HtmlPageTest, NodeNamesAreEscapedAndShownAsTheBulletinShowsThem) {
    EXPECT_EQ(pieces_of_a_page(node_named(7, "<i>Bob's \"R&D\"</i>\x01\x7F\x9B"), "\x1b[33mbox\r\n"),
              "<li><a href=\"#node-7\">7 &lt;i&gt;Bob&#39;s &quot;R&amp;D&quot;&lt;/i&gt;??¢</a></li>\n"
              "<section id=\"node-7\" aria-labelledby=\"h-7\">"
              "<h2 id=\"h-7\">7 &lt;i&gt;Bob&#39;s &quot;R&amp;D&quot;&lt;/i&gt;??¢</h2>"
              "<pre><i class=d>box\n</i></pre>"
              "<p><a href=\"#nodes\">Back to the index</a></p></section>\n");
    // A full name field, with no NUL before the next field, ends at its capacity.
    NodeRecord full = node_named(255, "");
    std::memset(full.name, 'N', sizeof full.name);
    std::memset(full.address, 'A', sizeof full.address);
    const std::string entry = "<li><a href=\"#node-255\">255 " + std::string(30, 'N') + "</a>";
    EXPECT_EQ(pieces_of_a_page(full, "").substr(0, entry.size()), entry);
}

TEST(HtmlPageTest, APieceThatDoesNotFitIsLeftOutAndMarksTheBufferIncomplete) {
    char memory[600];
    TextSink out = text_sink_over(memory, sizeof memory);
    write_html_index_start(out);
    const std::size_t before = out.length;
    ASSERT_FALSE(out.overflowed);
    write_html_node_section(out, node_named(1, "One"), std::string(100, 'x'),
                            HtmlSectionFacts{nullptr, false, false, false, "Net/Reg", NodeFigures{}});
    EXPECT_TRUE(out.overflowed);
    EXPECT_EQ(out.length, before);
    write_html_page_start(out, HtmlPageStart{{2026, 1, 2}, 23, 5, "Board", 5, nullptr, {}});
    EXPECT_EQ(out.length, before);
}

// WCAG 2.1's relative luminance of a #rgb colour and the contrast ratio of two.
double luminance(const std::string& hex) {
    double channel[3];
    for (int i = 0; i < 3; ++i) {
        const double c = std::stoi(std::string(2, hex[1 + i]), nullptr, 16) / 255.0;
        channel[i] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * channel[0] + 0.7152 * channel[1] + 0.0722 * channel[2];
}

double contrast(const std::string& a, const std::string& b) {
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The style sheet as a page without and with the history's parts starts.
class StyleSheetTest : public ::testing::TestWithParam<bool> {};

TEST_P(StyleSheetTest, EveryTextColourOfTheStyleSheetMeetsAaContrastOnItsBackground) {
    EXPECT_NEAR(contrast("#a00", "#000"), 2.71, 0.01);  // the old dark red, which failed
    static char memory[16 * 1024];
    TextSink out = text_sink_over(memory, sizeof memory);
    const bool with_history = GetParam();
    const std::string history_rules = std::string(kPageStandingsStyle) + kNetWorthChartStyle;
    write_html_page_start(out, HtmlPageStart{{2026, 1, 2},
                                             23,
                                             5,
                                             "Board",
                                             5,
                                             nullptr,
                                             with_history ? std::string_view(history_rules) : std::string_view()});
    ASSERT_FALSE(out.overflowed);
    const std::string page(out.bytes, out.length);
    EXPECT_EQ(page.find(history_rules) != std::string::npos, with_history);
    const std::size_t print = page.find("@media print");
    ASSERT_NE(print, std::string::npos);
    const std::string screen = page.substr(0, print);
    const std::string printed = page.substr(print, page.find("}\n", page.find("} ", print)) - print);
    const std::regex colour("[^-]color: (#[0-9a-f]{3})");
    const std::regex background("background: (#[0-9a-f]{3})");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(screen, match, std::regex("body \\{[^}]*background: (#[0-9a-f]{3})")));
    const std::string page_background = match[1];
    // On the screen every text is on the page's background: the bulletins set no background.
    // The sixteen are properties of the root, which the colours' classes and the pictures'
    // gradients take.
    int colours = 0;
    for (const std::regex& text : {colour, std::regex("--[a-p]: (#[0-9a-f]{3})")}) {
        for (auto at = std::sregex_iterator(screen.begin(), screen.end(), text); at != std::sregex_iterator(); ++at) {
            EXPECT_GE(contrast((*at)[1], page_background), 4.5) << (*at)[1];
            ++colours;
        }
    }
    EXPECT_GE(colours, 16 + 4 + (with_history ? 2 : 0))
        << "the sixteen colours, the body's, the links' and the headings' (and a climb's and a fall's)";
    // The chart draws in the colour of the text around it, on the screen and in print.
    const std::regex stroke("(stroke|fill): (#[0-9a-f]{3}|[a-zA-Z]+)");
    for (auto at = std::sregex_iterator(page.begin(), page.end(), stroke); at != std::sregex_iterator(); ++at) {
        EXPECT_TRUE((*at)[2] == "currentColor" || (*at)[2] == "none") << (*at)[0];
    }
    // In print every text is dark on white.
    ASSERT_TRUE(std::regex_search(printed, match, colour));
    const std::string print_text = match[1];
    ASSERT_TRUE(std::regex_search(printed, match, background));
    EXPECT_GE(contrast(print_text, match[1]), 4.5);
    EXPECT_EQ(match[1], "#fff");
    // The cells that a climb and a fall colour are in the print rule's reach.
    EXPECT_NE(printed.find(" td,"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Pages, StyleSheetTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithHistory" : "WithoutHistory");
                         });

// A record of data from 01/02/2026 with one empire in the slot given.
PlanetRecord planet_with_one_empire(int slot) {
    PlanetRecord planet{};
    planet.year = 2026;
    planet.month = 1;
    planet.day = 2;
    planet.regions[slot] = 10;
    planet.net_worth[slot] = 5000;
    return planet;
}

// The picture beside a node's table is hidden on a phone by a class of its own, which must give
// it no colour or background of the sixteen (a clash once painted every picture grey).
TEST(HtmlPageTest, ThePictureBesideATableTakesNoColoursClass) {
    static char memory[64 * 1024];
    TextSink out = text_sink_over(memory, sizeof memory);
    write_html_page_start(out, HtmlPageStart{{2026, 1, 2}, 23, 5, "Board", 5, nullptr, {}});
    const PlanetRecord planet = planet_with_one_empire(0);
    write_html_node_section(out, node_named(1, "One"), "\x1b[33mbox\r\n",
                            HtmlSectionFacts{&planet, false, false, false, "Net/Reg", node_sums(planet)});
    ASSERT_FALSE(out.overflowed);
    const std::string page(out.bytes, out.length);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(page, match, std::regex("<pre class=\"([a-z]+)\" aria-hidden=\"true\">")));
    const std::string picture = match[1];
    ASSERT_NE(page.find("<table"), std::string::npos);
    // A colour's rule may name more than its class: the picture's class is in none of them.
    const std::regex rule("([^{}\n]*)\\{ (color|background):");
    const std::regex picture_class("\\." + picture + "([^a-z]|$)");
    int rules = 0;
    for (auto at = std::sregex_iterator(page.begin(), page.end(), rule); at != std::sregex_iterator(); ++at) {
        EXPECT_FALSE(std::regex_search((*at)[1].str(), picture_class))
            << "the picture's class ." << picture << " is also a colour's: " << (*at)[0];
        ++rules;
    }
    EXPECT_GE(rules, 16 + 7);
}

// A section that is the box of the node's rows is cut around them: the lines above in the
// table's caption, the rows left to the table, the lines below after it, in the colours the
// rows' escape sequences leave.
TEST(HtmlPageTest, ABoxsRowsAreItsTablesAndItsOtherLinesPicturesAroundIt) {
    const PlanetRecord planet = planet_with_one_empire(1);
    const std::string box =
        "\x1b[2Jtitle\r\nheadings\r\nrule\r\n\x1b[1;34m| <B> row\r\nrule\r\naverages\r\ntotals\r\nbottom\x1b[0m\r\n";
    const std::string section = testing::text_written_by([&](TextSink& out) {
        write_html_node_section(out, node_named(1, "One"), box,
                                HtmlSectionFacts{&planet, false, false, false, "Net/Reg", node_sums(planet)});
    });
    EXPECT_EQ(section.find("&lt;B&gt; row"), std::string::npos) << section;
    const std::size_t caption = section.find("<table class=y><caption>1 One: data of ");
    ASSERT_NE(caption, std::string::npos) << section;
    EXPECT_NE(section.find("<pre class=\"z\" aria-hidden=\"true\">title\nheadings\nrule\n</pre></caption>", caption),
              std::string::npos)
        << section;
    // A figure and its share in one cell, the share at the end of its field of 7 columns.
    EXPECT_NE(section.find("<tbody><tr\n><td>B<th scope=row class=x><td>10 100.0%<td>5k 100.0%<td>500</tbody>"),
              std::string::npos)
        << section;
    // Each line below the rows is an element of its colours.
    EXPECT_NE(
        section.find("</table><pre class=\"z\" aria-hidden=\"true\">"
                     "<i class=m>rule\n</i><i class=m>averages\n</i><i class=m>totals\n</i><i class=m>bottom\n</i>"
                     "</pre>"),
        std::string::npos)
        << section;
    // The rows' last reset and what follows it give the lines below their colours.
    const std::string with_reset = testing::text_written_by([&](TextSink& out) {
        write_html_node_section(out, node_named(1, "One"),
                                "t\r\nh\r\nr\r\n\x1b[1;31mA\x1b[0;36mB\x1b[1m\r\nrule\r\na\r\nt\r\nb\r\n",
                                HtmlSectionFacts{&planet, false, false, false, "Net/Reg", node_sums(planet)});
    });
    EXPECT_NE(with_reset.find("</table><pre class=\"z\" aria-hidden=\"true\"><i class=o>rule\n</i>"), std::string::npos)
        << with_reset;
    // A section of any other shape is shown whole beside the table.
    const std::string other = testing::text_written_by([&](TextSink& out) {
        write_html_node_section(out, node_named(1, "One"), "title\r\nrow\r\n",
                                HtmlSectionFacts{&planet, false, false, false, "Net/Reg", node_sums(planet)});
    });
    EXPECT_NE(other.find("<pre class=\"z\" aria-hidden=\"true\">title\nrow\n</pre><table><caption>"), std::string::npos)
        << other;
}

}  // namespace
}  // namespace quiven
