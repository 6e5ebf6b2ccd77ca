/*
 * Checks the wording and order of the news sentences and how they are broken into bulletin lines.
 * Two tests store small invented leagues night by night in a scratch directory, so that the
 * history itself makes the news; the other two fill a NightNews by hand to set counts, places and
 * names directly. sentences_of turns the writer's callbacks into one string per sentence and marks
 * a name as [name#node], so a name sent as plain words or with the wrong node shows up as a
 * difference.
 */
#include "bulletin/news_sentences.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bulletin/bulletin_test_support.h"
#include "history/history_test_support.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::make_snapshot;
using testing::news_empire;
using testing::TestNode;

// What the callbacks gather: current grows with words and names until sentence_end moves it to
// sentences and empties it.
struct Collected {
    std::vector<std::string> sentences;
    std::string current;
};

// The lambdas capture nothing, which lets them convert to the writer's plain function pointers;
// their state travels through target instead, so collected has to live until write_news_sentences
// returns.
std::vector<std::string> sentences_of(const NightNews& news) {
    Collected collected;
    const NewsWriter writer{
        &collected, [](void* target, std::string_view words) { static_cast<Collected*>(target)->current += words; },
        [](void* target, std::string_view name, std::int16_t node) {
            static_cast<Collected*>(target)->current += "[" + std::string(name) + "#" + std::to_string(node) + "]";
        },
        [](void* target) {
            auto& c = *static_cast<Collected*>(target);
            c.sentences.push_back(c.current);
            c.current.clear();
        }};
    write_news_sentences(news, writer);
    // Words without a closing sentence_end would stay in current and be missing from the result,
    // so they are caught here.
    EXPECT_EQ(collected.current, "") << "words after the last sentence's end";
    return collected.sentences;
}

// Four nights of a small league, stored one after the other and each compared with the night
// before as a run does: a first night; a new leader that passes a milestone, a climb, a fall
// and a newcomer; a night without change; a new season.
std::unique_ptr<LeagueSnapshot> night(int day) {
    const CalendarDate date{2026, 12, static_cast<std::uint8_t>(day)};
    const DataDate data{2026, 12, static_cast<std::uint16_t>(day)};
    // Its data stays at 1 December through the third night. That is two nights of silence, one
    // fewer than SilenceCountedInNights needs for a sentence, so night 3 can still be quiet.
    const TestNode quiet{3, {2026, 12, 1}, {{'A', "Delta", 1'000'000}}, "Quiet Cove"};
    if (day == 1) {
        return make_snapshot(date, {TestNode{1, data, {{'A', "Alpha", 9'000'000}, {'B', "Beta", 8'000'000}}},
                                    TestNode{2, data, {{'A', "Gamma", 7'000'000}}}, quiet});
    }
    // Nights 2 and 3 share these figures, which makes night 3 quiet. Against night 1's order of
    // Alpha, Beta, Gamma, Delta, night 2 has Beta, Echo, Alpha, Gamma, Delta: Beta climbs from 2nd
    // to 1st, Alpha falls from 1st to 3rd, and Gamma's fall of one place is too small to be the
    // biggest.
    if (day <= 3) {
        return make_snapshot(date, {TestNode{1, data, {{'A', "Alpha", 9'100'000}, {'B', "Beta", 10'200'000}}},
                                    TestNode{2, data, {{'A', "Gamma", 7'100'000}, {'B', "Echo", 9'500'000}}}, quiet});
    }
    // None of the earlier empires is left. Quiet Cove sends fresh data without an empire, so the
    // sentence counts 2 boards and not 3.
    return make_snapshot(date, {TestNode{1, data, {{'A', "Nova", 500}}}, TestNode{2, data, {{'A', "Nebula", 400}}},
                                TestNode{3, data, {}, "Quiet Cove"}});
}

