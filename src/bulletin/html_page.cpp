#include "bulletin/html_page.h"

#include <cstdint>
#include <cstring>

#include "bulletin/ansi_to_html.h"
#include "bulletin/html_text.h"
#include "bulletin/net_worth_chart.h"
#include "bulletin/node_report.h"
#include "bulletin/page_style_sheets.h"
#include "league/node_figures.h"

namespace quiven {
namespace {

// A node's figures are in the page once, in its table (y). Where 80 columns fit, the table is
// also the picture's rows: the box's lines above and below them are pictures of their own
// (z), and the style sheet sets each column to its fields' widths and colours in the bulletin
// (html_page.css).
constexpr char kPageStart[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

constexpr char kStyleStart[] = "<style>\n";
constexpr char kStyleEnd[] = "</style>\n</head>\n<body>\n";

using Writer = HtmlWriter;

// Room for a node's name escaped (six bytes at most per byte), its number and the tags.
constexpr std::size_t kNodeLineRoom = 6 * sizeof(NodeRecord::name) + 128;

void node_anchor(Writer& writer, const NodeRecord& node) {
    writer.literal("node-");
    writer.number(node.number);
}

// "7 Harbor Lights", as the index and the section's heading name a node.
void node_title(Writer& writer, const NodeRecord& node) {
    writer.number(node.number);
    writer.literal(" ");
    writer.league_text(node.name, sizeof node.name - 1);
}

// A node's box cut where the table takes over: the lines above its empires' rows, the rows and
// the lines below them.
struct BoxParts {
    std::string_view above;
    std::string_view rows;
    std::string_view below;
};

// False when the section is not a box of that many rows.
bool cut_box(std::string_view ansi, int rows, BoxParts& parts) {
    const int lines = kReportLinesAboveEmpires + rows + kReportLinesBelowEmpires;
    std::size_t ends[2] = {};
    int line = 0;
    for (std::size_t at = 0; at < ansi.size(); ++line) {
        const void* end = std::memchr(ansi.data() + at, '\n', ansi.size() - at);
        if (end == nullptr) return false;  // a last line without its end
        at = static_cast<std::size_t>(static_cast<const char*>(end) - ansi.data()) + 1;
        if (line + 1 == kReportLinesAboveEmpires) ends[0] = at;
        if (line + 1 == kReportLinesAboveEmpires + rows) ends[1] = at;
    }
    if (line != lines) return false;
    parts = {ansi.substr(0, ends[0]), ansi.substr(ends[0], ends[1] - ends[0]), ansi.substr(ends[1])};
    return true;
}

constexpr char kHomeMark[] = " (this board)";

// A picture beside the node's table: for the eye only, and left out on a phone and in print.
constexpr char kPictureStart[] = "<pre class=\"z\" aria-hidden=\"true\">";

// Room for a table row: an empire's name escaped and its figures in their cells.
constexpr std::size_t kTableRowRoom = 6 * kEmpireNameCapacity + 256;
constexpr std::size_t kTableRoom = 2048 + kEmpireSlots * kTableRowRoom;

// A figure and its unit ("k", "M", or none) as one text: a table's cells hold no element, so
// that a full league's page stays small in the DOM.
void figure_cell(Writer& writer, std::uint32_t value, const char* unit) {
    writer.literal("<td>");
    writer.grouped(value);
    writer.bytes(unit, std::strlen(unit));
}

// The bulletin's field of a share: "%" at the end of its 7 columns.
constexpr std::size_t kShareColumns = 7;

// A figure and its share in one cell, the share at the end of its field, so that in the
// picture's rows each stands in its columns; elsewhere the spaces between them show as one.
void figure_and_share_cell(Writer& writer, std::uint32_t value, const char* unit, double share) {
    figure_cell(writer, value, unit);
    char* const start = writer.next;
    writer.tenths(share);
    *writer.next++ = '%';
    const auto length = static_cast<std::size_t>(writer.next - start);
    const std::size_t gap = length < kShareColumns ? kShareColumns - length : 1;
    std::memmove(start + gap, start, length);
    std::memset(start, ' ', gap);
    writer.next += gap;
}

// The node's figures as the bulletin's box gives them, a row per empire headed by its name, the
// averages and the totals, with the same sums, shares and truncations (node_figures.h); each
// figure and its share share a cell. No white space stands between the table's parts and rows
// (the line ends are inside the rows' tags) and the optional end tags are left out: each would
// be a node of the DOM, and a full league has 6,375 rows. With the box cut (picture), the table
// is its rows on a wide screen, between the lines above them, in the caption, and those below,
// after the table.
void node_table(Writer& writer, const NodeRecord& node, const HtmlSectionFacts& facts, const NodeFigures& figures,
                const BoxParts* picture) {
    const PlanetRecord& planet = *facts.planet;
    if (!picture)
        writer.literal("<table><caption>");
    else if (facts.score_column)
        writer.literal("<table class=\"y k\"><caption>");
    else
        writer.literal("<table class=y><caption>");
    node_title(writer, node);
    writer.literal(": data of ");
    writer.time_element(planet.year, planet.month, planet.day, YearDigits::last_two);
    if (facts.stale) writer.literal(" (stale: more than two days old)");
    AnsiAttributes colours;
    if (picture) {
        writer.literal(kPictureStart);
        translate_ansi_lines(writer, picture->above, colours);
        writer.literal("</pre>");
    }
    writer.literal(
        "</caption><thead><tr\n><th scope=col>Slot<th scope=col>Empire"
        "<th scope=col>Regions (share)<th scope=col>Net worth (share)<th scope=col>");
    // The bulletin's heading is padded to its column's width.
    const char* heading = facts.last_column_heading;
    std::size_t heading_capacity = 7;
    while (heading_capacity > 0 && *heading == ' ') {
        ++heading;
        --heading_capacity;
    }
    writer.league_text(heading, heading_capacity);
    writer.literal("</thead><tbody>");
    for (int i = 0; i < kEmpireSlots; ++i) {
        const std::uint32_t regions = planet.regions[i];
        if (regions == 0) continue;
        const std::uint32_t net_worth = planet.net_worth[i];
        writer.literal("<tr\n><td>");
        *writer.next++ = static_cast<char>('A' + i);
        writer.literal("<th scope=row class=x>");
        writer.league_text(planet.empire_name[i], kEmpireNameCapacity);
        figure_and_share_cell(writer, regions, "", share_of(regions, figures.total_regions));
        figure_and_share_cell(writer, shown_empire_net_worth(net_worth), "k",
                              share_of(net_worth, figures.total_net_worth));
        if (facts.score_column)
            figure_cell(writer, planet.score[i] / 1000, "k");
        else
            figure_cell(writer, net_worth / regions, "");
    }
    const std::uint32_t net_worth_per_region = node_net_worth_per_region(figures);
    const double share = average_share(figures);
    writer.literal("</tbody><tfoot><tr\n><th scope=row>Average<td class=x>");
    writer.number(static_cast<int>(figures.players));
    writer.literal(" players");
    figure_and_share_cell(writer, truncated(average_regions(figures)), "", share);
    figure_and_share_cell(writer, truncated(average_net_worth(figures) / 1000), "k", share);
    if (facts.score_column)
        figure_cell(writer, truncated(average_score(figures) / 1000), "k");
    else
        figure_cell(writer, net_worth_per_region, "");
    writer.literal("<tr\n><th scope=row>Total<td class=x>");
    const ShownNetWorth total = shown_node_net_worth(figures);
    figure_and_share_cell(writer, truncated(figures.total_regions), "", 100.0);
    figure_and_share_cell(writer, total.amount, total.in_millions ? "M" : "k", 100.0);
    if (facts.score_column)
        figure_cell(writer, truncated(figures.total_score / 1000), "k");
    else
        figure_cell(writer, net_worth_per_region, "");
    writer.literal("</tfoot></table>");
    if (picture) {
        follow_ansi_colours(picture->rows, colours);
        writer.literal(kPictureStart);
        translate_ansi_lines(writer, picture->below, colours);
        writer.literal("</pre>");
    }
}

}  // namespace

void write_html_page_start(TextSink& out, const HtmlPageStart& start) {
    Writer writer{};
    if (!begin_html_piece(out,
                          sizeof kPageStart + sizeof kStyleStart + sizeof kHtmlPageStyle + start.extra_style.size() +
                              sizeof kHtmlPagePrintStyle + sizeof kStyleEnd + 12 * start.bbs_name_capacity +
                              kNodeLineRoom + 1024,
                          writer))
        return;
    // BBS.CFG's line keeps its line end, which is no part of the name.
    const char* const bbs_name = start.bbs_name;
    std::size_t name_length = 0;
    while (name_length < start.bbs_name_capacity && bbs_name[name_length] != '\0' && bbs_name[name_length] != '\r' &&
           bbs_name[name_length] != '\n') {
        ++name_length;
    }
    const auto title = [&] {
        writer.league_text(bbs_name, name_length);
        if (name_length > 0)
            writer.literal(" league scores, ");
        else
            writer.literal("League scores, ");
    };
    const CalendarDate today = start.today;
    writer.literal(kPageStart);
    writer.literal("<title>");
    title();
    writer.iso_date(today.year, today.month, today.day);
    writer.literal("</title>\n");
    writer.literal(kStyleStart);
    writer.literal(kHtmlPageStyle);
    if (!start.extra_style.empty()) writer.bytes(start.extra_style.data(), start.extra_style.size());
    writer.literal(kHtmlPagePrintStyle);
    writer.literal(kStyleEnd);
    // The first stop of the keyboard: past the standings, which can be a long way down.
    writer.literal("<p class=skip><a href=\"#nodes\">Skip to the index of nodes</a></p>\n<main>\n<h1 id=\"top\">");
    title();
    writer.time_element(today.year, today.month, today.day, YearDigits::whole);
    writer.literal(", run at <time datetime=\"");
    writer.two_digits(start.hour);
    writer.literal(":");
    writer.two_digits(start.minute);
    writer.literal("\">");
    writer.two_digits(start.hour);
    writer.literal(":");
    writer.two_digits(start.minute);
    writer.literal("</time></h1>\n");
    writer.literal(
        "<p>Each node's figures as its bulletin gives them. A node's data is stale when it is more "
        "than two days older than the run. Net worth and score are in thousands (k) or, in a "
        "node's total, millions (M).</p>\n");
    if (start.home) {
        writer.literal("<p class=me>Your board: <a href=\"#");
        node_anchor(writer, *start.home);
        writer.literal("\">");
        node_title(writer, *start.home);
        writer.literal("</a></p>\n");
    }
    sink_commit(out, writer.next);
}

void write_html_index_start(TextSink& out) {
    sink_append_literal(out,
                        "<nav aria-labelledby=\"nodes\">\n<h2 id=\"nodes\">Nodes</h2>\n<details open>\n"
                        "<summary>Every node of the league</summary>\n<ul>\n");
}

void write_html_index_entry(TextSink& out, const NodeRecord& node, bool home) {
    Writer writer{};
    if (!begin_html_piece(out, kNodeLineRoom, writer)) return;
    writer.literal("<li><a href=\"#");
    node_anchor(writer, node);
    writer.literal("\">");
    node_title(writer, node);
    writer.literal("</a>");
    if (home) writer.literal(kHomeMark);
    writer.literal("</li>\n");
    sink_commit(out, writer.next);
}

void write_html_index_end(TextSink& out) { sink_append_literal(out, "</ul>\n</details>\n</nav>\n"); }

void write_html_node_section(TextSink& out, const NodeRecord& node, std::string_view ansi_section,
                             const HtmlSectionFacts& facts, const NodeTrend* trend, const ChartNights* nights) {
    Writer writer{};
    const NodeFigures& figures = facts.figures;
    const bool table = figures.players > 0;
    BoxParts picture;
    const bool cut = table && cut_box(ansi_section, static_cast<int>(figures.players), picture);
    if (!begin_html_piece(out,
                          kNodeLineRoom + html_section_capacity(ansi_section.size()) + (table ? kTableRoom : 0) +
                              (trend ? kNetWorthChartRoom : 0),
                          writer))
        return;
    // No white space between the section's parts: each would be a node of the DOM.
    writer.literal("<section id=\"");
    node_anchor(writer, node);
    writer.literal("\" aria-labelledby=\"h-");
    writer.number(node.number);
    writer.literal("\"><h2 id=\"h-");
    writer.number(node.number);
    writer.literal("\">");
    node_title(writer, node);
    if (facts.home) writer.literal(kHomeMark);
    writer.literal("</h2>");
    // With a table the picture is for the eye only: a screen reader reads the table. A section
    // that is not the box the table's rows belong in is shown whole beside it.
    if (!cut) {
        // Without a table the picture is all there is: it wraps on a narrow screen rather than
        // scroll (html_page.css), so that it needs no keyboard stop of its own.
        AnsiAttributes colours;
        if (table) {
            writer.literal(kPictureStart);
            translate_ansi_lines(writer, ansi_section, colours);
        } else {
            writer.literal("<pre>");
            translate_ansi(writer, ansi_section, colours);
        }
        writer.literal("</pre>");
    }
    if (table) node_table(writer, node, facts, figures, cut ? &picture : nullptr);
    if (trend && nights) {
        sink_commit(out, writer.next);
        write_net_worth_chart(out, node, *trend, *nights);
        writer.next = out.bytes + out.length;
    }
    writer.literal("<p><a href=\"#nodes\">Back to the index</a></p></section>\n");
    sink_commit(out, writer.next);
}

void write_html_page_end(TextSink& out) { sink_append_literal(out, "</main>\n</body>\n</html>\n"); }

}  // namespace quiven
