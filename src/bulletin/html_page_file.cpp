/*
 * Assembles the league's web page piece by piece in the output file's own buffer. Each piece is
 * written by a callback that may run twice, so it must give the same text each time. The index is
 * written before the sections, so the nodes are walked twice in the same order. Each node's ANSI
 * body is first rendered into a second, in-memory output and then converted from there. A single
 * flag carries success along, and once a piece fails no later one is written.
 */
#include "bulletin/html_page_file.h"

#include <cstring>
#include <string_view>

#include "bulletin/html_page.h"
#include "bulletin/net_worth_chart.h"
#include "bulletin/page_news.h"
#include "bulletin/page_standings.h"
#include "bulletin/page_style_sheets.h"

namespace quiven {
namespace {

// The style sheet's rules for the standings and the charts, joined once.
std::string_view standings_and_chart_style() {
    static char joined[sizeof kPageStandingsStyle + sizeof kNetWorthChartStyle];
    static const std::size_t length = [] {
        // Both terminating NULs are left out, the first because it would otherwise sit between the
        // two sheets. Rules of 10 and 20 characters have sizes 11 and 21, so the length is 11 + 21
        // - 2 = 30.
        std::memcpy(joined, kPageStandingsStyle, sizeof kPageStandingsStyle - 1);
        std::memcpy(joined + sizeof kPageStandingsStyle - 1, kNetWorthChartStyle, sizeof kNetWorthChartStyle - 1);
        return sizeof kPageStandingsStyle + sizeof kNetWorthChartStyle - 2;
    }();
    return {joined, length};
}

// Room for the piece's text in the page's buffer: the piece is written there directly, and
// again into the emptied buffer when it did not fit. False when it fits in neither.
template <typename Piece>
bool put_piece(OutputFile& page, Piece write_piece) {
    for (;;) {
        const std::size_t room = sink_room(page.text);
        char* const start = output_reserve(page, room);
        if (!start) return false;
        TextSink out = text_sink_over(start, room);
        write_piece(out);
        // Only a complete piece is committed, so the part written before an overflow never counts
        // as page text.
        if (!out.overflowed) {
            output_commit(page, start + out.length);
            return true;
        }
        // With nothing buffered a flush would free no room, and the loop would retry forever.
        if (output_buffered(page).empty()) {
            output_note_failure(page, 0);
            return false;
        }
        output_flush(page);
    }
}

}  // namespace

int write_html_page(OutputFile& page, OutputFile& section_memory, const NodeReportContext& context,
                    const char* bbs_name, std::size_t bbs_name_capacity, const HtmlPageParts* parts,
                    const NightNews* news) {
    const Night& night = context.night;
    int nodes_without_data = 0;
    const NodeRecord* home = night.home >= 0 ? &listing_of(night, night.home) : nullptr;
    const HtmlPageStart start{night.date,
                              parts ? night.time.hour : 0,
                              parts ? night.time.minute : 0,
                              bbs_name,
                              bbs_name_capacity,
                              home,
                              parts ? standings_and_chart_style() : std::string_view()};
    bool written = put_piece(page, [&](TextSink& out) { write_html_page_start(out, start); });
    if (news) written = written && put_piece(page, [&](TextSink& out) { write_page_news(out, *news); });
    if (parts) {
        written = written && put_piece(page, [&](TextSink& out) { write_page_standings(out, parts->standings); });
    }
    written = written && put_piece(page, write_html_index_start);
    for (int n = 0; written && n < night.node_count; ++n) {
        written =
            put_piece(page, [&](TextSink& out) { write_html_index_entry(out, listing_of(night, n), n == night.home); });
    }
    written = written && put_piece(page, write_html_index_end);
    static ChartNights nights;
    // Filled only when there are trends; otherwise each section gets a null trend along with the
    // untouched nights.
    if (parts && parts->trends) gather_chart_nights(*parts->trends, night.node_count, nights);
    for (int n = 0; written && n < night.node_count; ++n) {
        const NodeTrend* trend = parts && parts->trends ? &parts->trends->nodes[n] : nullptr;
        // Restarting the memory drops the previous node's body, so the view taken below serves
        // this round only.
        output_start_in_memory(section_memory);
        const NodeReportOutcome outcome = write_node_report_body(section_memory, OutputPass::ansi, context, n);
        if (outcome == NodeReportOutcome::no_data) ++nodes_without_data;
        // A body cut short must not pass for a whole section, so the failure is passed on to the
        // page. The count returned covers only the nodes rendered so far.
        if (section_memory.failed) {
            output_note_failure(page, 0);
            return nodes_without_data;
        }
        const std::string_view section = output_buffered(section_memory);
        const HtmlSectionFacts facts{record_of(night, n),
                                     night.nodes[n].stale,
                                     n == night.home,
                                     context.settings.score_column,
                                     context.settings.last_column_heading,
                                     night.nodes[n].figures};
        written = put_piece(page, [&](TextSink& out) {
            write_html_node_section(out, listing_of(night, n), section, facts, trend, &nights);
        });
    }
    if (written) put_piece(page, write_html_page_end);
    return nodes_without_data;
}

}  // namespace quiven
