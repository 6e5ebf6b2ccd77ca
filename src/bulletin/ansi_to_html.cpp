#include "bulletin/ansi_to_html.h"

#include <cstdio>
#include <cstring>

namespace quiven {
namespace {

// What a byte of ANSI text is to the translation: most bytes are shown as they are, and only
// ESC and the line end bytes change its course.
enum ByteRole : unsigned char { shown_as_is, shown_as_glyph, escape, carriage_return, line_feed };

// The element that opens each pair of colours, precomputed: a to p on the eight backgrounds.
// One letter and an <i> keep a full league's page small.
struct SpanTag {
    unsigned char length;
    char bytes[16];  // the longest, <i class="p w">, and room to copy it whole
};

struct Translation {
    const PageGlyph* glyphs;
    ByteRole role[256];
    SpanTag span[16][8];
};

Translation make_translation() {
    Translation translation{};
    translation.glyphs = page_glyphs();
    for (int byte = 0; byte < 256; ++byte) {
        const PageGlyph& glyph = translation.glyphs[byte];
        const bool as_is = glyph.length == 1 && glyph.bytes[0] == static_cast<char>(byte);
        translation.role[byte] = byte == 0x1B   ? escape
                                 : byte == '\r' ? carriage_return
                                 : byte == '\n' ? line_feed
                                 : as_is        ? shown_as_is
                                                : shown_as_glyph;
    }
    for (int foreground = 0; foreground < 16; ++foreground) {
        for (int background = 0; background < 8; ++background) {
            SpanTag& tag = translation.span[foreground][background];
            const int length = background == kAnsiDefaultBackground
                                   ? std::snprintf(tag.bytes, sizeof tag.bytes, "<i class=%c>", 'a' + foreground)
                                   : std::snprintf(tag.bytes, sizeof tag.bytes, "<i class=\"%c %c\">", 'a' + foreground,
                                                   'q' + background - 1);
            tag.length = static_cast<unsigned char>(length);
        }
    }
    return translation;
}

const Translation& translation() {
    static const Translation table = make_translation();
    return table;
}

struct Colours {
    int foreground;
    int background;
    bool operator!=(const Colours& other) const {
        return foreground != other.foreground || background != other.background;
    }
};

constexpr Colours kDefaultColours{kAnsiDefaultForeground, kAnsiDefaultBackground};

Colours shown(const AnsiAttributes& attributes) {
    return {attributes.colour + (attributes.bold ? 8 : 0), attributes.background};
}

void apply(AnsiAttributes& attributes, int parameter) {
    if (parameter == 0) {
        attributes = AnsiAttributes{};
    } else if (parameter == 1) {
        attributes.bold = true;
    } else if (parameter == 22) {
        attributes.bold = false;
    } else if (parameter >= 30 && parameter <= 37) {
        attributes.colour = parameter - 30;
    } else if (parameter == 39) {
        attributes.colour = kAnsiDefaultForeground;
    } else if (parameter >= 40 && parameter <= 47) {
        attributes.background = parameter - 40;
    } else if (parameter == 49) {
        attributes.background = kAnsiDefaultBackground;
    }
    // Anything else (5 and 25, blinking among them) changes nothing on the page.
}

void open_span(HtmlWriter& writer, Colours colours, const Translation& table) {
    const SpanTag& tag = table.span[colours.foreground][colours.background];
    std::memcpy(writer.next, tag.bytes, sizeof tag.bytes);
    writer.next += tag.length;
}

// An escape sequence from its ESC at ansi[i]: applies its colours when it sets any, and
// returns the index after it. A lone ESC, or one cut off by the end, is dropped by itself.
std::size_t take_escape_sequence(std::string_view ansi, std::size_t i, AnsiAttributes& attributes) {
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
                apply(attributes, parameter);
                parameter = 0;
            }
        }
    }
    return end + 1;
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

}  // namespace

