/*
 * Writes one night of the league as a JSON document, front to back: the nodes with their empires,
 * the movement, the standings, then the news if there is any. Members go out through ObjectWriter,
 * which remembers the separator due before the next one, while brackets and the commas between
 * array elements are put by hand around it. Converted league text shares one static buffer and the
 * standings use file-level arrays, so documents must be written one at a time, and a converted
 * text must be used before the next is made.
 */
#include "bulletin/json_feed.h"

#include <algorithm>
#include <cstring>

#include "bulletin/formatted_output.h"
#include "bulletin/json_news.h"
#include "bulletin/standings_selection.h"
#include "history/league_snapshot.h"
#include "league/node_figures.h"
#include "platform/iso_date.h"

namespace quiven {
namespace {

void put(OutputFile& file, const char* text) { output_write(file, text, std::strlen(text)); }

// A member's separator (which may break the line), then its quoted name, and a value where it
// is a number or a word.
constexpr CompiledFormat kKey = compile_format("%s\"%s\": ");
constexpr CompiledFormat kIntegerMember = compile_format("%s\"%s\": %d");
// Three decimals: the bulletins print one, so the document never rounds otherwise than they.
constexpr CompiledFormat kShareMember = compile_format("%s\"%s\": %.3f");
constexpr CompiledFormat kWordMember = compile_format("%s\"%s\": %s");
constexpr CompiledFormat kQuoted = compile_format("\"%s\"");

// As the record holds it, unchecked: "YYYY-MM-DD" for any real date.
void put_date(OutputFile& file, unsigned year, unsigned month, unsigned day) {
    char text[kIsoTextLongest];
    // The length returned by write_iso_date bounds the text, so no NUL is needed here.
    format_to(file, kQuoted, LineFreeText{{text, write_iso_date(text, year, month, day)}});
}

// The members of one object, each after the one before it: ", " between them on a line, or
// a new line and indent where the document breaks one.
struct ObjectWriter {
    OutputFile& file;
    // The separator is written before a member, not after it: it starts empty so that the first
    // member gets no comma, and the methods that write a member leave ", " for the one that
    // follows. Nothing has to be taken back at the closing brace.
    const char* separator = "";

