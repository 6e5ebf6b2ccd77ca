/*
 * Turns the night's news into English sentences and hands them out piece by piece through the
 * functions of a NewsWriter, so the same wording serves different outputs. Words and names go
 * through separate functions, since a name may need other treatment, and a last call closes the
 * sentence. A night without items to tell gets a single note instead. write_news_lines is one such
 * output: it gathers a sentence in code page 437, breaks it at the given width and passes on the
 * lines.
 */
#include "bulletin/news_sentences.h"

#include <charconv>
#include <cstring>

#include "platform/cp437.h"

namespace quiven {
namespace {

// A whole number's digits, grouped by commas as the bulletins print figures when grouped.
struct Figure {
    // The longest figure is 26 characters: a sign, 19 digits and 6 commas. An ordinal adds its two
    // letters to ungrouped digits.
    char text[32];
    std::size_t length;
    // The view points into this object, so it must be used while the figure lives. A temporary
    // lasts until the end of the call it is passed to.
    std::string_view view() const { return {text, length}; }
};

Figure figure(std::int64_t value, bool grouped) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::size_t count = static_cast<std::size_t>(end - digits);
    Figure out{};
    const std::size_t sign = digits[0] == '-' ? 1 : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t left = count - i;
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 gets them at i = 1 and i = 4. The sign check keeps -123456 from becoming
        // "-,123,456".
        if (grouped && i > sign && left % 3 == 0) out.text[out.length++] = ',';
        out.text[out.length++] = digits[i];
    }
    return out;
}

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", ...
Figure ordinal(int value) {
    Figure out = figure(value, false);
    // The last two digits are tested first, because 11 to 13 take "th" in any hundred: 112 gives
    // "112th", but 122 falls through to its unit and gives "122nd".
    const int tens = value % 100;
    const int units = value % 10;
    const char* suffix = tens >= 11 && tens <= 13 ? "th"
                         : units == 1             ? "st"
                         : units == 2             ? "nd"
                         : units == 3             ? "rd"
                                                  : "th";
    std::memcpy(out.text + out.length, suffix, 2);
    out.length += 2;
    return out;
}

// Keeps a reference to the writer and no text of its own, so the writer must outlive it. Every
// piece is passed on at once, in the order of the calls.
struct Sentence {
    const NewsWriter& writer;
    void words(std::string_view text) const { writer.words(writer.target, text); }
    void number(std::int64_t value, bool grouped = false) const { words(figure(value, grouped).view()); }
    void end() const { writer.sentence_end(writer.target); }

    // "NAME (node 3)", or "(node 3, 4 nights)" with what follows the number.
    void reference(const char* name, std::int16_t node, std::string_view before_nights = {}, int nights = 0) const {
        // The name goes out through its own function together with the node number, so that a
        // writer can convert or mark it. The number in brackets is written as ordinary words.
        writer.name(writer.target, name, node);
        words(" (node ");
        number(node);
        // Zero nights leaves this part out, which is how an empire's reference comes to have the
        // node alone.
        if (nights > 0) {
            words(before_nights);
            number(nights);
            words(nights == 1 ? " night" : " nights");
        }
        words(")");
    }
    void empire(const NewsEmpire& empire) const { reference(empire.name, empire.node); }

    // ", " between the names and " and " before the last.
    void separator(int index, int count) const {
        // For three names this gives nothing, then ", ", then " and "; a single name gets no
        // separator.
        if (index > 0) words(index == count - 1 ? " and " : ", ");
    }

    // "3 new empires: ", "1 board ...", "7 ..., the longest: ".
    void counted(int count, std::string_view one, std::string_view many, std::string_view after,
                 std::string_view first_of_many, int shown) const {
        // The count may be larger than the number of names that follow, and then the wording says
        // which ones are shown. A count of 7 with 3 shown gives "7 new empires, the first by
        // place: ", while 2 with 2 shown gives "2 new empires: ".
        number(count);
        words(count == 1 ? one : many);
        words(after);
        words(count > shown ? first_of_many : ": ");
    }
};

// The two forms bring their own spaces, since nothing is put between number and word. Zero takes
// the plural.
void plural(const Sentence& s, std::int64_t count, std::string_view one, std::string_view many) {
    s.number(count);
    s.words(count == 1 ? one : many);
}

