// ANSI text as the page shows it: colours as <i> elements of CSS classes (bold with a colour is
// its bright form, blinking is left out), other escape sequences dropped, "\r\n" as "\n", every
// other byte as its code page 437 character, HTML-escaped. The text without the tags, its
// entities read back, is the ANSI text without its escape sequences, in Unicode.
#pragma once

#include <cstddef>
#include <string_view>

#include "bulletin/html_text.h"
#include "platform/text_sink.h"

namespace quiven {

// The classes: a to p for the sixteen text colours (i to p the bright forms), q to w for the
// backgrounds 1 to 7; text in the defaults (7 on black) is in no element.
constexpr int kAnsiDefaultForeground = 7;
constexpr int kAnsiDefaultBackground = 0;

// The colours that SGR sequences have set so far.
struct AnsiAttributes {
    int colour = kAnsiDefaultForeground;  // 0 to 7, as SGR 30 to 37 give it
    bool bold = false;
    int background = kAnsiDefaultBackground;
};

// Room that the translation of ansi_length bytes needs at most: 16 bytes for each.
constexpr std::size_t ansi_as_html_room(std::size_t ansi_length) { return 16 * ansi_length; }

// Translates ansi in the colours that attributes hold, into room the writer has, and leaves
// them as its escape sequences set them, for the text that follows it.
void translate_ansi(HtmlWriter& writer, std::string_view ansi, AnsiAttributes& attributes);

// The same for a picture that never wraps, a line at a time: a line of one colour is one
// element, of several one element whose colours are a gradient of its columns.
void translate_ansi_lines(HtmlWriter& writer, std::string_view ansi, AnsiAttributes& attributes);

// The colours that the escape sequences of a part left out of the page set, for the text that
// follows it.
void follow_ansi_colours(std::string_view ansi, AnsiAttributes& attributes);

// ansi translated from the defaults, appended whole or not at all.
void write_ansi_as_html(TextSink& out, std::string_view ansi);

}  // namespace quiven