    void key(const char* name) {
        format_to(file, kKey, separator, LineFreeText{name});
        separator = ", ";
    }
    // Holds for the next member alone, which sets the separator back to ", ". The argument
    // replaces the usual separator whole, so it must bring its own comma.
    void line_break(const char* indent_after_comma) { separator = indent_after_comma; }
    void integer(const char* name, std::int64_t value) {
        format_to(file, kIntegerMember, separator, LineFreeText{name}, static_cast<long long>(value));
        separator = ", ";
    }
    void integer_or_null(const char* name, bool known, std::int64_t value) {
        if (known)
            integer(name, value);
        else
            literal(name, "null");
    }
    // The value is already in per cent: one region of three goes out as 33.333.
    void share(const char* name, double value) {
        format_to(file, kShareMember, separator, LineFreeText{name}, value);
        separator = ", ";
    }
    // The value is escaped but the name is not, so names must be plain text that needs no
    // escaping.
    void text(const char* name, const char* value) {
        key(name);
        write_json_string(file, value);
    }
    // The value goes out without quotes, so it must itself be a JSON word such as true, false or
    // null.
    void literal(const char* name, const char* value) {
        format_to(file, kWordMember, separator, LineFreeText{name}, LineFreeText{value});
        separator = ", ";
    }
    void slot(char letter) {
        // The text writer reads up to a NUL, so the letter needs one behind it.
        const char value[2] = {letter, '\0'};
        text("slot", value);
    }
    void date_or_null(const char* name, bool known, unsigned year, unsigned month, unsigned day) {
        key(name);
        if (known)
            put_date(file, year, month, day);
        else
            put(file, "null");
    }
};

const char* boolean(bool value) { return value ? "true" : "false"; }

std::uint64_t node_net_worth(const Night& night, int node) {
    // Summed in 64 bits: 25 empires of 4294967295 come to 107374182375, which 32 bits cannot hold.
    // A node with no listed empires gives 0.
    std::uint64_t sum = 0;
    const NightNode& listed = night.nodes[node];
    // e counts the listed empires, while slots[e] gives the place in the planet record: empires in
    // slots A, C and Y are e = 0, 1, 2 but slots 0, 2, 24.
    for (int e = 0; e < listed.empire_count; ++e) sum += data_of(night, node).net_worth[listed.slots[e]];
    return sum;
}

// League text as the history keeps it (UTF-8, control bytes as "?"), one field at a time.
const char* league_text(const char* field, std::size_t width) {
    // Each call overwrites the text of the one before, so the pointer is good only until the next
    // call. Two results cannot be held side by side.
    static char text[league_text_capacity(kEmpireNameCapacity)];
    store_league_text(field, width, text);
    return text;
}

template <std::size_t Size>
const char* league_text(const char (&field)[Size]) {
    // The last byte of the array is left to the NUL, hence Size - 1 as the width.
    static_assert(Size - 1 <= kEmpireNameCapacity, "the field fits the text's room");
    return league_text(field, Size - 1);
}

void write_empire(OutputFile& file, const PlanetRecord& planet, int slot, const NodeFigures& figures) {
    put(file, "        {");
    ObjectWriter out{file};
    out.slot(static_cast<char>('A' + slot));
    out.text("name", league_text(planet.empire_name[slot], kEmpireNameCapacity));
    const std::uint32_t regions = planet.regions[slot];
    const std::uint32_t net_worth = planet.net_worth[slot];
    out.integer("regions", regions);
    out.integer("net_worth", net_worth);
    out.integer("score", planet.score[slot]);
    out.share("region_share", share_of(regions, figures.total_regions));
    out.share("net_worth_share", share_of(net_worth, figures.total_net_worth));
    // Whole division drops the fraction, and an empire without regions gets 0 instead of a
    // division by zero: 2500 over 4 regions gives 625.
    out.integer("net_worth_per_region", regions > 0 ? net_worth / regions : 0);
    put(file, "}");
}

void write_totals_and_averages(OutputFile& file, const NodeFigures& figures) {
    // Without players there is nothing to average over, so both members are still present but
    // null. This branch must write the same two names as the code below it.
    if (!(figures.players > 0)) {
        put(file, "      \"totals\": null,\n      \"averages\": null\n");
        return;
    }
    put(file, "      \"totals\": {");
    ObjectWriter totals{file};
    totals.integer("players", static_cast<std::int64_t>(figures.players));
    totals.integer("regions", static_cast<std::int64_t>(figures.total_regions));
    totals.integer("net_worth", static_cast<std::int64_t>(figures.total_net_worth));
    totals.integer("score", static_cast<std::int64_t>(figures.total_score));
    totals.integer("net_worth_per_region", node_net_worth_per_region(figures));
    put(file, "},\n      \"averages\": {");
    ObjectWriter averages{file};
    averages.integer("regions", truncated(average_regions(figures)));
    // The casts cut the fraction off rather than round it: a net worth of 3503 among 3 players
    // shows 1167, and a score of 17 shows 5.
    averages.integer("net_worth", static_cast<std::int64_t>(average_net_worth(figures)));
    averages.integer("score", static_cast<std::int64_t>(average_score(figures)));
    averages.share("share", average_share(figures));
    put(file, "}\n");
}

void write_node(OutputFile& file, const Night& night, int node) {
    const NodeRecord& listing = listing_of(night, node);
    const NightNode& listed = night.nodes[node];
    put(file, "    {");
    ObjectWriter out{file};
    out.integer("number", listing.number);
    out.text("name", league_text(listing.name));
    out.text("city", league_text(listing.city));
    out.text("state", league_text(listing.state));
    out.text("address", league_text(listing.address));
    // The five members above share a line; last_data opens the next one, and stale follows it
    // there.
    out.line_break(",\n      ");
    const DataDate last = last_data_of(night, node);
    // A year of 0 stands for a node without data, which then shows null.
    out.date_or_null("last_data", last.year != 0, last.year, last.month, last.day);
    out.literal("stale", boolean(listed.stale));
    // Put past the ObjectWriter, so the comma before the name has to be written here.
    put(file, ",\n      \"empires\": [");
    for (int e = 0; e < listed.empire_count; ++e) {
        // The comma goes before each empire but the first, so none is left hanging at the end of
        // the list.
        put(file, e == 0 ? "\n" : ",\n");
        write_empire(file, data_of(night, node), listed.slots[e], listed.figures);
    }
    // An empty list closes on its own line as "[]"; the comma leads on to the totals, which follow
    // in both cases.
    put(file, listed.empire_count > 0 ? "\n      ],\n" : "],\n");
    write_totals_and_averages(file, listed.figures);
    put(file, "    }");
}

struct PlacedEmpire {
    std::uint16_t node_index;
    std::uint8_t empire_index;
};

// The document's working storage: no allocation while it is written.
LeaguePlaces g_places;
// Filled by place, not by node: the empire at place 1 is at index 0.
PlacedEmpire g_empire_order[kMostLeagueEmpires];
int g_node_order[kNodeTableSize];
// Indexed by the node's position in the night's list, not by its place in g_node_order.
std::uint64_t g_node_worth[kNodeTableSize];
int g_silent[kNodeTableSize];

// A standings row's board: its data stale, as the node reports mark it, and whether it is this
// board's own node.
void board_marks(ObjectWriter& out, const Night& night, int node) {
    out.literal("stale", boolean(night.nodes[node].stale));
    out.literal("home", boolean(node == night.home));
}

// Expects the caller to have written the indent, and ends with the comma and line end that the
// standings follow. Without a history the member is still there, as null.
void write_movement(OutputFile& file, const Night& tonight, const LeagueMovement* movement) {
    if (!movement) {
        put(file, "\"movement\": null,\n");
        return;
    }
    put(file, "\"movement\": {");
    ObjectWriter out{file};
    out.date_or_null("earlier_date", movement->has_earlier, movement->earlier_date.year, movement->earlier_date.month,
                     movement->earlier_date.day);
    // A year of 0 means that no season start is known.
    const CalendarDate& season = movement->season_start;
    out.date_or_null("season_start", season.year != 0, season.year, season.month, season.day);
    out.key("silent_nodes");
    put(file, "[");
    // The longest silent first, as the standings list them.
    const int count = silent_longest_first(tonight, *movement, g_silent);
    // g_silent holds positions in the night's list, good for looking up both the node's number and
    // its silent nights. With node 9 silent for 5 nights and node 7 for 2, node 9 comes first.
    for (int i = 0; i < count; ++i) {
        put(file, i == 0 ? "{" : ", {");
        ObjectWriter board{file};
        board.integer("node", listing_of(tonight, g_silent[i]).number);
        board.integer("nights", movement->silent_nights[g_silent[i]]);
        put(file, "}");
    }
    put(file, "]},\n");
}

void write_empire_standings(OutputFile& file, const Night& tonight, const LeagueMovement* movement) {
    // Must run first: the loops below read the places it leaves in g_places.
    rank_league(tonight, g_places);
    int count = 0;
    for (int n = 0; n < tonight.node_count; ++n) {
        for (int e = 0; e < tonight.nodes[n].empire_count; ++e) {
            // Puts each empire straight at its place, with no sort. This relies on places being
            // distinct and running from 1 to count; a tie sharing one place would overwrite an
            // entry and leave a gap.
            g_empire_order[g_places.place[n][e] - 1] =
                PlacedEmpire{static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(e)};
            ++count;
        }
    }
    put(file, "    \"empires\": [");
    for (int i = 0; i < count; ++i) {
        const PlacedEmpire placed = g_empire_order[i];
        const PlanetRecord& planet = data_of(tonight, placed.node_index);
        const int slot = tonight.nodes[placed.node_index].slots[placed.empire_index];
        put(file, i == 0 ? "\n      {" : ",\n      {");
        ObjectWriter out{file};
        // The place comes from the position in the order, which equals the ranked place because of
        // the 1-based placing above.
        out.integer("place", i + 1);
        out.integer("node", listing_of(tonight, placed.node_index).number);
        out.slot(static_cast<char>('A' + slot));
        out.text("name", league_text(planet.empire_name[slot], kEmpireNameCapacity));
        out.integer("net_worth", planet.net_worth[slot]);
        board_marks(out, tonight, placed.node_index);
        if (!movement) {
            out.literal("movement", "null");
        } else {
            const EmpireMovement& moved = movement->empires[placed.node_index][placed.empire_index];
            out.key("movement");
            // The inner object has its own ObjectWriter, whose separator starts empty, while the
            // outer one keeps its state.
            put(file, "{");
            ObjectWriter change{file};
            change.literal("new", boolean(moved.is_new));
            // A new empire has no earlier night to compare with, so both figures are null whatever
            // the record holds for them.
            change.integer_or_null("earlier_place", !moved.is_new, moved.earlier_place);
            change.integer_or_null("net_worth_change", !moved.is_new, moved.net_worth_change);
            put(file, "}");
        }
        put(file, "}");
    }
    put(file, count > 0 ? "\n    ],\n" : "],\n");
}

void write_node_standings(OutputFile& file, const Night& tonight, const LeagueMovement* movement) {
    for (int n = 0; n < tonight.node_count; ++n) {
        g_node_order[n] = n;
        // The worths must be complete before the sort, whose comparison reads them through the
        // node positions.
        g_node_worth[n] = node_net_worth(tonight, n);
    }
    // Equal totals by node number, which is the listed order.
    std::sort(g_node_order, g_node_order + tonight.node_count, [&](int a, int b) {
        if (g_node_worth[a] != g_node_worth[b]) return g_node_worth[a] > g_node_worth[b];
        // std::sort may reorder equal elements, so the position decides and the order is the same
        // on each run.
        return a < b;
    });
    put(file, "    \"nodes\": [");
    for (int i = 0; i < tonight.node_count; ++i) {
        const int node = g_node_order[i];
        const NodeRecord& listing = listing_of(tonight, node);
        put(file, i == 0 ? "\n      {" : ",\n      {");
        ObjectWriter out{file};
        out.integer("place", i + 1);
        out.integer("node", listing.number);
        out.text("name", league_text(listing.name));
        out.integer("net_worth", static_cast<std::int64_t>(g_node_worth[node]));
        // Null says that silence is unknown without a history, which differs from false.
        out.literal("silent", !movement ? "null" : boolean(movement->silent[node]));
        board_marks(out, tonight, node);
        put(file, "}");
    }
    // No comma here: the nodes are the last member of the standings.
    put(file, tonight.node_count > 0 ? "\n    ]\n" : "]\n");
}

}  // namespace

void write_json_string(OutputFile& file, const char* text) {
    // Escaped into a block, which goes out whenever it fills: a name goes out in one write.
    char block[256];
    std::size_t used = 0;
    const auto add = [&](const char* bytes, std::size_t length) {
        // Room is checked before copying, so an escape is not split between writes: with 252 bytes
        // used, a six-byte escape first sends those 252 and then starts the block afresh. Pieces
        // here are six bytes at most, so one fits an emptied block.
        if (used + length > sizeof block) {
            output_write(file, block, used);
            used = 0;
        }
        std::memcpy(block + used, bytes, length);
        used += length;
    };
    add("\"", 1);
    for (const char* c = text; *c != '\0'; ++c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // bytes in the test below 0x20.
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\') {
            const char escaped[2] = {'\\', static_cast<char>(byte)};
            add(escaped, 2);
        } else if (byte < 0x20) {
            // A control byte as "\u00XX", in lower-case hexadecimal.
            const char* const hex = "0123456789abcdef";
            // The two halves of the byte pick the digits: 0x1f gives 1 and 15, so the escape ends
            // in 1f.
            const char escaped[6] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 15]};
            add(escaped, 6);
        } else {
            add(c, 1);
        }
    }
    add("\"", 1);
    // Not empty here, since the closing quote has just gone into the block.
    output_write(file, block, used);
}

