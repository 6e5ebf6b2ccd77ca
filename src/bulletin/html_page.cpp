#include "bulletin/html_page.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bulletin/formatted_output.h"
#include "bulletin/net_worth_chart.h"
#include "bulletin/node_figures.h"
#include "bulletin/node_report.h"
#include "platform/cp437.h"
#include "platform/shown_text.h"

namespace quiven {
namespace {

// The sixteen colours of the PC's text mode: classes a to p for the text (i to p the bright
// forms that bold gives), q to w for the backgrounds 1 to 7. Text outside any element is h
// (7) on black. One letter and an <i> keep a full league's page small. z marks the parts of a
// node's picture that a phone and a printer leave out; it must be no colour's.
//
// A node's figures are in the page once, in its table (y). Where 80 columns fit, the table is
// also the picture's rows: the box's lines above and below them are pictures of their own
// (z), and the style sheet sets each column to its field's width and colour in the bulletin and
// draws the box's sides and the slot's brackets, which a screen reader does not read.
constexpr char kPageStart[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";

constexpr char kStyleSheet[] =
    "<style>\n"
    ":root { color-scheme: dark; }\n"
    "body { margin: 1em; background: #000; color: #aaa; font-family: sans-serif; }\n"
    "a { color: #5ff; }\n"
    "h1, h2 { color: #fff; }\n"
    "h2 { font-size: 1em; margin: 1.5em 0 0.5em; }\n"
    "nav ul { padding-left: 1.5em; columns: 16em; }\n"
    "pre, .y tbody { line-height: 1.1;"
    " font-family: \"DejaVu Sans Mono\", \"Liberation Mono\", Consolas, monospace; }\n"
    "pre { overflow-x: auto; margin: 0; padding: 0.5em 0; }\n"
    "table { border-collapse: collapse; margin: 0.5em 0; }\n"
    "caption { text-align: left; color: #fff; }\n"
    "th, td { padding: 0.1em 0.4em; }\n"
    "th { color: #fff; text-align: left; }\n"
    "td { text-align: right; font-variant-numeric: tabular-nums; }\n"
    "td.x { text-align: left; }\n"
    "section > p a { color: #5ff; }\n"
    // A name of 30 letters with no space in it must not widen the page past a phone's screen.
    "h1, h2, caption, td.x, nav li { overflow-wrap: anywhere; }\n"
    // On a phone the 80 columns of the picture do not fit: the table alone shows there, small
    // enough that its seven columns fit a screen 390 px wide.
    "@media (max-width: 50em) { pre.z { display: none; } body { margin: 0.5em; } table { font-size: 0.75em; }"
    " td, th { padding: 0.1em 0.2em; } .y tbody { font-family: sans-serif; line-height: normal; } }\n"
    // The picture's rows: the bulletin's fields, "| <A> " 6 columns, the name 31, the regions
    // 7, their share 7, the net worth 10, its share 7, the last figure 9 and " |".
    "@media screen and (min-width: 50.01em) { .y { margin-bottom: 0; } .y pre { padding-bottom: 0; }"
    " .y + pre { padding-top: 0; } .y thead, .y tfoot { font-size: 0; }"
    " .y tbody th, .y tbody td { padding: 0; white-space: pre; } .y tbody th { width: 6ch; font-weight: normal; }"
    " .y tbody td.x { width: 31ch; }"
    " .y tbody td:nth-child(3), .y tbody td:nth-child(4), .y tbody td:nth-child(6) { width: 7ch; }"
    " .y tbody td:nth-child(5) { width: 10ch; } .y tbody td:nth-child(7) { width: 11ch; }"
    " .y tbody th::before { content: \"│ \" / \"\"; } .y tbody th i::before { content: \"<\" / \"\"; }"
    " .y tbody th i::after { content: \"> \" / \"\"; }"
    " .y tbody td:nth-child(7)::after { content: \" │\" / \"\"; } }\n"
    "i { font-style: normal; }\n"
    // The rows' columns take their fields' colours, on a phone too.
    ".a { color: #777; } .b, .y tbody td:nth-child(5) i { color: #e22; } .c { color: #0a0; } .d { color: #c70; }\n"
    ".e { color: #77f; } .f, .y tbody td:nth-child(4) i, .y tbody td:nth-child(6) i { color: #c3c; }\n"
    ".g, .y tbody td:nth-child(7) i { color: #0aa; } .h { color: #aaa; } .i { color: #888; }\n"
    ".j, .y tbody th i::before, .y tbody th i::after, .y tbody td:nth-child(5) { color: #f55; }\n"
    ".k { color: #5f5; } .l, .y tbody th i, .y tbody td:nth-child(3) { color: #ff5; }\n"
    ".m, .y tbody th::before, .y tbody td:nth-child(7)::after { color: #88f; }\n"
    ".n, .y tbody td:nth-child(4), .y tbody td:nth-child(6) { color: #f5f; }\n"
    ".o, .y tbody td.x, .y tbody td:nth-child(7) { color: #5ff; } .p { color: #fff; }\n"
    ".q { background: #a00; } .r { background: #0a0; } .s { background: #a50; } .t { background: #00a; }\n"
    ".u { background: #a0a; } .v { background: #0aa; } .w { background: #aaa; }\n";

// Printers drop dark backgrounds: dark text on white, every line shown, a box on one page. A
// node with a table prints it, as a phone shows it.
constexpr char kPrintStyleSheet[] =
    "@media print { body, h1, h2, caption, th, td, a, pre, i { color: #000 !important;"
    " background: #fff !important; }"
    " pre { overflow: visible; white-space: pre-wrap; } pre.z { display: none; }"
    " .y tbody { font-family: sans-serif; } section { break-inside: avoid; } }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;

// Every byte's form inside the page: its code page 437 character in UTF-8, or its entity.
struct PageGlyph {
    unsigned char length;
    char bytes[7];
};

// What a byte of ANSI text is to the translation: most bytes are shown as they are, and only
// ESC and the line end bytes change its course.
enum ByteRole : unsigned char { shown_as_is, shown_as_glyph, escape, carriage_return, line_feed };

// The element that opens each pair of colours, precomputed: a to p on the eight backgrounds.
struct SpanTag {
    unsigned char length;
    char bytes[16];  // the longest, <i class="p w">, and room to copy it whole
};

struct PageGlyphs {
    PageGlyph of[256];
    ByteRole role[256];
    SpanTag span[16][8];
};

PageGlyphs make_page_glyphs() {
    PageGlyphs glyphs{};
    for (int byte = 0; byte < 256; ++byte) {
        PageGlyph& glyph = glyphs.of[byte];
        const char* entity = nullptr;
        switch (byte) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '"':
                entity = "&quot;";
                break;
            case '\'':
                entity = "&#39;";
                break;
            default:
                break;
        }
        if (entity) {
            glyph.length = static_cast<unsigned char>(std::strlen(entity));
            std::memcpy(glyph.bytes, entity, glyph.length);
        } else {
            glyph.length = static_cast<unsigned char>(cp437_to_utf8(static_cast<unsigned char>(byte), glyph.bytes));
        }
        const bool as_is = glyph.length == 1 && glyph.bytes[0] == static_cast<char>(byte);
        glyphs.role[byte] = byte == 0x1B   ? escape
                            : byte == '\r' ? carriage_return
                            : byte == '\n' ? line_feed
                            : as_is        ? shown_as_is
                                           : shown_as_glyph;
    }
    for (int foreground = 0; foreground < 16; ++foreground) {
        for (int background = 0; background < 8; ++background) {
            SpanTag& tag = glyphs.span[foreground][background];
            const int length = background == kDefaultBackground
                                   ? std::snprintf(tag.bytes, sizeof tag.bytes, "<i class=%c>", 'a' + foreground)
                                   : std::snprintf(tag.bytes, sizeof tag.bytes, "<i class=\"%c %c\">", 'a' + foreground,
                                                   'q' + background - 1);
            tag.length = static_cast<unsigned char>(length);
        }
    }
    return glyphs;
}

const PageGlyphs& page_glyphs() {
    static const PageGlyphs glyphs = make_page_glyphs();
    return glyphs;
}

constexpr Field kPlainInteger = compile_format("%d").pieces[0].field;
constexpr Field kGroupedInteger = compile_format("%'d").pieces[0].field;
constexpr Field kOneDecimal = compile_format("%.1f").pieces[0].field;

// Unchecked appending into room reserved in the sink for the whole piece (begin_piece), whose
// end is committed when the piece is done.
struct Writer {
    char* next;