TEST(NewsSentences, NightsOfASmallLeague) {
    const testing::ScratchDirectory directory;
    const std::vector<std::vector<std::string>> expected = {
        {"First night in the history: the news begins with the next night."},
        {"[Beta#1] (node 1) takes first place from [Alpha#1] (node 1).",
         "[Beta#1] (node 1) is the season's first empire to reach a net worth of 10,000,000.",
         "Biggest climb: [Beta#1] (node 1), up 1 place to 1st.",
         "Biggest fall: [Alpha#1] (node 1), down 2 places to 3rd.", "1 new empire: [Echo#2] (node 2)."},
        {"A quiet night: no news in the league."},
        {"A new season begins: 2 empires on 2 boards, led by [Nova#1] (node 1)."},
    };
    // Both objects serve all the nights in turn, so anything left over from one night would show
    // in the next one's sentences.
    auto movement = std::make_unique<LeagueMovement>();
    auto news = std::make_unique<NightNews>();
    for (int day = 1; day <= 4; ++day) {
        // A failed store ends the test, because the later nights are compared with what this one
        // leaves in the directory.
        ASSERT_EQ(testing::store_and_make_news(directory.path(), *night(day), *movement, *news), "");
        EXPECT_EQ(sentences_of(*news), expected[day - 1]) << "night " << day;
    }
    // The object still holds night 4's news; the single expected sentence also shows that those
    // items are gone.
    news_without_history({2026, 12, 5}, *news);
    EXPECT_EQ(sentences_of(*news),
              std::vector<std::string>{"The news needs QuivenHistory: no earlier night to compare."});
}

// A board whose data stops changing after the first night: silent for one night, two, then
// news from the third night on, and back with its silence's length when it sends again.
TEST(NewsSentences, SilenceCountedInNights) {
    const testing::ScratchDirectory directory;
    auto movement = std::make_unique<LeagueMovement>();
    auto news = std::make_unique<NightNews>();
    std::vector<std::string> told;
    for (int day = 1; day <= 6; ++day) {
        const DataDate today{2026, 12, static_cast<std::uint16_t>(day)};
        // Harbor Lights keeps the data of 1 December until it sends again on the 6th. On night 4
        // the silence is 4 - 1 = 3 nights, on night 5 it is 4, and the sentence of its return
        // gives that last length, 4.
        const DataDate harbor = day == 6 ? today : DataDate{2026, 12, 1};
        const auto tonight = make_snapshot(
            {2026, 12, static_cast<std::uint8_t>(day)},
            {TestNode{1, today, {{'A', "Alpha", 900}}}, TestNode{2, harbor, {{'A', "Beta", 800}}, "Harbor Lights"}});
        ASSERT_EQ(testing::store_and_make_news(directory.path(), *tonight, *movement, *news), "");
        const std::vector<std::string> sentences = sentences_of(*news);
        // Calling back() on an empty vector is undefined, so a night without a sentence is
        // recorded as an empty string and fails the comparison below.
        told.push_back(sentences.empty() ? "" : sentences.back());
    }
    EXPECT_EQ(told, (std::vector<std::string>{
                        "First night in the history: the news begins with the next night.",
                        "A quiet night: no news in the league.",
                        "A quiet night: no news in the league.",
                        "1 board silent for three nights or more: [Harbor Lights#2] (node 2, 3 nights).",
                        "1 board silent for three nights or more: [Harbor Lights#2] (node 2, 4 nights).",
                        "1 board back after silence: [Harbor Lights#2] (node 2, after 4 nights).",
                    }));
}

// A board for a hand-made item; snprintf cuts a name that is too long for the field and still
// terminates it.
NewsBoard board(const char* name, int node, int nights) {
    NewsBoard out{};
    std::snprintf(out.name, sizeof out.name, "%s", name);
    out.node = static_cast<std::int16_t>(node);
    out.nights = nights;
    return out;
}