void write_json_feed(OutputFile& file, const Night& tonight, const LeagueMovement* movement, const NightNews* news) {
    // A negative home means none is listed, and the listing must not be read then. The 0 put in
    // its place becomes null below.
    const std::int16_t home_node = tonight.home >= 0 ? listing_of(tonight, tonight.home).number : 0;
    // "YYYY-MM-DDTHH:MM:SS".
    char generated[2 * kIsoTextLongest + 2];
    // The returned length is where the T goes, and the time is appended right after it.
    std::size_t length = write_iso_date(generated, tonight.date.year, tonight.date.month, tonight.date.day);
    generated[length++] = 'T';
    length += write_iso_time(generated + length, tonight.time.hour, tonight.time.minute, tonight.time.second);
    // text() takes a string that ends at its NUL, so the joined date and time need one.
    generated[length] = '\0';
    put(file, "{\n  ");
    ObjectWriter out{file};
    out.integer("schema", kJsonFeedSchema);
    out.line_break(",\n  ");
    out.text("generated", generated);
    out.line_break(",\n  ");
    out.integer_or_null("home_node", home_node != 0, home_node);
    put(file, ",\n  \"nodes\": [");
    for (int n = 0; n < tonight.node_count; ++n) {
        put(file, n == 0 ? "\n" : ",\n");
        write_node(file, tonight, n);
    }
    // The two spaces at the end are the indent for the movement member, which is written next.
    put(file, tonight.node_count > 0 ? "\n  ],\n  " : "],\n  ");
    write_movement(file, tonight, movement);
    put(file, "  \"standings\": {\n");
    write_empire_standings(file, tonight, movement);
    write_node_standings(file, tonight, movement);
    put(file, "  }");
    // The comma is written only with the news, so the standings stay a valid last member without
    // it.
    if (news) {
        put(file, ",\n  ");
        write_json_news(file, *news);
    }
    put(file, "\n}\n");
}

}  // namespace quiven