    void bytes(const char* text, std::size_t length) {
        std::memcpy(next, text, length);
        next += length;
    }
    template <std::size_t N>
    void literal(const char (&text)[N]) {
        bytes(text, N - 1);
    }
    // The figures through the bulletins' own field writers, so that they read as the bulletin prints them.
    void number(int value) { next = format_writing::write_integer(next, kPlainInteger, value); }
    // 1,234,567: the grouping of the bulletins' %'d.
    void grouped(std::uint32_t value) { next = format_writing::write_integer(next, kGroupedInteger, value); }
    // One decimal, as the bulletins' %5.1f, without its padding.
    void tenths(double value) { next = format_writing::write_fixed(next, kOneDecimal, value); }
    void two_digits(int value) {
        *next++ = static_cast<char>('0' + value / 10 % 10);
        *next++ = static_cast<char>('0' + value % 10);
    }
    void glyph(unsigned char byte, const PageGlyphs& glyphs) {
        const PageGlyph& g = glyphs.of[byte];
        std::memcpy(next, g.bytes, sizeof g.bytes);
        next += g.length;
    }
    // A text from the league's files, shown as the bulletin shows it, escaped.
    void league_text(const char* field, std::size_t capacity) {
        const PageGlyphs& glyphs = page_glyphs();
        const std::size_t length = strnlen(field, capacity);
        for (std::size_t i = 0; i < length; ++i) glyph(static_cast<unsigned char>(shown_text_byte(field[i])), glyphs);
    }
};

// Starts a piece of at most room bytes; false, with overflowed set and nothing written, when
// the sink has not that much room left.
bool begin_piece(TextSink& out, std::size_t room, Writer& writer) {
    writer.next = sink_reserve(out, room);
    return writer.next != nullptr;
}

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

struct Colours {
    int foreground;
    int background;
    bool operator!=(const Colours& other) const {
        return foreground != other.foreground || background != other.background;
    }
};

constexpr Colours kDefaultColours{kDefaultForeground, kDefaultBackground};

struct Attributes {
    int colour = kDefaultForeground;  // 0 to 7, as SGR 30 to 37 give it
    bool bold = false;
    int background = kDefaultBackground;

