// The night's news in words: the one writer of its sentences, for the standings bulletins, the
// page and the feed, each of which puts the words down its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "history/league_news.h"

namespace quiven {

// Where the sentences go. words are the news's own (ASCII); a name is league text in UTF-8 as
// the history keeps it, of a board or of an empire on it, which an output may link to the
// board's section; each sentence ends with sentence_end.
struct NewsWriter {
    void* target;
    void (*words)(void* target, std::string_view words);
    void (*name)(void* target, std::string_view name, std::int16_t node);
    void (*sentence_end)(void* target);
};

// Every sentence of the night, in the items' order; a night without items, a first night and
// a run without a history each say so in one sentence.
void write_news_sentences(const NightNews& news, const NewsWriter& writer);

// One item's sentence.
void write_news_item_sentence(const NewsItem& item, const NewsWriter& writer);

// The sentence of a night that has no item (a quiet night, a first night, no history);
// false, with nothing written, for a night with items.
bool write_news_note(const NightNews& news, const NewsWriter& writer);

// The heading the outputs give the news.
constexpr std::string_view kNewsHeading = "Tonight in the league";

// The sentences for a code page 437 bulletin, broken into lines of at most width columns (at
// spaces, a longer word cut), each handed to line; names come back to their code page 437
// bytes, one column each.
constexpr std::size_t kMostNewsLineWidth = 160;
void write_news_lines(const NightNews& news, std::size_t width, void* target,
                      void (*line)(void* target, std::string_view text));

}  // namespace quiven