// The meaning of count and amount depends on the kind. For a new leader, a milestone, a climb or a
// fall the item must have an empire, as the first one is read without looking at empire_count.
void write_item(const Sentence& s, const NewsItem& item) {
    switch (item.kind) {
        case NewsKind::season_start:
            s.words("A new season begins: ");
            plural(s, item.count, " empire on ", " empires on ");
            plural(s, item.amount, " board", " boards");
            // A season may begin without any empire to name, and the sentence then ends after the
            // boards.
            if (item.empire_count > 0) {
                s.words(", led by ");
                s.empire(item.empires[0]);
            }
            break;
        case NewsKind::new_leader:
            s.empire(item.empires[0]);
            s.words(" takes first place");
            // The second empire is the one that lost first place; without it the sentence names
            // the new leader alone.
            if (item.empire_count > 1) {
                s.words(" from ");
                s.empire(item.empires[1]);
            }
            break;
        case NewsKind::milestone:
            s.empire(item.empires[0]);
            s.words(" is the season's first empire to reach a net worth of ");
            s.number(item.amount, true);
            break;
        case NewsKind::biggest_climb:
        case NewsKind::biggest_fall:
            s.words(item.kind == NewsKind::biggest_climb ? "Biggest climb: " : "Biggest fall: ");
            s.empire(item.empires[0]);
            s.words(item.kind == NewsKind::biggest_climb ? ", up " : ", down ");
            // The amount is the number of places moved and the empire's place is where it ended: 4
            // and 3 give "up 4 places to 3rd".
            plural(s, item.amount, " place to ", " places to ");
            s.words(ordinal(item.empires[0].place).view());
            break;
        case NewsKind::new_empires:
            s.counted(item.count, " new empire", " new empires", "", ", the first by place: ", item.empire_count);
            for (int i = 0; i < item.empire_count; ++i) {
                s.separator(i, item.empire_count);
                s.empire(item.empires[i]);
            }
            break;
        case NewsKind::boards_silent:
        case NewsKind::boards_back: {
            const bool silent = item.kind == NewsKind::boards_silent;
            s.counted(item.count, " board", " boards",
                      silent ? " silent for three nights or more" : " back after silence",
                      silent ? ", the longest: " : ", the longest away: ", item.board_count);
            for (int i = 0; i < item.board_count; ++i) {
                s.separator(i, item.board_count);
                // The words before the nights tell the two kinds apart: "(node 3, 4 nights)" for a
                // silent board, "(node 3, after 4 nights)" for one that is back.
                s.reference(item.boards[i].name, item.boards[i].node, silent ? ", " : ", after ",
                            item.boards[i].nights);
            }
            break;
        }
    }
    // The full stop and the end are shared by all kinds, so a case must leave its sentence open.
    s.words(".");
    s.end();
}

// A sentence of a code page 437 bulletin, gathered whole and then broken into lines.
struct NewsLines {
    std::size_t width;
    void* target;
    void (*line)(void* target, std::string_view text);
    char text[1024];
    std::size_t length;
};

void append(NewsLines& lines, char byte) {
    // Bytes beyond the buffer are dropped, so an overlong sentence is cut short. The length marks
    // the end; there is no terminator.
    if (lines.length < sizeof lines.text) lines.text[lines.length++] = byte;
}

void lines_words(void* target, std::string_view words) {
    auto& lines = *static_cast<NewsLines*>(target);
    for (const char c : words) append(lines, c);
}

// Names come in as UTF-8 and are converted before the lines are broken, so that one byte is one
// column when the width is counted. The conversion returns the bytes it used, which moves i to the
// next character.
void lines_name(void* target, std::string_view name, std::int16_t) {
    auto& lines = *static_cast<NewsLines*>(target);
    for (std::size_t i = 0; i < name.size();) {
        unsigned char byte = 0;
        i += utf8_to_cp437(name.data() + i, name.size() - i, byte);
        append(lines, static_cast<char>(byte));
    }
}

// Lines of at most width, broken at the last space that fits (the space dropped), a word
// longer than a line cut at its end.
void lines_sentence_end(void* target) {
    auto& lines = *static_cast<NewsLines*>(target);
    std::size_t start = 0;
    while (start < lines.length) {
        std::size_t end = lines.length;
        std::size_t next = end;
        if (end - start > lines.width) {
            end = start + lines.width;
            // The search starts at the byte just past the width, so a word that ends exactly there
            // stays whole: "A quiet night" at width 7 gives "A quiet". That byte exists, since
            // more than a width of text is left.
            std::size_t space = end;
            while (space > start && lines.text[space] != ' ') --space;
            // If the search comes back to the start there is no space to break at, and the end
            // stays at the full width.
            if (space > start) end = space;
            next = end;
            while (next < lines.length && lines.text[next] == ' ') ++next;
        }
        // The text handed over lies in the buffer that the next sentence overwrites, so the
        // receiver must use or copy it during the call.
        lines.line(lines.target, {lines.text + start, end - start});
        start = next;
    }
    lines.length = 0;
}

}  // namespace

// Returns true when a note was written in place of the items, and false when there are items to
// tell. In the false case nothing has been sent to the writer, so the caller can begin a sentence.
bool write_news_note(const NightNews& news, const NewsWriter& writer) {
    const Sentence s{writer};
    switch (news.state) {
        case NewsState::no_history:
            s.words("The news needs QuivenHistory: no earlier night to compare.");
            break;
        case NewsState::first_night:
            s.words("First night in the history: the news begins with the next night.");
            break;
        case NewsState::compared:
            if (news.item_count > 0) return false;
            s.words("A quiet night: no news in the league.");
            break;
    }
    s.end();
    return true;
}

// Sees the item alone and not the night's state; write_news_note is what tells whether the items
// are to be told.
void write_news_item_sentence(const NewsItem& item, const NewsWriter& writer) { write_item(Sentence{writer}, item); }

void write_news_sentences(const NightNews& news, const NewsWriter& writer) {
    if (write_news_note(news, writer)) return;
    for (int i = 0; i < news.item_count; ++i) write_item(Sentence{writer}, news.items[i]);
}

void write_news_lines(const NightNews& news, std::size_t width, void* target,
                      void (*line)(void* target, std::string_view text)) {
    // The buffer is shared by all calls, so the line function must not call write_news_lines
    // itself, and two threads must not run it at once.
    static NewsLines lines;
    // A width of 0 would leave the line breaking at the same spot without end, so it is raised to
    // 1.
    lines.width = width < 1 ? 1 : width > kMostNewsLineWidth ? kMostNewsLineWidth : width;
    lines.target = target;
    lines.line = line;
    lines.length = 0;
    write_news_sentences(news, NewsWriter{&lines, lines_words, lines_name, lines_sentence_end});
}

}  // namespace quiven
