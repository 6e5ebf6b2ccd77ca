/*
 * Writes the league standings as one HTML section: an opening paragraph on what the moves are
 * measured against, then tables of empires and nodes, the night's movers, new empires and silent
 * boards. write_page_standings first ranks the night into g_order, which the table writers then
 * read, so the ranking has to come before them. Each table goes from table_start through rows
 * built of place, name, node and figure cells to table_end. Whether a history exists decides the
 * number of columns, and heading and row code must agree on it. If the sink overflows, the whole
 * section is withdrawn.
 */
#include "bulletin/page_standings.h"

#include <cstdint>
#include <cstring>

#include "bulletin/html_text.h"

namespace quiven {

namespace {

// Refilled by order_standings at the start of each page and shared by the table writers below, so
// one page must be finished before another is begun.
StandingsOrder g_order;

// The page's standings: tonight's order, the board's own rows marked.
struct PageStandings {
    // Held by reference, so the context has to outlive this object, which lives for one
    // write_page_standings call.
    const StandingsContext& c;
};

// Without a history a table holds tonight's places alone: no move, no change. The movers' tables
// give each row's league place where the others give its move.
void table_start(TextSink& out, const PageStandings& page, const char* caption, const char* name_heading,
                 const char* move_heading = "Move") {
    // With a history a row has six cells: rank, move or place, name, node, net worth and change.
    // Without one it has four. The two table classes follow the same split.
    if (page.c.has_history)
        sink_append_literal(out, "<table class=st>\n<caption>");
    else
        sink_append_literal(out, "<table class=sp>\n<caption>");
    // Captions and headings go out as they are, so callers pass finished HTML, with an apostrophe
    // already written as &#39;.
    sink_append(out, caption, std::strlen(caption));
    sink_append_literal(out, "</caption>\n<thead><tr><th scope=col>Rank");
    if (page.c.has_history) {
        sink_append_literal(out, "<th scope=col>");
        sink_append(out, move_heading, std::strlen(move_heading));
    }
    sink_append_literal(out, "<th scope=col>");
    sink_append(out, name_heading, std::strlen(name_heading));
    sink_append_literal(out, "<th scope=col>Node<th scope=col>Net worth");
    if (page.c.has_history) sink_append_literal(out, "<th scope=col>Change");
    // The cells and rows have no end tags here or below; HTML lets them be left out, as the next
    // cell, row or section closes them.
    sink_append_literal(out, "</thead>\n<tbody>\n");
}

void table_end(TextSink& out) { sink_append_literal(out, "</tbody>\n</table>\n"); }

// The words must already be HTML and come without their final full stop, which is added here.
void paragraph(TextSink& out, const char* words) {
    sink_append_literal(out, "<p>");
    sink_append(out, words, std::strlen(words));
    sink_append_literal(out, ".</p>\n");
}

// Leaves the link open, so that the caller can choose its text and must write the closing tag.
void node_link_start(TextSink& out, int number) {
    sink_append_literal(out, "<a href=\"#node-");
    append_html_number(out, number);
    sink_append_literal(out, "\">");
}

// The row's start and its rank, and how far it moved: an arrow for the eye, words for everyone.
void place_cells(TextSink& out, bool has_history, bool home, bool is_new, int place, int earlier_place) {
    if (home)
        sink_append_literal(out, "<tr class=me><td>");
    else
        sink_append_literal(out, "<tr><td>");
    append_html_number(out, place);
    // Stops before the move cell to match the four-column heading. The movers' rows also pass
    // false here, to put a cell of their own in its place.
    if (!has_history) return;
    switch (place_move(has_history, is_new, place, earlier_place)) {
        case PlaceMove::unknown:
            sink_append_literal(out, "<td>unknown");
            break;
        case PlaceMove::new_here:
            sink_append_literal(out, "<td>new");
            break;
        case PlaceMove::up:
            sink_append_literal(out, "<td class=up><span aria-hidden=\"true\">\xE2\x96\xB2</span> up ");
            // Place 1 is the top, so a climb lowers the number: from 5 to 2 gives 5 - 2, written
            // "up 3". The case for down subtracts the other way round to keep the count positive.
            append_html_number(out, earlier_place - place);
            break;
        case PlaceMove::down:
            sink_append_literal(out, "<td class=dn><span aria-hidden=\"true\">\xE2\x96\xBC</span> down ");
            append_html_number(out, place - earlier_place);
            break;
        case PlaceMove::same:
            sink_append_literal(out, "<td>same");
            break;
    }
}

// The node's number, a link to its section that is never empty, its name beside it (name), and
// the words that mark this board's rows.
void node_cell(TextSink& out, const NodeRecord& node, bool name, bool home) {
    sink_append_literal(out, "<td class=x>");
    node_link_start(out, node.number);
    append_html_number(out, node.number);
    sink_append_literal(out, "</a>");
    // The nodes' table passes false, because it already shows the name in a column of its own.
    if (name) {
        sink_append_literal(out, " ");
        append_html_league_text(out, node.name, sizeof node.name - 1);
    }
    if (home) sink_append_literal(out, " (this board)");
}

void figure_cells(TextSink& out, const StandingsFigures& figures, bool has_history, bool is_new, std::int64_t change) {
    sink_append_literal(out, "<td>");
    append_html_grouped(out, figures.net_worth);
    sink_append(out, &figures.unit, 1);
    if (!has_history) {
        sink_append_literal(out, "\n");
        return;
    }
    sink_append_literal(out, "<td>");
    // The result is either a word to show as it stands or an amount with its unit; a null word
    // selects the amount.
    const ShownChange shown = shown_change(has_history, is_new, change);
    if (shown.word) {
        sink_append(out, shown.word, std::strlen(shown.word));
    } else {
        // The sign is written apart because the grouped number is unsigned: -1500 becomes "-"
        // followed by 1500 grouped. The cast keeps 32 bits, so the magnitude has to fit in them.
        sink_append(out, shown.amount < 0 ? "-" : "+", 1);
        const std::int64_t magnitude = shown.amount < 0 ? -shown.amount : shown.amount;
        append_html_grouped(out, static_cast<std::uint32_t>(magnitude));
        sink_append(out, &shown.unit, 1);
    }
    sink_append_literal(out, "\n");
}

// A stale board's rows say so in words, as its node report's caption does.
void stale_mark(TextSink& out, const StandingsContext& c, int node) {
    // The node here is an index into the night's table, not the node number that links and cells
    // show.
    if (c.night.nodes[node].stale) sink_append_literal(out, " (stale)");
}

// list_rank 0: the row's rank is its league place, with its move; otherwise its rank in its list,
// with the league place beside it.
void empire_row(TextSink& out, const PageStandings& page, StandingsEmpire empire, int list_rank = 0) {
    const StandingsContext& c = page.c;
    StandingsFigures figures{};
    // Leaves before any cell is written, so an empire without figures gives no row at all rather
    // than half a one.
    if (!empire_figures(c.night, empire, figures)) return;
    const EmpireMovement& moved = c.movement.empires[empire.node][empire.empire];
    const NodeRecord& node = listing_of(c.night, empire.node);
    const bool home = empire.node == c.night.home;
    if (list_rank > 0) {
        // Passing false for the history drops the move cell, and the league place written next
        // fills that column. The third gainer, at league place 12, starts with the cells 3 and 12.
        // This fits the six-column heading because movers are listed on nights with a history.
        place_cells(out, false, home, false, list_rank, list_rank);
        sink_append_literal(out, "<td>");
        append_html_number(out, moved.place);
    } else {
        place_cells(out, c.has_history, home, moved.is_new, moved.place, moved.earlier_place);
    }
    sink_append_literal(out, "<td class=x>");
    append_html_league_text(out, figures.name, figures.name_capacity);
    stale_mark(out, c, empire.node);
    node_cell(out, node, true, home);
    figure_cells(out, figures, c.has_history, moved.is_new, moved.net_worth_change);
}

void top_empires(TextSink& out, const PageStandings& page) {
    if (g_order.empire_count == 0) {
        paragraph(out, "No empires in the league tonight");
        return;
    }
    table_start(out, page, "The league&#39;s top 25 empires", "Empire");
    // Stops at whichever comes first, the last empire or the table's limit. The caption spells
    // that limit out, so it has to be kept in step with kStandingsTopEmpires.
    for (int place = 1; place <= g_order.empire_count && place <= kStandingsTopEmpires; ++place) {
        empire_row(out, page, StandingsEmpire{g_order.empire_node[place - 1], g_order.empire_index[place - 1]});
    }
    table_end(out);
}

void nodes_by_net_worth(TextSink& out, const PageStandings& page) {
    const StandingsContext& c = page.c;
    if (c.night.node_count == 0) return;
    table_start(out, page, "The nodes by total net worth", "Node name");
    for (int place = 1; place <= c.night.node_count; ++place) {
        const int n = g_order.node[place - 1];
        const NodeMovement& moved = c.movement.nodes[n];
        StandingsFigures figures{};
        node_figures(c.night, n, figures);
        const NodeRecord& node = listing_of(c.night, n);
        const bool home = n == c.night.home;
        // The rank shown comes from the movement, not from the loop's counter, so both must
        // describe the same ranking.
        place_cells(out, c.has_history, home, moved.is_new, moved.place, moved.earlier_place);
        sink_append_literal(out, "<td class=x>");
        append_html_league_text(out, figures.name, figures.name_capacity);
        stale_mark(out, c, n);
        node_cell(out, node, false, home);
        figure_cells(out, figures, c.has_history, moved.is_new, moved.net_worth_change);
    }
    table_end(out);
}

// A sign of 1 picks the gainers and -1 the losers. If nobody qualifies, the sentence in none takes
// the table's place.
void movers(TextSink& out, const PageStandings& page, int sign, const char* caption, const char* none) {
    StandingsEmpire picked[kStandingsGainersAndLosers];
    const int count = pick_movers(page.c, sign, picked);
    if (count == 0) {
        paragraph(out, none);
        return;
    }
    table_start(out, page, caption, "Empire", "Place");
    // Ranks start at 1 because a list rank of 0 would make empire_row show the league place and
    // move instead.
    for (int i = 0; i < count; ++i) empire_row(out, page, picked[i], i + 1);
    table_end(out);
}

// Tonight's new empires at their places, as many as the bulletin lists.
void new_empires(TextSink& out, const PageStandings& page) {
    StandingsEmpire picked[kStandingsTopEmpires];
    // The count is of all new empires and can exceed the room in picked, so the loop below checks
    // the limit as well. With three more than the limit, the closing line reads "And 3 more new
    // empires."
    const int count = pick_new_empires(page.c, g_order, picked, kStandingsTopEmpires);
    if (count == 0) {
        paragraph(out, "No new empire tonight");
        return;
    }
    table_start(out, page, "New in the league", "Empire");
    for (int i = 0; i < count && i < kStandingsTopEmpires; ++i) empire_row(out, page, picked[i]);
    table_end(out);
    if (count > kStandingsTopEmpires) {
        sink_append_literal(out, "<p>And ");
        append_html_number(out, count - kStandingsTopEmpires);
        sink_append_literal(out, " more new empires.</p>\n");
    }
}

void silent_boards(TextSink& out, const StandingsContext& c) {
    sink_append_literal(out, "<h3>Boards gone silent</h3>\n");
    // Has room for the whole node table. Being static, it keeps entries from earlier calls, so
    // nothing past count may be read.
    static int silent[kNodeTableSize];
    const int count = silent_longest_first(c.night, c.movement, silent);
    const bool any = count > 0;
    // The list is opened and closed under the same condition, so a night with no silent board gets
    // a sentence and no empty list.
    if (any) sink_append_literal(out, "<ul>\n");
    for (int i = 0; i < count; ++i) {
        const int n = silent[i];
        const NodeRecord& node = listing_of(c.night, n);
        sink_append_literal(out, "<li>");
        node_link_start(out, node.number);
        append_html_number(out, node.number);
        sink_append_literal(out, " ");
        append_html_league_text(out, node.name, sizeof node.name - 1);
        const DataDate last = last_data_of(c.night, n);
        // Year 0 marks a board with no data date, so words stand where the date would be.
        if (last.year == 0) {
            sink_append_literal(out, "</a>: no data sent");
        } else {
            sink_append_literal(out, "</a>: last data ");
            append_html_date(out, last.year, last.month, last.day);
        }
        const int nights = c.movement.silent_nights[n];
        sink_append_literal(out, ", silent ");
        append_html_number(out, nights);
        if (nights == 1) {
            sink_append_literal(out, " night</li>\n");
        } else {
            sink_append_literal(out, " nights</li>\n");
        }
    }
    if (any)
        sink_append_literal(out, "</ul>\n");
    else
        paragraph(out, "Every board sent new data");
}

}  // namespace

void write_page_standings(TextSink& out, const StandingsContext& context) {
    // Remembers where the section begins, so that an overflow takes back this section and leaves
    // what the sink held before it.
    const std::size_t start = out.length;
    order_standings(context, g_order);
    const PageStandings page{context};
    sink_append_literal(out,
                        "<section id=\"standings\" aria-labelledby=\"h-standings\">\n"
                        "<h2 id=\"h-standings\">League standings</h2>\n");
    // The order of these tests matters. Movement is consulted once a history is known to exist,
    // and a new season comes before has_earlier because both can be true, in which case there is
    // no movement to announce.
    if (!context.has_history) {
        paragraph(out,
                  "Tonight&#39;s places. With the history kept (QuivenHistory), the standings also show "
                  "each place&#39;s move and each net worth&#39;s change since the night before");
    } else if (context.movement.new_season) {
        paragraph(out, "New season: every empire is new");
    } else if (context.movement.has_earlier) {
        sink_append_literal(out, "<p>Movement since ");
        append_html_date(out, context.movement.earlier_date);
        sink_append_literal(out, ": places up or down in the league, and each net worth&#39;s change.</p>\n");
    } else {
        paragraph(out, "First night in the history: every empire is new");
    }
    top_empires(out, page);
    nodes_by_net_worth(out, page);
    // Gains and losses need an earlier night to be measured from. In a new season every empire is
    // new, so a list of new ones would repeat the league table.
    if (context.has_history && context.movement.has_earlier) {
        movers(out, page, 1, "The night&#39;s biggest gainers", "No empire gained tonight");
        movers(out, page, -1, "The night&#39;s biggest losers", "No empire lost tonight");
        if (!context.movement.new_season) new_empires(out, page);
    }
    // Needs a history but no earlier night, so the silent boards appear on the first night too.
    if (context.has_history) silent_boards(out, context);
    sink_append_literal(out, "</section>\n");
    // All or nothing, as every piece of the page.
    if (out.overflowed) out.length = start;
}

}  // namespace quiven