// Translates ansi in the colours that attributes hold, and leaves them as its escape
// sequences set them, for the text that follows it.
void translate_ansi(HtmlWriter& writer, std::string_view ansi, AnsiAttributes& attributes) {
    const Translation& table = translation();
    Colours open = kDefaultColours;  // the span the text is in; none when the defaults
    const std::size_t size = ansi.size();
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(ansi[i]);
        const ByteRole role = table.role[byte];
        if (role == escape) {
            i = take_escape_sequence(ansi, i, attributes);
            continue;
        }
        // Colours change where text shows them, so that a run of escape sequences makes one
        // span, and one that nothing follows makes none; a span the line's end has left
        // behind closes before it.
        const Colours wanted = shown(attributes);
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
        if (wanted != open && byte == ' ' && wanted.background == kAnsiDefaultBackground &&
            open.background == kAnsiDefaultBackground) {
            *writer.next++ = ' ';
            ++i;
            continue;
        }
        if (wanted != open) {
            if (open != kDefaultColours) writer.literal("</i>");
            if (wanted != kDefaultColours) open_span(writer, wanted, table);
            open = wanted;
        }
        // The colours hold until the next ESC: the text up to it, or to a line end, goes
        // out in one run.
        writer.glyph(table.glyphs[byte]);
        char* next = writer.next;
        for (++i; i < size; ++i) {
            const auto text = static_cast<unsigned char>(ansi[i]);
            const ByteRole text_role = table.role[text];
            if (text_role == shown_as_is) {
                *next++ = static_cast<char>(text);
            } else if (text_role == shown_as_glyph) {
                const PageGlyph& g = table.glyphs[text];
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

namespace {

// A line's run of one colour, to the column where it ends.
struct ColourRun {
    Colours colours;
    int end;
};
constexpr int kMostRunsOfALine = 80;

// The line's text alone: its glyphs, without its escape sequences and the CR of its line end.
void line_text(HtmlWriter& writer, std::string_view line, const Translation& table) {
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const ByteRole role = table.role[byte];
        if (role == escape) {
            AnsiAttributes ignored;
            i = take_escape_sequence(line, i, ignored);
            continue;
        }
        ++i;
        if (role == line_feed)
            *writer.next++ = '\n';
        else if (role != carriage_return || i == line.size() || line[i] != '\n')
            writer.glyph(table.glyphs[byte]);
    }
}

void append_columns(char*& next, int columns) {
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%dch", columns);
    std::memcpy(next, digits, static_cast<std::size_t>(length));
    next += length;
}

}  // namespace

// Each line is one element, or none in the default colours: a line of several colours takes
// them from a gradient of its columns that only its letters show (html_page.css), two DOM nodes
// where a span per colour takes two for each. A line on a coloured background, of more runs
// than kMostRunsOfALine, or whose gradient does not fit in the room its bytes are given
// (ansi_as_html_room), is translated as translate_ansi does.
void translate_ansi_lines(HtmlWriter& writer, std::string_view ansi, AnsiAttributes& attributes) {
    const Translation& table = translation();
    for (std::size_t start = 0; start < ansi.size();) {
        const void* feed = std::memchr(ansi.data() + start, '\n', ansi.size() - start);
        const std::size_t end =
            feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - ansi.data()) + 1 : ansi.size();
        const std::string_view line = ansi.substr(start, end - start);
        start = end;
        AnsiAttributes after = attributes;
        ColourRun runs[kMostRunsOfALine];
        int count = 0;
        int column = 0;
        bool by_columns = true;
        for (std::size_t i = 0; i < line.size();) {
            const auto byte = static_cast<unsigned char>(line[i]);
            const ByteRole role = table.role[byte];
            if (role == escape) {
                i = take_escape_sequence(line, i, after);
                continue;
            }
            ++i;
            if (role == line_feed || (role == carriage_return && i < line.size() && line[i] == '\n')) continue;
            const Colours wanted = shown(after);
            ++column;
            if (wanted.background != kAnsiDefaultBackground) by_columns = false;
            // A space on black shows no colour: it joins the run before it, or at the line's
            // start the one after it.
            if (count > 0 && (byte == ' ' || !(runs[count - 1].colours != wanted))) {
                runs[count - 1].end = column;
            } else if (byte != ' ') {
                if (count == kMostRunsOfALine) by_columns = false;
                if (count < kMostRunsOfALine) runs[count++] = {wanted, column};
            }
        }
        // A gradient's tags, each run's colour with two columns at most, and the glyphs.
        const std::size_t room = 96 + static_cast<std::size_t>(count) * 24 + (kPageGlyphRoom + 1) * line.size();
        if (!by_columns || (count > 1 && room > ansi_as_html_room(line.size()))) {
            translate_ansi(writer, line, attributes);
            continue;
        }
        attributes = after;
        if (count == 0 || (count == 1 && !(runs[0].colours != kDefaultColours))) {
            line_text(writer, line, table);
            continue;
        }
        if (count == 1) {
            open_span(writer, runs[0].colours, table);
        } else {
            // Its colour and gradient as properties that the style sheet takes: where a policy
            // refuses inline styles, the line shows in the text's colour rather than in none.
            writer.literal("<i style=\"--lc:transparent;--lg:linear-gradient(90deg");
            char* next = writer.next;
            for (int r = 0; r < count; ++r) {
                constexpr char kColour[] = ",var(--";
                std::memcpy(next, kColour, sizeof kColour - 1);
                next += sizeof kColour - 1;
                *next++ = static_cast<char>('a' + runs[r].colours.foreground);
                *next++ = ')';
                if (r > 0) {
                    *next++ = ' ';
                    append_columns(next, runs[r - 1].end);
                }
                if (r + 1 < count) {
                    *next++ = ' ';
                    append_columns(next, runs[r].end);
                }
            }
            writer.next = next;
            writer.literal(")\">");
        }
        line_text(writer, line, table);
        writer.literal("</i>");
    }
}

// The colours that the escape sequences of a part left out of the page set, for the text that
// follows it. A sequence that resets them undoes every one before it, so the walk starts at
// the last such (in a box's rows, in the last row).
void follow_ansi_colours(std::string_view ansi, AnsiAttributes& attributes) {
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

void write_ansi_as_html(TextSink& out, std::string_view ansi) {
    HtmlWriter writer{};
    if (!begin_html_piece(out, 512 + ansi_as_html_room(ansi.size()), writer)) return;
    AnsiAttributes attributes;
    translate_ansi(writer, ansi, attributes);
    sink_commit(out, writer.next);
}

}  // namespace quiven