// Counts, plurals, ordinals and "the first" when more are counted than named.
TEST(NewsSentences, CountedItems) {
    auto news = std::make_unique<NightNews>();
    news->state = NewsState::compared;
    news->item_count = 5;
    NewsItem* item = news->items;
    // The expected sentences show how the values are used: the second is the number counted, the
    // third the places moved, the fourth and sixth how many empires and boards are named. With 5
    // counted and 3 named, the sentence has to say "the first by place".
    item[0] = NewsItem{NewsKind::new_empires, 5, 0, 3, {}, 0, {}};
    item[0].empires[0] = news_empire("A", 1, 11);
    item[0].empires[1] = news_empire("B", 2, 12);
    item[0].empires[2] = news_empire("C", 3, 23);
    item[1] = NewsItem{NewsKind::boards_silent, 1, 0, 0, {}, 1, {}};
    item[1].boards[0] = board("Far", 9, 4);
    item[2] = NewsItem{NewsKind::boards_back, 2, 0, 0, {}, 2, {}};
    item[2].boards[0] = board("Home", 7, 12);
    item[2].boards[1] = board("Late", 8, 3);
    item[3] = NewsItem{NewsKind::biggest_fall, 0, 1, 1, {}, 0, {}};
    // 112 ends in 2 but takes "th", unlike the 2nd of an ordinary place.
    item[3].empires[0] = news_empire("Slip", 4, 112);
    // Only one empire is given, so the sentence has no "from" part; the four-night test covers the
    // form with a former leader.
    item[4] = NewsItem{NewsKind::new_leader, 0, 0, 1, {}, 0, {}};
    item[4].empires[0] = news_empire("Top", 5, 1);
    EXPECT_EQ(sentences_of(*news),
              (std::vector<std::string>{
                  "5 new empires, the first by place: [A#1] (node 1), [B#2] (node 2) and [C#3] (node 3).",
                  "1 board silent for three nights or more: [Far#9] (node 9, 4 nights).",
                  "2 boards back after silence: [Home#7] (node 7, after 12 nights) and [Late#8] (node 8, after 3 "
                  "nights).",
                  "Biggest fall: [Slip#4] (node 4), down 1 place to 112th.", "[Top#5] (node 5) takes first place."}));
}

struct Lines {
    std::vector<std::string> lines;
};

// The bulletins' lines: whole words within the width, a word longer than a line cut, names
// back in code page 437 (a box-drawing name as its bytes), one line for each piece.
TEST(NewsSentences, LinesForABulletin) {
    auto news = std::make_unique<NightNews>();
    news->state = NewsState::compared;
    news->item_count = 2;
    news->items[0] = NewsItem{NewsKind::new_empires, 3, 0, 3, {}, 0, {}};
    // The literal is split before "Dark" because D and a are hexadecimal digits and would
    // otherwise be read as part of the \x90 escape.
    news->items[0].empires[0] = news_empire(
        "\xE2\x95\x94\xE2\x95\x90"
        "Dark\xE2\x95\x90\xE2\x95\x97",
        1, 1);
    news->items[0].empires[1] = news_empire("Caf\xC3\xA9 <b>", 2, 2);
    // A word of 45 letters: it fits a line of 75 columns but has to be cut as 20 + 20 + 5 at a
    // width of 20.
    news->items[0].empires[2] = news_empire("Pneumonoultramicroscopicsilicovolcanoconiosis", 3, 3);
    news->items[1] = NewsItem{NewsKind::biggest_climb, 0, 4, 1, {}, 0, {}};
    news->items[1].empires[0] = news_empire("Up", 4, 2);
    for (const std::size_t width : {std::size_t{75}, std::size_t{20}}) {
        Lines lines;
        // The text is only a view, so each line is copied into a string before the callback
        // returns.
        write_news_lines(*news, width, &lines, [](void* target, std::string_view text) {
            static_cast<Lines*>(target)->lines.emplace_back(text);
        });
        std::string joined;
        for (const std::string& line : lines.lines) {
            // Bytes can be compared with columns here because a code page 437 character is one
            // byte; UTF-8 names left unconverted would count too long.
            EXPECT_LE(line.size(), width) << line;
            EXPECT_FALSE(line.empty());
            EXPECT_NE(line.front(), ' ');
            EXPECT_NE(line.back(), ' ');
            joined += line + "|";
        }
        // The first line stops at 55 columns, since the long word would not fit behind it. The
        // second sentence starts a line of its own although "Biggest" would still fit after the 55
        // columns before it.
        if (width == 75) {
            EXPECT_EQ(joined,
                      "3 new empires: \xC9\xCD"
                      "Dark\xCD\xBB (node 1), Caf\x82 <b> (node 2) and|"
                      "Pneumonoultramicroscopicsilicovolcanoconiosis (node 3).|"
                      "Biggest climb: Up (node 4), up 4 places to 2nd.|");
        } else {
            EXPECT_EQ(joined,
                      "3 new empires:|\xC9\xCD"
                      "Dark\xCD\xBB (node 1),|Caf\x82 <b> (node 2)|and|"
                      "Pneumonoultramicrosc|opicsilicovolcanocon|iosis (node 3).|Biggest climb: Up|(node 4), up 4|"
                      "places to 2nd.|");
        }
    }
}

}  // namespace
}  // namespace quiven
