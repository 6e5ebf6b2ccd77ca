/*
 * Turns league texts, figures and dates into HTML inside a text sink. An append function reserves
 * the largest size its piece can take, lets an HtmlWriter move its pointer through that room
 * without further checks, then commits the position reached; a piece that finds no room is left
 * out whole. Texts go through a table with one ready form for each byte value, built at its first
 * use, while figures and dates go through the shared format writers.
 */
#include "bulletin/html_text.h"

#include "bulletin/formatted_output.h"
#include "league/day_number.h"
#include "platform/cp437.h"
#include "platform/shown_text.h"

namespace quiven {
namespace {

struct PageGlyphTable {
    PageGlyph of[256];
};

PageGlyphTable make_page_glyphs() {
    PageGlyphTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        PageGlyph& glyph = table.of[byte];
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
            // The NUL is not copied, since length alone ends a form. The longest entity, six bytes
            // for the double quote, fits the seven there are.
            glyph.length = static_cast<unsigned char>(std::strlen(entity));
            std::memcpy(glyph.bytes, entity, glyph.length);
        } else {
            glyph.length = static_cast<unsigned char>(cp437_to_utf8(static_cast<unsigned char>(byte), glyph.bytes));
        }
    }
    return table;
}

constexpr Field kPlainInteger = compile_format("%d").pieces[0].field;
constexpr Field kGroupedInteger = compile_format("%'d").pieces[0].field;
constexpr Field kOneDecimal = compile_format("%.1f").pieces[0].field;

}  // namespace

const PageGlyph* page_glyphs() {
    static const PageGlyphTable table = make_page_glyphs();
    return table.of;
}

void HtmlWriter::number(int value) { next = format_writing::write_integer(next, kPlainInteger, value); }

void HtmlWriter::grouped(std::uint32_t value) { next = format_writing::write_integer(next, kGroupedInteger, value); }

void HtmlWriter::tenths(double value) { next = format_writing::write_fixed(next, kOneDecimal, value); }

void HtmlWriter::league_text(const char* field, std::size_t capacity) {
    const PageGlyph* glyphs = page_glyphs();
    // A field filled to its capacity has no NUL, so the search for one must stop there.
    const std::size_t length = strnlen(field, capacity);
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    for (std::size_t i = 0; i < length; ++i) glyph(glyphs[static_cast<unsigned char>(shown_text_byte(field[i]))]);
}

void HtmlWriter::iso_date(int year, int month, int day) {
    number(year);
    literal("-");
    two_digits(month);
    literal("-");
    two_digits(day);
}

bool is_calendar_date(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The leap year test counts as 0 or 1: February ends on 29 in 2028 and on 28 in 1900. The
    // range checks above keep month - 1 inside the table.
    const int last = month == 2 ? 28 + is_leap_year(static_cast<std::uint16_t>(year)) : kDays[month - 1];
    return day <= last;
}

void HtmlWriter::time_element(int year, int month, int day, YearDigits year_digits) {
    const bool real = is_calendar_date(year, month, day);
    if (real) {
        literal("<time datetime=\"");
        iso_date(year, month, day);
        literal("\">");
    }
    next += write_month_day_year(next, static_cast<unsigned>(year), static_cast<unsigned>(month),
                                 static_cast<unsigned>(day), year_digits);
    if (real) literal("</time>");
}

void append_html_league_text(TextSink& out, const char* field, std::size_t capacity) {
    HtmlWriter writer{};
    // A glyph's copy writes seven bytes whatever its length, so the added sizeof covers the last
    // one: a capacity of 10 reserves 68 bytes, and the furthest copy ends at 54 + 7 = 61.
    if (!begin_html_piece(out, kPageGlyphRoom * capacity + sizeof(PageGlyph), writer)) return;
    writer.league_text(field, capacity);
    sink_commit(out, writer.next);
}

void append_html_number(TextSink& out, int value) {
    HtmlWriter writer{};
    // The longest int, -2147483648, takes 11 bytes.
    if (!begin_html_piece(out, 12, writer)) return;
    writer.number(value);
    sink_commit(out, writer.next);
}

void append_html_grouped(TextSink& out, std::uint32_t value) {
    HtmlWriter writer{};
    // The largest value, 4,294,967,295, takes 13 bytes.
    if (!begin_html_piece(out, 16, writer)) return;
    writer.grouped(value);
    sink_commit(out, writer.next);
}

void append_html_date(TextSink& out, CalendarDate date) { append_html_date(out, date.year, date.month, date.day); }

void append_html_date(TextSink& out, int year, int month, int day) {
    HtmlWriter writer{};
    // A date in 2026 takes 43 bytes, tags included.
    if (!begin_html_piece(out, 64, writer)) return;
    writer.time_element(year, month, day, YearDigits::last_two);
    sink_commit(out, writer.next);
}

}  // namespace quiven
