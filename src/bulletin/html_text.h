// The page's forms of the league's texts, figures and dates: every byte of a league text as its
// code page 437 character in UTF-8 or its entity, figures through the bulletins' own field
// writers, dates as the bulletins write them with their ISO 8601 form for a machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/calendar_date.h"
#include "platform/iso_date.h"
#include "platform/text_sink.h"

namespace quiven {

// A byte's form inside the page, copied whole (all seven bytes) and counted by its length.
struct PageGlyph {
    unsigned char length;
    char bytes[7];
};
constexpr std::size_t kPageGlyphRoom = 6;  // the longest form, "&quot;"

// The forms of the 256 bytes.
const PageGlyph* page_glyphs();

// Unchecked appending into room reserved in the sink for the whole piece (begin_html_piece),
// whose end is committed when the piece is done (sink_commit).
struct HtmlWriter {
    char* next;

    void bytes(const char* text, std::size_t length) {
        std::memcpy(next, text, length);
        next += length;
    }
    template <std::size_t N>
    void literal(const char (&text)[N]) {
        bytes(text, N - 1);
    }
    void glyph(const PageGlyph& form) {
        std::memcpy(next, form.bytes, sizeof form.bytes);
        next += form.length;
    }
    // The figures read as the bulletin prints them: a plain whole number; 1,234,567, the
    // grouping of the bulletins' %'d; one decimal, as their %5.1f without its padding.
    void number(int value);
    void grouped(std::uint32_t value);
    void tenths(double value);
    void two_digits(int value) {
        *next++ = static_cast<char>('0' + value / 10 % 10);
        *next++ = static_cast<char>('0' + value % 10);
    }
    // A text from the league's files (up to its NUL or capacity), shown as the bulletin
    // shows it, escaped: kPageGlyphRoom bytes at most for each, and one glyph's copy whole.
    void league_text(const char* field, std::size_t capacity);
    void iso_date(int year, int month, int day);
    // <time datetime="2026-12-20">12/20/26</time>: the date as the bulletins write it, for a
    // machine in ISO 8601; the page's heading gives the whole year. A board's record may hold
    // any figures for its date: they show whole (month and day at least two digits, 12/10158/01;
    // a node bulletin, held to its columns, shows a part past two digits as 99), and a date no
    // calendar has gets no datetime.
    void time_element(int year, int month, int day, YearDigits year_digits);
};

// Starts a piece of at most room bytes; false, with overflowed set and nothing written, when
// the sink has not that much room left.
inline bool begin_html_piece(TextSink& out, std::size_t room, HtmlWriter& writer) {
    writer.next = sink_reserve(out, room);
    return writer.next != nullptr;
}

// Each appended whole or not at all: a league text, a whole number, a grouped figure, a date
// as <time datetime="YYYY-MM-DD">MM/DD/YY</time>.
void append_html_league_text(TextSink& out, const char* field, std::size_t capacity);
void append_html_number(TextSink& out, int value);
void append_html_grouped(TextSink& out, std::uint32_t value);
void append_html_date(TextSink& out, CalendarDate date);
void append_html_date(TextSink& out, int year, int month, int day);

// Whether the date is one of the calendar's, as an HTML datetime can give it (years 1 to 9999).
bool is_calendar_date(int year, int month, int day);

}  // namespace quiven
