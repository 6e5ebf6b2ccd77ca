// The league's scores as one self-contained web page: each node's score box is its section of
// the ANSI bulletin, turned from ANSI colours and code page 437 into HTML and Unicode, so that
// the page shows what a caller's terminal shows and never drifts from the bulletin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bulletin/net_worth_chart.h"
#include "history/net_worth_trend.h"
#include "league/node_figures.h"
#include "league/node_table.h"
#include "league/planet_record.h"
#include "platform/calendar_date.h"
#include "platform/text_sink.h"

namespace quiven {

// The page is written in pieces into a TextSink, in this order: the start, the standings
// (page_standings.h), the index (its start, one entry per node, its end), one section per node,
// the end. The caller hands the
// sink's text on between pieces; a piece that does not fit sets overflowed.

// Room that write_html_node_section needs at most for an ANSI section of length bytes.
constexpr std::size_t html_section_capacity(std::size_t ansi_length) { return 512 + 16 * ansi_length; }

// Everything up to the standings and the index: document head, one style sheet, a link past
// the standings to the index, the heading and a legend. The title and the heading name the
// board (its name from BBS.CFG, as a field of that capacity; an empty name leaves it out) and
// the run's date; the heading also its time of day. The home node, when there is one, is linked
// below the legend. Rules of the page's other parts (extra_style) join the style sheet, before
// its print rules.
struct HtmlPageStart {
    CalendarDate today;
    int hour;  // the run's time of day
    int minute;
    const char* bbs_name;
    std::size_t bbs_name_capacity;
    const NodeRecord* home;  // nullptr when the board is no node of the league
    std::string_view extra_style;
};
void write_html_page_start(TextSink& out, const HtmlPageStart& start);
void write_html_index_start(TextSink& out);
// A link to the node's section, whose id ("node-" and the node number) stays the same from
// run to run; the home node's entry says it is this board.
void write_html_index_entry(TextSink& out, const NodeRecord& node, bool home);
void write_html_index_end(TextSink& out);
// The node's section: its heading and, in a <pre>, its ANSI bulletin section (the report body
// between the marker line and "^END", line ends as in the file) and, when its record holds
// empires, a table of the same figures, which a screen reader reads in place of the picture.
// When the section is the full box of those empires, the table is the box's rows on a wide
// screen, and only the lines above and below them are pictures.
struct HtmlSectionFacts {
    const PlanetRecord* planet;  // the node's record; nullptr when the planet file has none
    bool stale;                  // the record's date, as the bulletin marks it
    bool home;                   // this board's node
    bool score_column;           // the last column: score, or net worth per region
    const char* last_column_heading;
    NodeFigures figures;  // the night's sums over the record's slots; zero without data
};
// With the node's trend from the history, its chart over the league's nights follows the table.
void write_html_node_section(TextSink& out, const NodeRecord& node, std::string_view ansi_section,
                             const HtmlSectionFacts& facts, const NodeTrend* trend = nullptr,
                             const ChartNights* nights = nullptr);
void write_html_page_end(TextSink& out);

}  // namespace quiven
