#include "bulletin/ansi_to_html.h"

#include <gtest/gtest.h>

#include <string>

#include "bulletin/bulletin_test_support.h"

namespace quiven {
namespace {

std::string as_html(const std::string& ansi) {
    return testing::text_written_by([&](TextSink& out) { write_ansi_as_html(out, ansi); });
}

TEST(AnsiAsHtmlTest, ColoursBecomeSpansOfTheSixteenColoursAndEverythingElseItsCharacter) {
    const struct {
        const char* ansi;
        const char* html;
    } cases[] = {
        {"plain\r\n", "plain\n"},
        {"\x1b[2J\x1b[1;36mAB\x1b[0m\r\n", "<i class=o>AB</i>\n"},
        {"\x1b[36mc\x1b[1md\x1b[0;36me\x1b[1;37mf",
         "<i class=g>c</i><i class=o>d</i>"
         "<i class=g>e</i><i class=p>f</i>"},
        // Stale dates blink in the bulletin; on the page they are red and still.
        {" \x1b[5;31m12\x1b[0;5;31m/\x1b[1m05", " <i class=b>12/</i><i class=j>05</i>"},
        // Changes that no text shows make no span; a change back to the defaults closes it.
        {"\x1b[0;1;34m\x1b[36m\x1b[33mx\x1b[0m\x1b[35m\x1b[0my", "<i class=l>x</i>y"},
        // A space on black shows no colour: it stays with the text before it.
        {"\x1b[1;33;44m \x1b[49m \x1b[39m ", "<i class=\"l t\"> </i><i class=l>  </i>"},
        {"\x1b[36ma \x1b[33m b", "<i class=g>a  </i><i class=d>b</i>"},
        {"\x1b[m\x1b[;1mb", "<i class=p>b</i>"},
        // Normal intensity takes the bright form back and keeps the colour.
        {"\x1b[1;36mA\x1b[22mB\x1b[1mC\x1b[0;22md", "<i class=o>A</i><i class=g>B</i><i class=o>C</i>d"},
        // Homing the cursor, as a UTF-8 bulletin does after each clear, shows nothing.
        {"\x1b[2J\x1b[H\x1b[1;34m\xD5\r\n", "<i class=m>╒\n</i>"},
        {"\xD5\xCD\xB8\r\n\xB3\xDB\xB0\r\n", "╒═╕\n│█░\n"},
        {"&<>\"'", "&amp;&lt;&gt;&quot;&#39;"},
        // A lone ESC and a sequence cut off by the end are dropped; a lone CR is a glyph.
        {"a\x1b"
         "b\rc\x1b[1;3",
         "ab♪c"},
        {"\x1b[1mcolour across\r\nlines", "<i class=p>colour across\nlines</i>"},
    };
    for (const auto& c : cases) EXPECT_EQ(as_html(c.ansi), c.html) << c.ansi;
}

std::string lines_as_html(const std::string& ansi) {
    return testing::text_written_by([&](TextSink& out) {
        HtmlWriter writer{};
        if (!begin_html_piece(out, ansi_as_html_room(ansi.size()), writer)) return;
        AnsiAttributes attributes;
        translate_ansi_lines(writer, ansi, attributes);
        sink_commit(out, writer.next);
    });
}

TEST(AnsiAsHtmlTest, APicturesLineOfSeveralColoursIsOneElementColouredByItsColumns) {
    const struct {
        const char* ansi;
        const char* html;
    } cases[] = {
        // Two colours (the space with the first): a gradient with a stop where the second starts.
        {"\x1b[1;34m\xD5\xCD\x1b[1;36m Harbor Lights\x1b[0m\r\n",
         "<i style=\"--lc:transparent;--lg:linear-gradient(90deg,var(--m) 3ch,var(--o) 3ch)\">╒═ Harbor Lights\n</i>"},
        // A space joins the run before it, or at the line's start the one after it; a run
        // between two has two stops.
        {"  \x1b[31mred  \x1b[32mgreen\x1b[0m and grey\r\n",
         "<i style=\"--lc:transparent;--lg:linear-gradient(90deg,var(--b) 7ch,var(--c) 7ch 13ch,var(--h) 13ch)\">"
         "  red  green and grey\n</i>"},
        // A line of one colour is a span, one of the defaults none; the colours carry on.
        {"\x1b[1;34mrule\r\nstill blue\r\n\x1b[0mplain\r\n", "<i class=m>rule\n</i><i class=m>still blue\n</i>plain\n"},
        // A coloured background, or a line too short for a gradient's room, takes spans.
        {"\x1b[1;33;44m Y \x1b[0m on blue and then some more\r\n",
         "<i class=\"l t\"> Y </i> on blue and then some more\n"},
        {"\x1b[31ma\x1b[32mb\r\n", "<i class=b>a</i><i class=c>b\n</i>"},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_as_html(c.ansi), c.html) << c.ansi;
}

}  // namespace
}  // namespace quiven
