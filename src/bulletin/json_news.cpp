/*
 * Writes the night's news as one JSON member, first the state, then the sentences, then the items
 * with their figures. The sentences come from write_news_sentences, which calls back with pieces
 * of text; these are gathered in a buffer and written as a JSON string when the sentence ends. The
 * items are written straight from the data, so they appear whatever the state is, while the
 * sentences depend on it. Output goes to the file in order, and commas and brackets are placed by
 * hand.
 */
#include "bulletin/json_news.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "bulletin/json_feed.h"
#include "bulletin/news_sentences.h"

namespace quiven {
namespace {

void put(OutputFile& file, std::string_view text) { output_write(file, text.data(), text.size()); }

// The longest value, the lowest 64-bit one, takes 20 characters, so 24 hold any. The length comes
// from the end pointer, as to_chars writes no terminator.
void put_integer(OutputFile& file, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    output_write(file, digits, static_cast<std::size_t>(end - digits));
}

// Begins with a comma, so another member must already stand before it in the object.
void put_member(OutputFile& file, std::string_view name, std::int64_t value) {
    put(file, ", \"");
    put(file, name);
    put(file, "\": ");
    put_integer(file, value);
}

// Indexed by the value of NewsKind, so the names must keep the order of that enum.
constexpr const char* kKindNames[kNewsKinds] = {"season_start", "new_leader",  "milestone",     "biggest_climb",
                                                "biggest_fall", "new_empires", "boards_silent", "boards_back"};

// A sentence gathered whole, for one JSON string.
struct SentenceText {
    char text[1024];
    std::size_t length;
};

// Keeps one byte back for the terminator that write_json_string's argument needs; words past 1023
// bytes are dropped.
void gather(SentenceText& sentence, std::string_view words) {
    const std::size_t room = sizeof sentence.text - 1 - sentence.length;
    const std::size_t count = words.size() < room ? words.size() : room;
    std::memcpy(sentence.text + sentence.length, words.data(), count);
    sentence.length += count;
    sentence.text[sentence.length] = '\0';
}

struct SentencesWriter {
    OutputFile& file;
    SentenceText sentence;
    bool first;
};

void sentence_words(void* target, std::string_view words) {
    gather(static_cast<SentencesWriter*>(target)->sentence, words);
}
void sentence_name(void* target, std::string_view name, std::int16_t) {
    gather(static_cast<SentencesWriter*>(target)->sentence, name);
}
// Escaping waits until here, so words and names pass through it together. The buffer is then
// emptied, or the next sentence would be added to this one.
void sentence_end(void* target) {
    auto& w = *static_cast<SentencesWriter*>(target);
    put(w.file, w.first ? "\n      " : ",\n      ");
    w.first = false;
    write_json_string(w.file, w.sentence.text);
    w.sentence.length = 0;
    w.sentence.text[0] = '\0';
}

void put_empire(OutputFile& file, const NewsEmpire& empire) {
    put(file, "{\"name\": ");
    write_json_string(file, empire.name);
    put_member(file, "node", empire.node);
    const char slot[2] = {empire.slot, '\0'};
    put(file, ", \"slot\": ");
    write_json_string(file, slot);
    put_member(file, "place", empire.place);
    put(file, ", \"earlier_place\": ");
    // Place 0 stands for no earlier place and becomes null, so that a reader doesn't take it for a
    // rank.
    if (empire.earlier_place == 0) {
        put(file, "null");
    } else {
        put_integer(file, empire.earlier_place);
    }
    put_member(file, "net_worth", empire.net_worth);
    put(file, "}");
}

void put_board(OutputFile& file, const NewsBoard& board) {
    put(file, "{\"name\": ");
    write_json_string(file, board.name);
    put_member(file, "node", board.node);
    put_member(file, "nights", board.nights);
    put(file, "}");
}

void put_item(OutputFile& file, const NewsItem& item) {
    put(file, "{\"kind\": \"");
    put(file, kKindNames[static_cast<int>(item.kind)]);
    put(file, "\"");
    put_member(file, "count", item.count);
    put_member(file, "amount", item.amount);
    put(file, ", \"empires\": [");
    for (int i = 0; i < item.empire_count; ++i) {
        if (i > 0) put(file, ", ");
        put_empire(file, item.empires[i]);
    }
    put(file, "], \"boards\": [");
    for (int i = 0; i < item.board_count; ++i) {
        if (i > 0) put(file, ", ");
        put_board(file, item.boards[i]);
    }
    put(file, "]}");
}

// Indexed by the value of NewsState, in that enum's order.
constexpr const char* kStateNames[] = {"no_history", "first_night", "compared"};

}  // namespace

void write_json_news(OutputFile& file, const NightNews& news) {
    put(file, "\"news\": {\n    \"state\": \"");
    put(file, kStateNames[static_cast<int>(news.state)]);
    put(file, "\",\n    \"sentences\": [");
    SentencesWriter sentences{file, {}, true};
    // A night without items still gets a note as its sentence, so this list has an entry and its
    // bracket goes on a new line. The items can be none, and then their brackets close as [].
    write_news_sentences(news, NewsWriter{&sentences, sentence_words, sentence_name, sentence_end});
    put(file, "\n    ],\n    \"items\": [");
    for (int i = 0; i < news.item_count; ++i) {
        put(file, i == 0 ? "\n      " : ",\n      ");
        put_item(file, news.items[i]);
    }
    put(file, news.item_count > 0 ? "\n    ]\n  }" : "]\n  }");
}

}  // namespace quiven