    Colours shown() const { return {colour + (bold ? 8 : 0), background}; }

    void apply(int parameter) {
        if (parameter == 0) {
            *this = Attributes{};
        } else if (parameter == 1) {
            bold = true;
        } else if (parameter == 22) {
            bold = false;
        } else if (parameter >= 30 && parameter <= 37) {
            colour = parameter - 30;
        } else if (parameter == 39) {
            colour = kDefaultForeground;
        } else if (parameter >= 40 && parameter <= 47) {
            background = parameter - 40;
        } else if (parameter == 49) {
            background = kDefaultBackground;
        }
        // Anything else (5 and 25, blinking among them) changes nothing on the page.
    }
};

void open_span(Writer& writer, Colours colours, const PageGlyphs& glyphs) {
    const SpanTag& tag = glyphs.span[colours.foreground][colours.background];
    std::memcpy(writer.next, tag.bytes, sizeof tag.bytes);
    writer.next += tag.length;
}

// An escape sequence from its ESC at ansi[i]: applies its colours when it sets any, and
// returns the index after it. A lone ESC, or one cut off by the end, is dropped by itself.
std::size_t take_escape_sequence(std::string_view ansi, std::size_t i, Attributes& attributes) {
    if (i + 1 >= ansi.size() || ansi[i + 1] != '[') return i + 1;
    std::size_t end = i + 2;
    while (end < ansi.size() &&
           (static_cast<unsigned char>(ansi[end]) < 0x40 || static_cast<unsigned char>(ansi[end]) > 0x7E)) {
        ++end;
    }
    if (end >= ansi.size()) return ansi.size();
    if (ansi[end] == 'm') {
        int parameter = 0;
        for (std::size_t p = i + 2; p <= end; ++p) {
            const char c = ansi[p];
            if (c >= '0' && c <= '9') {
                if (parameter < 1000) parameter = parameter * 10 + (c - '0');
            } else {
                attributes.apply(parameter);
                parameter = 0;
            }
        }
    }
    return end + 1;
}

// Translates ansi in the colours that attributes hold, and leaves them as its escape
// sequences set them, for the text that follows it.
void translate_ansi(Writer& writer, std::string_view ansi, Attributes& attributes) {
    const PageGlyphs& glyphs = page_glyphs();
    Colours open = kDefaultColours;  // the span the text is in; none when the defaults
    const std::size_t size = ansi.size();
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(ansi[i]);
        const ByteRole role = glyphs.role[byte];
        if (role == escape) {
            i = take_escape_sequence(ansi, i, attributes);
            continue;
        }
        // Colours change where text shows them, so that a run of escape sequences makes one
        // span, and one that nothing follows makes none; a span the line's end has left
        // behind closes before it.
        const Colours wanted = attributes.shown();
        if (role == line_feed || (role == carriage_return && i + 1 < size && ansi[i + 1] == '\n')) {
            if (role == line_feed) {
                if (wanted != open && open != kDefaultColours) {
                    writer.literal("</i>");
                    open = kDefaultColours;
                }
                *writer.next++ = '\n';
            }
            ++i;
            continue;
        }
        // A space shows no colour on the black background: it stays in the element before it.
        if (wanted != open && byte == ' ' && wanted.background == kDefaultBackground &&
            open.background == kDefaultBackground) {
            *writer.next++ = ' ';
            ++i;
            continue;
        }
        if (wanted != open) {
            if (open != kDefaultColours) writer.literal("</i>");
            if (wanted != kDefaultColours) open_span(writer, wanted, glyphs);
            open = wanted;
        }
        // The colours hold until the next ESC: the text up to it, or to a line end, goes
        // out in one run.
        writer.glyph(byte, glyphs);
        char* next = writer.next;
        for (++i; i < size; ++i) {
            const auto text = static_cast<unsigned char>(ansi[i]);
            const ByteRole text_role = glyphs.role[text];
            if (text_role == shown_as_is) {
                *next++ = static_cast<char>(text);
            } else if (text_role == shown_as_glyph) {
                const PageGlyph& g = glyphs.of[text];
                std::memcpy(next, g.bytes, sizeof g.bytes);
                next += g.length;
            } else {
                break;
            }
        }
        writer.next = next;
    }
    if (open != kDefaultColours) writer.literal("</i>");
}

void translate_ansi(Writer& writer, std::string_view ansi) {
    Attributes attributes;
    translate_ansi(writer, ansi, attributes);
}

// Whether the escape sequence at ansi[at] sets colours and resets them all on its way (a
// parameter 0, or an empty one), as take_escape_sequence reads it.
bool resets_colours(std::string_view ansi, std::size_t at) {
    if (at + 1 >= ansi.size() || ansi[at + 1] != '[') return false;
    bool reset = false;
    int parameter = 0;
    for (std::size_t p = at + 2; p < ansi.size(); ++p) {
        const auto c = static_cast<unsigned char>(ansi[p]);
        if (c >= 0x40 && c <= 0x7E) return c == 'm' && (reset || parameter == 0);
        if (c >= '0' && c <= '9') {
            if (parameter < 1000) parameter = parameter * 10 + (c - '0');
        } else {
            reset = reset || parameter == 0;
            parameter = 0;
        }
    }
    return false;
}

// The colours that the escape sequences of a part left out of the page set, for the text that
// follows it. A sequence that resets them undoes every one before it, so the walk starts at
// the last such (in a box's rows, in the last row).
void follow_colours(std::string_view ansi, Attributes& attributes) {
    std::size_t from = 0;
    for (std::size_t at = ansi.size(); at > 0;) {
        if (ansi[--at] == '\x1b' && resets_colours(ansi, at)) {
            from = at;
            break;
        }
    }
    for (std::size_t i = from; i < ansi.size();) {
        const void* escape = std::memchr(ansi.data() + i, '\x1b', ansi.size() - i);
        if (escape == nullptr) break;
        i = take_escape_sequence(ansi, static_cast<std::size_t>(static_cast<const char*>(escape) - ansi.data()),
                                 attributes);
    }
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

}  // namespace

namespace {

void iso_date(Writer& writer, int year, int month, int day) {
    writer.number(year);
    writer.literal("-");
    writer.two_digits(month);
    writer.literal("-");
    writer.two_digits(day);
}

enum YearDigits { two_digit_year, four_digit_year };

// <time datetime="2026-12-20">12/20/26</time>: the date as the bulletins write it, for a
// machine in ISO 8601.
void time_element(Writer& writer, int year, int month, int day, YearDigits digits) {
    writer.literal("<time datetime=\"");
    iso_date(writer, year, month, day);
    writer.literal("\">");
    writer.two_digits(month);
    writer.literal("/");
    writer.two_digits(day);
    writer.literal("/");
    if (digits == two_digit_year)
        writer.two_digits(year % 100);
    else
        writer.number(year);
    writer.literal("</time>");
}

constexpr char kHomeMark[] = " (this board)";

// A picture beside the node's table: for the eye only, and left out on a phone and in print.
constexpr char kPictureStart[] = "<pre class=\"z\" aria-hidden=\"true\">";

// Room for a table row: an empire's name escaped and its figures in their cells.
constexpr std::size_t kTableRowRoom = 6 * kEmpireNameCapacity + 256;
constexpr std::size_t kTableRoom = 2048 + kEmpireSlots * kTableRowRoom;

// A figure's unit and a share's "%" are elements of their own, which the picture's rows colour
// as the bulletin does.
void figure_cell(Writer& writer, std::uint32_t value, const char* unit) {
    writer.literal("<td>");
    writer.grouped(value);
    if (*unit == '\0') return;
    writer.literal("<i>");
    writer.bytes(unit, std::strlen(unit));
    writer.literal("</i>");
}

void share_cell(Writer& writer, double share) {
    writer.literal("<td>");
    writer.tenths(share);
    writer.literal("<i>%</i>");
}

// The node's figures as the bulletin's box gives them (the optional end tags of cells and
// rows left out, for a smaller page), a row per empire, the averages and the
// totals, with the same sums, shares and truncations (node_figures.h). With the box cut
// (picture), the table is its rows on a wide screen, between the lines above them, in the
// caption, and those below, after the table.
void node_table(Writer& writer, const NodeRecord& node, const HtmlSectionFacts& facts, const NodeFigures& figures,
                const BoxParts* picture) {
    const PlanetRecord& planet = *facts.planet;
    if (picture)
        writer.literal("<table class=y>\n<caption>");
    else
        writer.literal("<table>\n<caption>");
    node_title(writer, node);
    writer.literal(": data of ");
    time_element(writer, planet.year, planet.month, planet.day, two_digit_year);
    if (facts.stale) writer.literal(" (stale: more than two days old)");
    Attributes colours;
    if (picture) {
        writer.literal(kPictureStart);
        translate_ansi(writer, picture->above, colours);
        writer.literal("</pre>");
    }
    writer.literal(
        "</caption>\n<thead><tr><th scope=col>#<th scope=col>Empire"
        "<th scope=col>Regions<th scope=col>Share<th scope=col>Net worth"
        "<th scope=col>Share<th scope=col>");
    // The bulletin's heading is padded to its column's width.
    const char* heading = facts.last_column_heading;
    std::size_t heading_capacity = 7;
    while (heading_capacity > 0 && *heading == ' ') {
        ++heading;
        --heading_capacity;
    }
    writer.league_text(heading, heading_capacity);
    writer.literal("</thead>\n<tbody>\n");
    for (int i = 0; i < kEmpireSlots; ++i) {
        const std::uint32_t regions = planet.regions[i];
        if (regions == 0) continue;
        const std::uint32_t net_worth = planet.net_worth[i];
        writer.literal("<tr><th scope=row><i>");
        *writer.next++ = static_cast<char>('A' + i);
        writer.literal("</i><td class=x>");
        writer.league_text(planet.empire_name[i], kEmpireNameCapacity);
        figure_cell(writer, regions, "");
        share_cell(writer, share_of(regions, figures.total_regions));
        figure_cell(writer, shown_empire_net_worth(net_worth), "k");
        share_cell(writer, share_of(net_worth, figures.total_net_worth));
        if (facts.score_column)
            figure_cell(writer, planet.score[i] / 1000, "k");
        else
            figure_cell(writer, net_worth / regions, "");
        // The picture's cells keep their white space: the line end must be out of the last one.
        writer.literal("</td>\n");
    }
    const std::uint32_t net_worth_per_region = node_net_worth_per_region(figures);
    const double share = average_share(figures);
    writer.literal("</tbody>\n<tfoot>\n<tr><th scope=row>Average<td class=x>");
    writer.number(static_cast<int>(figures.players));
    writer.literal(" players");
    figure_cell(writer, truncated(average_regions(figures)), "");
    share_cell(writer, share);
    figure_cell(writer, truncated(average_net_worth(figures) / 1000), "k");
    share_cell(writer, share);
    if (facts.score_column)
        figure_cell(writer, truncated(average_score(figures) / 1000), "k");
    else
        figure_cell(writer, net_worth_per_region, "");
    writer.literal("\n<tr><th scope=row>Total<td class=x>");
    figure_cell(writer, truncated(figures.total_regions), "");
    writer.literal("<td>100.0<i>%</i>");
    const ShownNetWorth total = shown_node_net_worth(figures);
    figure_cell(writer, total.amount, total.in_millions ? "M" : "k");
    writer.literal("<td>100.0<i>%</i>");
    if (facts.score_column)
        figure_cell(writer, truncated(figures.total_score / 1000), "k");
    else
        figure_cell(writer, net_worth_per_region, "");
    writer.literal("\n</tfoot>\n</table>\n");
    if (picture) {
        follow_colours(picture->rows, colours);
        writer.literal(kPictureStart);
        translate_ansi(writer, picture->below, colours);
        writer.literal("</pre>\n");
    }
}

}  // namespace

void write_html_page_start(TextSink& out, CalendarDate today, const char* bbs_name, std::size_t bbs_name_capacity,
                           std::string_view extra_style) {
    Writer writer{};
    if (!begin_piece(out,
                     sizeof kPageStart + sizeof kStyleSheet + sizeof kPrintStyleSheet + extra_style.size() +
                         12 * bbs_name_capacity + 1024,
                     writer))
        return;
    // BBS.CFG's line keeps its line end, which is no part of the name.
    std::size_t name_length = 0;
    while (name_length < bbs_name_capacity && bbs_name[name_length] != '\0' && bbs_name[name_length] != '\r' &&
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
    writer.literal(kPageStart);
    writer.literal("<title>");
    title();
    iso_date(writer, today.year, today.month, today.day);
    writer.literal("</title>\n");
    writer.literal(kStyleSheet);
    if (!extra_style.empty()) writer.bytes(extra_style.data(), extra_style.size());
    writer.literal(kPrintStyleSheet);
    writer.literal("<main>\n<h1 id=\"top\">");
    title();
    time_element(writer, today.year, today.month, today.day, four_digit_year);
    writer.literal("</h1>\n");
    writer.literal(
        "<p>Each node's figures as its bulletin gives them. A node's data is stale when it is more "
        "than two days older than the run. Net worth and score are in thousands (k) or, in a "
        "node's total, millions (M).</p>\n");
    sink_commit(out, writer.next);
}

void write_html_index_start(TextSink& out) {
    sink_append_literal(out,
                        "<nav aria-labelledby=\"nodes\">\n<h2 id=\"nodes\">Nodes</h2>\n<details open>\n"
                        "<summary>Every node of the league</summary>\n<ul>\n");
}

void write_html_index_entry(TextSink& out, const NodeRecord& node, bool home) {
    Writer writer{};
    if (!begin_piece(out, kNodeLineRoom, writer)) return;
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
                             const HtmlSectionFacts& facts, const NodeTrend* trend) {
    Writer writer{};
    NodeFigures figures{};
    if (facts.planet && facts.planet->year != 0) figures = node_sums(*facts.planet);
    const bool table = figures.players > 0;
    BoxParts picture;
    const bool cut = table && cut_box(ansi_section, static_cast<int>(figures.players), picture);
    if (!begin_piece(out,
                     kNodeLineRoom + html_section_capacity(ansi_section.size()) + (table ? kTableRoom : 0) +
                         (trend ? kNetWorthChartRoom : 0),
                     writer))
        return;
    writer.literal("<section id=\"");
    node_anchor(writer, node);
    writer.literal("\" aria-labelledby=\"h-");
    writer.number(node.number);
    writer.literal("\">\n<h2 id=\"h-");
    writer.number(node.number);
    writer.literal("\">");
    node_title(writer, node);
    if (facts.home) writer.literal(kHomeMark);
    writer.literal("</h2>\n");
    // With a table the picture is for the eye only: a screen reader reads the table. A section
    // that is not the box the table's rows belong in is shown whole beside it.
    if (!cut) {
        if (table)
            writer.literal(kPictureStart);
        else  // a picture a phone scrolls sideways: the keyboard must reach it too
            writer.literal("<pre tabindex=\"0\">");
        translate_ansi(writer, ansi_section);
        writer.literal("</pre>\n");
    }
    if (table) node_table(writer, node, facts, figures, cut ? &picture : nullptr);
    if (trend) {
        sink_commit(out, writer.next);
        write_net_worth_chart(out, *trend);
        writer.next = out.bytes + out.length;
    }
    writer.literal("<p><a href=\"#top\">Back to the index</a></p>\n</section>\n");
    sink_commit(out, writer.next);
}

void write_html_page_end(TextSink& out) { sink_append_literal(out, "</main>\n</body>\n</html>\n"); }

void write_ansi_as_html(TextSink& out, std::string_view ansi) {
    Writer writer{};
    if (!begin_piece(out, html_section_capacity(ansi.size()), writer)) return;
    translate_ansi(writer, ansi);
    sink_commit(out, writer.next);
}

void append_html_league_text(TextSink& out, const char* field, std::size_t capacity) {
    Writer writer{};
    // Six bytes at most for each, and the last glyph's copy in full.
    if (!begin_piece(out, 6 * capacity + sizeof(PageGlyph), writer)) return;
    writer.league_text(field, capacity);
    sink_commit(out, writer.next);
}

void append_html_number(TextSink& out, int value) {
    Writer writer{};
    if (!begin_piece(out, 12, writer)) return;
    writer.number(value);
    sink_commit(out, writer.next);
}

void append_html_grouped(TextSink& out, std::uint32_t value) {
    Writer writer{};
    if (!begin_piece(out, 16, writer)) return;
    writer.grouped(value);
    sink_commit(out, writer.next);
}

void append_html_date(TextSink& out, CalendarDate date) {
    Writer writer{};
    if (!begin_piece(out, 64, writer)) return;
    time_element(writer, date.year, date.month, date.day, two_digit_year);
    sink_commit(out, writer.next);
}

}  // namespace quiven
