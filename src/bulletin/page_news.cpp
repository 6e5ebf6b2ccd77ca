#include "bulletin/page_news.h"

#include "bulletin/html_text.h"
#include "bulletin/news_sentences.h"
#include "platform/cp437.h"

namespace quiven {
namespace {

// The page's list, each sentence an item opened by its first words.
struct PageNews {
    TextSink& out;
    bool in_sentence;
};

TextSink& sentence_sink(void* target) {
    auto& page = *static_cast<PageNews*>(target);
    if (!page.in_sentence) sink_append_literal(page.out, "<li>");
    page.in_sentence = true;
    return page.out;
}

void page_words(void* target, std::string_view words) {
    TextSink& out = sentence_sink(target);
    // The news's own words hold an apostrophe ("season's") and no other markup character.
    for (const char c : words) {
        if (c == '\'') {
            sink_append_literal(out, "&#39;");
        } else {
            sink_append(out, &c, 1);
        }
    }
}

// The name as the bulletins show it (its code page 437 bytes, in the page's forms), linked to
// its board's section.
void page_name(void* target, std::string_view name, std::int16_t node) {
    TextSink& out = sentence_sink(target);
    char field[kNewsNameCapacity];
    std::size_t length = 0;
    for (std::size_t i = 0; i < name.size() && length < sizeof field;) {
        unsigned char byte = 0;
        i += utf8_to_cp437(name.data() + i, name.size() - i, byte);
        field[length++] = static_cast<char>(byte);
    }
    sink_append_literal(out, "<a href=\"#node-");
    append_html_number(out, node);
    sink_append_literal(out, "\">");
    append_html_league_text(out, field, length);
    sink_append_literal(out, "</a>");
}

void page_sentence_end(void* target) {
    auto& page = *static_cast<PageNews*>(target);
    sink_append_literal(page.out, "</li>\n");
    page.in_sentence = false;
}

}  // namespace

void write_page_news(TextSink& out, const NightNews& news) {
    const std::size_t start = out.length;
    sink_append_literal(out,
                        "<section id=\"news\" aria-labelledby=\"h-news\">\n"
                        "<h2 id=\"h-news\">Tonight in the league</h2>\n<ul>\n");
    PageNews page{out, false};
    write_news_sentences(news, NewsWriter{&page, page_words, page_name, page_sentence_end});
    sink_append_literal(out, "</ul>\n</section>\n");
    if (out.overflowed) out.length = start;
}

}  // namespace quiven
