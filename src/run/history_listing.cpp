/*
 * Turns the rows of a history query into lines of columns or CSV. Each public function makes a
 * Listing and passes its address as the context of a query, which calls a put_ function for each
 * row; that function formats into one static buffer, and finish sends what is left. Headings are
 * written at the first row, so a query without rows prints nothing. A failed write is remembered
 * and later bytes are dropped, while the query runs on. As the buffer is shared, two listings
 * cannot be under way at once.
 */
#include "run/history_listing.h"

#include <cstring>

#include "bulletin/formatted_output.h"
#include "bulletin/standings_selection.h"
#include "history/history_queries.h"
#include "platform/shown_text.h"
#include "platform/text_sink.h"
#include "run/csv_field.h"

namespace quiven {
namespace {

// A listing goes out a buffer at a time; a row that would not fit in what is left sends the
// buffer first. Static storage, as the run's other buffers.
char g_listing_bytes[kOutputBufferSize];

// The state the row functions share through their void* context. Once written is false it stays
// so; rows also tells a row function whether its heading is still due.
struct Listing {
    HistoryOutput write;
    bool csv;
    bool written;
    int rows;
    TextSink text;
};

Listing listing_to(HistoryOutput write, bool csv) {
    return {write, csv, true, 0, text_sink_over(g_listing_bytes, sizeof g_listing_bytes)};
}

// Empties the buffer even when the write failed or was skipped, so formatting can go on and the
// rows are still counted. Once written is false the output is not called again.
void send(Listing& listing) {
    if (listing.text.length > 0 && listing.written) {
        listing.written = listing.write(listing.text.bytes, listing.text.length);
    }
    listing.text.length = 0;
    listing.text.overflowed = false;
}

// Afterwards length may be back at 0, so a position in the buffer must be taken after this call,
// not before. A request larger than the whole buffer gets only the whole buffer.
void make_room(Listing& listing, std::size_t bytes) {
    if (sink_room(listing.text) < bytes) send(listing);
}

// One use of format; a buffer too full for it is sent first.
template <typename... Arguments>
void put(Listing& listing, const CompiledFormat& format, const Arguments&... arguments) {
    if (format_to(listing.text, format, arguments...)) return;
    // The second try has the whole buffer. Sending here relies on the failed try leaving no part
    // of its text behind, or that part would appear twice.
    send(listing);
    format_to(listing.text, format, arguments...);
}

template <std::size_t N>
void put(Listing& listing, const char (&literal)[N]) {
    make_room(listing, N - 1);
    sink_append_literal(listing.text, literal);
}

void end_line(Listing& listing) {
    if (listing.csv) {
        put(listing, "\r\n");
    } else {
        put(listing, "\n");
    }
}

// The history's text as the bulletins show it (a history is a file anyone who could write it
// may have filled, and control bytes must not drive the terminal), padded with spaces to width
// bytes, after it (left) or before it. Only a text longer than the whole buffer is cut, at a
// whole character.
void put_text(Listing& listing, const char* text, std::size_t width = 0, bool left = true) {
    const std::size_t length = std::strlen(text);
    // Room for the longest shown form and the padding together, so the text is still in the
    // buffer, in one piece, when it is padded in place.
    make_room(listing, shown_text_capacity(length) + width + 1);
    TextSink& sink = listing.text;
    const std::size_t from = sink.length;
    sink.length = append_shown_text(text, sink.bytes, sink.capacity, sink.length);
    const std::size_t shown = sink.length - from;
    if (shown >= width || sink_room(sink) < width - shown) return;
    const std::size_t padding = width - shown;
    char* const start = sink.bytes + from;
    // Slot text "12" at width 4 has shown 2 and padding 2: its bytes move to offset 2 and spaces
    // fill offsets 0 and 1. With "123" the old and new places overlap, hence memmove.
    if (!left) std::memmove(start + padding, start, shown);
    std::memset(left ? start + shown : start, ' ', padding);
    sink.length += padding;
}

// A text as one CSV field.
void put_field(Listing& listing, const char* text) {
    // Asks for the quoted worst case first, so that the smaller request inside put_text finds its
    // room and does not send the buffer, which would leave from pointing past the field. A text
    // too long for the whole buffer has it emptied here, and from is then 0.
    make_room(listing, csv_field_capacity(shown_text_capacity(std::strlen(text))) + 1);
    const std::size_t from = listing.text.length;
    put_text(listing, text);
    make_csv_field(listing.text, from);
}

// The net worth's change as the standings print it; in CSV the figure itself, and nothing
// where there is none.
constexpr CompiledFormat kChangeWord = compile_format("  %12s");
// Eleven places and the unit make 12, the width of the word above, so the column lines up with
// either.
constexpr CompiledFormat kChangeFigure = compile_format("  %+'11d%c");
constexpr CompiledFormat kCsvChange = compile_format(",%d");

void put_change(Listing& listing, const NightChange& change) {
    if (listing.csv) {
        // An empty field keeps an unknown change apart from a change of zero, which is written as
        // 0.
        if (change.has_earlier_night && !change.is_new) {
            put(listing, kCsvChange, change.net_worth_change);
        } else {
            put(listing, ",");
        }
        return;
    }
    const ShownChange shown = shown_change(change.has_earlier_night, change.is_new, change.net_worth_change);
    if (shown.word) {
        put(listing, kChangeWord, LineFreeText{shown.word});
    } else {
        put(listing, kChangeFigure, shown.amount, shown.unit);
    }
}

// The night's date and time of day, the row's first two columns.
void put_date_and_time(Listing& listing, const char* date, const char* time) {
    // CSV ends with the comma before the next field; the columns end without a gap, so the
    // caller's next piece must start with two spaces. The widths 10 and 8 match the Date and Time
    // columns of the headings.
    if (listing.csv) {
        put_field(listing, date);
        put(listing, ",");
        put_field(listing, time);
        put(listing, ",");
    } else {
        put_text(listing, date, 10);
        put(listing, "  ");
        put_text(listing, time, 8);
    }
}

LineFreeText yes_or_no(bool value) { return LineFreeText{value ? "yes" : "no"}; }

constexpr CompiledFormat kNodeHeading = compile_format("Node %d, ");
constexpr CompiledFormat kNodeFigures = compile_format("  %-5s  %7d  %7d  %13d  %13d");
constexpr CompiledFormat kNodeCsvFigures = compile_format(",%s,%d,%d,%d,%d");
constexpr CompiledFormat kNumberThenComma = compile_format("%d,");
constexpr CompiledFormat kCommaThenNumber = compile_format(",%d");

// The board's name, town and state: "North Star of Duluth, MN".
void put_board(Listing& listing, const NodeNight& night) {
    put_text(listing, night.name);
    put(listing, " of ");
    put_text(listing, night.city);
    put(listing, ", ");
    put_text(listing, night.state);
}

// The order of the fields must stay that of the CSV heading in put_node_night, which is written
// out separately.
void put_node_csv(Listing& listing, const NodeNight& night) {
    put_date_and_time(listing, night.date, night.time);
    put(listing, kNumberThenComma, night.number);
    for (const char* text : {night.name, night.city, night.state, night.address}) {
        put_field(listing, text);
        put(listing, ",");
    }
    put_field(listing, night.last_data);
    put(listing, kNodeCsvFigures, yes_or_no(night.stale), night.empires, night.regions, night.net_worth, night.score);
    put_change(listing, night.change);
    end_line(listing);
}

// Shared by a node's nights and the latest night's nodes, so a change of width here needs both
// headings changed. An empty last_data reads "no data" here, while the CSV row leaves the field
// empty.
void put_node_figures(Listing& listing, const NodeNight& night) {
    put_text(listing, night.last_data[0] ? night.last_data : "no data", 10);
    put(listing, kNodeFigures, yes_or_no(night.stale), night.empires, night.regions, night.net_worth, night.score);
    put_change(listing, night.change);
}

void put_node_night(const NodeNight& night, void* context) {
    auto& listing = *static_cast<Listing*>(context);
    if (listing.csv) {
        if (listing.rows == 0) {
            put(listing,
                "date,time,node,name,city,state,address,last_data,stale,empires,regions,net_worth,score,"
                "net_worth_change\r\n");
        }
        put_node_csv(listing, night);
    } else {
        if (listing.rows == 0) {
            put(listing, kNodeHeading, night.number);
            put_board(listing, night);
            put(listing,
                "\nDate        Time      Last data   Stale  Empires  Regions      Net worth          Score"
                "        Change\n");
        }
        put_date_and_time(listing, night.date, night.time);
        put(listing, "  ");
        put_node_figures(listing, night);
        end_line(listing);
    }
    ++listing.rows;
}

constexpr CompiledFormat kEmpireNode = compile_format("  %4d  ");
constexpr CompiledFormat kEmpireFigures = compile_format("  %5d  %7d  %13d  %13d");
constexpr CompiledFormat kEmpireCsvFigures = compile_format(",%d,%d,%d,%d");

// CSV puts place after score, the columns put it before regions; each heading follows its own
// order.
void put_empire_night(const EmpireNight& night, void* context) {
    auto& listing = *static_cast<Listing*>(context);
    if (listing.csv) {
        if (listing.rows == 0)
            put(listing, "date,time,node,slot,name,regions,net_worth,score,place,net_worth_change\r\n");
        put_date_and_time(listing, night.date, night.time);
        put(listing, kNumberThenComma, night.node);
        put_field(listing, night.slot);
        put(listing, ",");
        put_field(listing, night.name);
        put(listing, kEmpireCsvFigures, night.regions, night.net_worth, night.score, night.place);
        put_change(listing, night.change);
    } else {
        if (listing.rows == 0) {
            put(listing, "Empire ");
            put_text(listing, night.name);
            put(listing,
                "\nDate        Time      Node  Slot  Place  Regions      Net worth          Score        Change\n");
        }
        put_date_and_time(listing, night.date, night.time);
        put(listing, kEmpireNode, night.node);
        put_text(listing, night.slot, 4, false);
        put(listing, kEmpireFigures, night.place, night.regions, night.net_worth, night.score);
        put_change(listing, night.change);
    }
    end_line(listing);
    ++listing.rows;
}

constexpr CompiledFormat kLatestNode = compile_format("%4d  ");

void put_latest_node(const NodeNight& night, void* context) {
    auto& listing = *static_cast<Listing*>(context);
    if (listing.rows == 0) {
        put(listing, "Nodes on ");
        put_text(listing, night.date);
        put(listing,
            "\nNode  Last data   Stale  Empires  Regions      Net worth          Score        Change  Board\n");
    }
    put(listing, kLatestNode, night.number);
    put_node_figures(listing, night);
    put(listing, "  ");
    put_board(listing, night);
    end_line(listing);
    ++listing.rows;
}

constexpr CompiledFormat kLatestEmpire = compile_format("%5d  %4d  ");
constexpr CompiledFormat kLatestEmpireFigures = compile_format("  %7d  %13d  %13d");

// Needs rows to be 0 at its first row to write its heading, although the nodes were counted in the
// same Listing; show_latest_night sees to that.
void put_latest_empire(const EmpireNight& night, void* context) {
    auto& listing = *static_cast<Listing*>(context);
    if (listing.rows == 0) {
        put(listing, "Empires on ");
        put_text(listing, night.date);
        put(listing, "\nPlace  Node  Slot  Regions      Net worth          Score        Change  Name\n");
    }
    put(listing, kLatestEmpire, night.place, night.node);
    put_text(listing, night.slot, 4, false);
    put(listing, kLatestEmpireFigures, night.regions, night.net_worth, night.score);
    put_change(listing, night.change);
    put(listing, "  ");
    put_text(listing, night.name);
    end_line(listing);
    ++listing.rows;
}

constexpr CompiledFormat kSeasonNumber = compile_format("%6d  ");
constexpr CompiledFormat kSeasonNights = compile_format("  %6d");

void put_season(const SeasonNights& season, void* context) {
    auto& listing = *static_cast<Listing*>(context);
    // Counted before the row is written, since the count is the season's number: the first season
    // is 1, which is why the heading is tested against 1 here and not 0.
    ++listing.rows;
    if (listing.csv) {
        if (listing.rows == 1) put(listing, "season,first_night,last_night,nights\r\n");
        put(listing, kNumberThenComma, listing.rows);
        put_field(listing, season.first_night);
        put(listing, ",");
        put_field(listing, season.last_night);
        put(listing, kCommaThenNumber, season.nights);
    } else {
        if (listing.rows == 1) put(listing, "Season  First night  Last night  Nights\n");
        put(listing, kSeasonNumber, listing.rows);
        put_text(listing, season.first_night, 11);
        put(listing, "  ");
        put_text(listing, season.last_night, 10);
        put(listing, kSeasonNights, season.nights);
    }
    end_line(listing);
}

// The rest of the buffer goes out before written is copied, so a failure of this final write is
// reported too. Rows gathered before a failed read are sent as well.
HistoryListing finish(Listing& listing, bool read) {
    send(listing);
    return {read, listing.written, listing.rows};
}

}  // namespace

HistoryListing show_history_nights(HistoryDatabase& history, const char* empire, int node, bool csv,
                                   HistoryOutput write, HistoryFailure& failure) {
    Listing listing = listing_to(write, csv);
    const bool read = empire ? for_each_empire_night(history, empire, node, put_empire_night, &listing, failure)
                             : for_each_node_night(history, node, put_node_night, &listing, failure);
    return finish(listing, read);
}

HistoryListing show_latest_night(HistoryDatabase& history, HistoryOutput write, HistoryFailure& failure) {
    Listing listing = listing_to(write, false);
    bool read = for_each_latest_node(history, put_latest_node, &listing, failure);
    const int nodes = listing.rows;
    if (read && nodes > 0) {
        // Starts the count again so that the empires get their own heading, then adds the nodes
        // back: with 12 nodes and 40 empires rows goes 12, 0, 40, 52. Without nodes, or after a
        // failed read, the empires are not asked for.
        listing.rows = 0;
        read = for_each_latest_empire(history, put_latest_empire, &listing, failure);
        listing.rows += nodes;
    }
    return finish(listing, read);
}

HistoryListing show_seasons(HistoryDatabase& history, bool csv, HistoryOutput write, HistoryFailure& failure) {
    Listing listing = listing_to(write, csv);
    // The query runs while the arguments of finish are evaluated, so its rows are in the Listing
    // before finish sends the rest.
    return finish(listing, for_each_season(history, put_season, &listing, failure));
}

}  // namespace quiven
