/*
 * Checks the night's news in both of its written forms, as list items on the web page and as JSON.
 * One hand-built night feeds both tests, so the same awkward names pass through HTML escaping in
 * the first and JSON escaping in the second. Each test compares the whole output byte for byte,
 * which means that a change to wording, spacing or field order in either writer has to be made
 * here too. A night without history and a sink too small for the section cover the edges.
 */
#include "bulletin/page_news.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bulletin/json_news.h"

namespace quiven {
namespace {

// Builds one side of a news item. The name is cut to the field's size and stays terminated; node
// and places are narrowed by cast, so callers pass values that fit 16 bits.
NewsEmpire empire(const char* name, int node, char slot, int place, int earlier_place, std::uint32_t net_worth) {
    NewsEmpire out{};
    std::snprintf(out.name, sizeof out.name, "%s", name);
    out.node = static_cast<std::int16_t>(node);
    out.slot = slot;
    out.place = static_cast<std::uint16_t>(place);
    out.earlier_place = static_cast<std::uint16_t>(earlier_place);
    out.net_worth = net_worth;
    return out;
}

// A new leader whose name is markup passes one of box drawing and quotes; a board of control
// bytes (kept as "?") is back after silence.
std::unique_ptr<NightNews> hostile_night() {
    auto news = std::make_unique<NightNews>();
    news->state = NewsState::compared;
    news->date = {2027, 1, 3};
    news->item_count = 2;
    // The 2 matches the two empires filled in below, and the item names no boards. The boards_back
    // item is the reverse: no empires and one board.
    news->items[0] = NewsItem{NewsKind::new_leader, 0, 0, 2, {}, 0, {}};
    news->items[0].empires[0] = empire("<img src=x onerror=alert(1)>", 7, 'B', 1, 2, 12'000'000);
    news->items[0].empires[1] = empire("\xE2\x95\x94\"Q\"\\", 3, 'A', 2, 1, 11'000'000);
    news->items[1] = NewsItem{NewsKind::boards_back, 1, 0, 0, {}, 1, {}};
    std::snprintf(news->items[1].boards[0].name, kNewsNameCapacity, "Echo ?[2J");
    news->items[1].boards[0].node = 9;
    news->items[1].boards[0].nights = 4;
    return news;
}

TEST(PageNews, SentencesLinkedToTheirBoardsAndEscaped) {
    const auto news = hostile_night();
    char buffer[4096];
    TextSink out = text_sink_over(buffer, sizeof buffer);
    write_page_news(out, *news);
    EXPECT_EQ(sink_text(out),
              "<section id=\"news\" aria-labelledby=\"h-news\">\n<h2 id=\"h-news\">Tonight in the league</h2>\n<ul>\n"
              "<li><a href=\"#node-7\">&lt;img src=x onerror=alert(1)&gt;</a> (node 7) takes first place from "
              "<a href=\"#node-3\">\xE2\x95\x94&quot;Q&quot;\\</a> (node 3).</li>\n"
              "<li>1 board back after silence: <a href=\"#node-9\">Echo ?[2J</a> (node 9, after 4 nights).</li>\n"
              "</ul>\n</section>\n");

    // Whole or not at all.
    TextSink small = text_sink_over(buffer, 200);
    // The section's opening takes 93 of the 200 bytes, so the sink runs out inside the first item.
    // The length must return to where it began, here 0, while the overflow flag stays set for the
    // caller to see.
    write_page_news(small, *news);
    EXPECT_EQ(small.length, 0u);
    EXPECT_TRUE(small.overflowed);
}

// Runs the JSON writer against an in-memory file and returns its text without carriage returns, so
// the expected strings can use plain newlines.
std::string json_of(const NightNews& news) {
    auto file = std::make_unique<OutputFile>();
    output_start_in_memory(*file);
    write_json_news(*file, news);
    EXPECT_FALSE(file->failed);
    std::string bytes(output_buffered(*file));
    std::string out;
    for (const char c : bytes)
        if (c != '\r') out += c;
    return out;
}

// Each item as data beside the sentences; a night without items keeps its one sentence.
TEST(JsonNews, ItemsAsDataBesideTheSentences) {
    EXPECT_EQ(
        json_of(*hostile_night()),
        "\"news\": {\n"
        "    \"state\": \"compared\",\n"
        "    \"sentences\": [\n"
        "      \"<img src=x onerror=alert(1)> (node 7) takes first place from \xE2\x95\x94\\\"Q\\\"\\\\ (node 3).\",\n"
        "      \"1 board back after silence: Echo ?[2J (node 9, after 4 nights).\"\n"
        "    ],\n"
        "    \"items\": [\n"
        "      {\"kind\": \"new_leader\", \"count\": 0, \"amount\": 0, \"empires\": ["
        "{\"name\": \"<img src=x onerror=alert(1)>\", \"node\": 7, \"slot\": \"B\", \"place\": 1, "
        "\"earlier_place\": 2, \"net_worth\": 12000000}, "
        "{\"name\": \"\xE2\x95\x94\\\"Q\\\"\\\\\", \"node\": 3, \"slot\": \"A\", \"place\": 2, "
        "\"earlier_place\": 1, \"net_worth\": 11000000}], \"boards\": []},\n"
        "      {\"kind\": \"boards_back\", \"count\": 1, \"amount\": 0, \"empires\": [], "
        "\"boards\": [{\"name\": \"Echo ?[2J\", \"node\": 9, \"nights\": 4}]}\n"
        "    ]\n"
        "  }");
    // Nothing is compared on such a night, so the items array must close at once as "[]".
    NightNews none{};
    news_without_history({2027, 1, 3}, none);
    EXPECT_EQ(json_of(none),
              "\"news\": {\n    \"state\": \"no_history\",\n    \"sentences\": [\n"
              "      \"The news needs QuivenHistory: no earlier night to compare.\"\n    ],\n    \"items\": []\n  }");
}

}  // namespace
}  // namespace quiven
