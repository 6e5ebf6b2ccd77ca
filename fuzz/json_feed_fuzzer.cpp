// A league (fuzz_league.h) written as the JSON document.
//
// Properties: the document is one JSON value by a strict reading of RFC 8259 (no duplicate
// key, nothing after it), valid UTF-8, with no control character unescaped; and every league
// text in it ("name", "city", "state", "address") reads back, escapes undone, as the bulletins
// show it: each byte of the field its code page 437 character, a control byte "?". Each node's
// name and each empire's is there twice (the node and the standings), its place texts once.
// With the night's news told, the document has a "news" member (none without), whose items are
// the night's kinds in their order and whose every "name" is one more league text: the empire's
// or the board's the item names, as the bulletins show it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/json_feed.h"
#include "fuzz/fuzz_league.h"
#include "fuzz/fuzz_text.h"
#include "platform/cp437.h"
#include "platform/shown_text.h"

namespace {

using quiven::fuzzing::fail;
using quiven::fuzzing::FuzzLeague;
using quiven::fuzzing::take_utf8_character;

// A strict reader of one JSON document that keeps the league texts it meets.
class JsonChecker {
public:
    using Texts = std::vector<std::pair<std::string, std::u32string>>;

    JsonChecker(std::string_view document, Texts& texts) : text_(document), texts_(texts) {}

    bool has_news = false;
    std::vector<std::u32string> news_kinds;

    void check_document() {
        skip_space();
        value(0);
        skip_space();
        if (at_ != text_.size()) fail();
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    Texts& texts_;
    bool in_news_ = false;

    unsigned char peek() const { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : 0; }
    unsigned char take() {
        if (at_ >= text_.size()) fail();
        return static_cast<unsigned char>(text_[at_++]);
    }
    void expect(char c) {
        if (take() != static_cast<unsigned char>(c)) fail();
    }
    void skip_space() {
        while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r') ++at_;
    }
    void literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) fail();
        at_ += word.size();
    }

    void value(int depth) {
        if (depth > 64) fail();
        switch (peek()) {
            case '{':
                object(depth);
                break;
            case '[':
                array(depth);
                break;
            case '"':
                string();
                break;
            case 't':
                literal("true");
                break;
            case 'f':
                literal("false");
                break;
            case 'n':
                literal("null");
                break;
            default:
                number();
        }
    }

    void object(int depth) {
        expect('{');
        skip_space();
        std::vector<std::u32string> keys;
        if (peek() == '}') {
            ++at_;
            return;
        }
        for (;;) {
            skip_space();
            const std::u32string key = string();
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) fail();
            keys.push_back(key);
            skip_space();
            expect(':');
            skip_space();
            if (peek() == '"' && is_league_text(key)) {
                texts_.emplace_back(std::string(key.begin(), key.end()), string());
            } else if (peek() == '"' && in_news_ && key == U"kind") {
                news_kinds.push_back(string());
            } else if (depth == 0 && key == U"news") {
                has_news = true;
                in_news_ = true;
                value(depth + 1);
                in_news_ = false;
            } else {
                value(depth + 1);
            }
            skip_space();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect('}');
            return;
        }
    }

    // Within the news only the names are league text.
    bool is_league_text(const std::u32string& key) const {
        if (in_news_) return key == U"name";
        return key == U"name" || key == U"city" || key == U"state" || key == U"address";
    }

    void array(int depth) {
        expect('[');
        skip_space();
        if (peek() == ']') {
            ++at_;
            return;
        }
        for (;;) {
            skip_space();
            value(depth + 1);
            skip_space();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect(']');
            return;
        }
    }

    static bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
    void digits() {
        if (!is_digit(peek())) fail();
        while (is_digit(peek())) ++at_;
    }
    void number() {
        if (peek() == '-') ++at_;
        if (peek() == '0') {
            ++at_;
        } else {
            digits();
        }
        if (peek() == '.') {
            ++at_;
            digits();
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            digits();
        }
    }

    unsigned hex_quad() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const unsigned char c = take();
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                fail();
        }
        return value;
    }

    std::u32string string() {
        expect('"');
        std::u32string decoded;
        for (;;) {
            if (peek() >= 0x80) {
                decoded += take_utf8_character(text_, at_);
                continue;
            }
            const unsigned char c = take();
            if (c == '"') return decoded;
            if (c < 0x20) fail();
            if (c != '\\') {
                decoded += c;
            } else {
                decoded += escape();
            }
        }
    }

    char32_t escape() {
        switch (take()) {
            case '"':
                return '"';
            case '\\':
                return '\\';
            case '/':
                return '/';
            case 'b':
                return '\b';
            case 'f':
                return '\f';
            case 'n':
                return '\n';
            case 'r':
                return '\r';
            case 't':
                return '\t';
            case 'u': {
                const unsigned high = hex_quad();
                if (high >= 0xDC00 && high <= 0xDFFF) fail();
                if (high < 0xD800 || high > 0xDBFF) return high;
                expect('\\');
                expect('u');
                const unsigned low = hex_quad();
                if (low < 0xDC00 || low > 0xDFFF) fail();
                return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            }
            default:
                fail();
        }
    }
};

// A league text as the bulletins show it, in Unicode: up to its first NUL or its width.
std::u32string as_shown(const char* field, std::size_t width) {
    std::u32string shown;
    for (std::size_t i = 0; i < width && field[i] != '\0'; ++i) {
        shown += quiven::cp437_code_point(static_cast<unsigned char>(quiven::shown_text_byte(field[i])));
    }
    return shown;
}

void add(JsonChecker::Texts& texts, const char* key, const char* field, std::size_t width, int times) {
    for (int i = 0; i < times; ++i) texts.emplace_back(key, as_shown(field, width));
}

// The texts the document must hold, from the league's own records.
JsonChecker::Texts expected_texts(const FuzzLeague& league) {
    using namespace quiven;
    JsonChecker::Texts texts;
    const RunState& run = league.run;
    for (int k = 0; k < league.listed; ++k) {
        const NodeRecord& node = run.night.table.entries[k];
        add(texts, "name", node.name, sizeof node.name - 1, 2);
        add(texts, "city", node.city, sizeof node.city - 1, 1);
        add(texts, "state", node.state, sizeof node.state - 1, 1);
        add(texts, "address", node.address, sizeof node.address - 1, 1);
        const PlanetRecord* planet = planet_record(run.night.planets, k);
        if (!planet || planet->year == 0) continue;
        for (int slot = 0; slot < kEmpireSlots; ++slot) {
            if (planet->regions[slot] != 0) add(texts, "name", planet->empire_name[slot], kEmpireNameCapacity, 2);
        }
    }
    const NightNews& news = league.news;
    for (int i = 0; league.tells_news && i < news.item_count; ++i) {
        const NewsItem& item = news.items[i];
        for (int e = 0; e < item.empire_count; ++e) {
            int slot = 0;
            const PlanetRecord* planet = fuzzing::news_empire_record(league, item.empires[e], slot);
            if (!planet) fail();
            add(texts, "name", planet->empire_name[slot], kEmpireNameCapacity, 1);
        }
        for (int b = 0; b < item.board_count; ++b) {
            const NodeRecord& node = run.night.table.entries[item.boards[b].node - 1];
            add(texts, "name", node.name, sizeof node.name - 1, 1);
        }
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

constexpr const char32_t* kKindNames[quiven::kNewsKinds] = {U"season_start",  U"new_leader",   U"milestone",
                                                            U"biggest_climb", U"biggest_fall", U"new_empires",
                                                            U"boards_silent", U"boards_back"};

// The news's kinds: none of them twice, in the order the news tells them, as many as the
// night's items.
void check_news_kinds(const JsonChecker& checker, const FuzzLeague& league) {
    if (checker.has_news != league.tells_news) fail();
    if (!league.tells_news) return;
    const std::vector<std::u32string>& kinds = checker.news_kinds;
    if (kinds.size() != static_cast<std::size_t>(league.news.item_count)) fail();
    int last = -1;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        int kind = 0;
        while (kind < quiven::kNewsKinds && kinds[i] != kKindNames[kind]) ++kind;
        if (kind == quiven::kNewsKinds || kind <= last || kind != static_cast<int>(league.news.items[i].kind)) fail();
        last = kind;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quiven;
    static FuzzLeague league;
    if (!fuzzing::take_league(data, size, league)) return 0;
    static OutputFile document;
    output_start_in_memory(document);
    write_json_feed(document, league.run.night, league.has_history ? &league.movement : nullptr,
                    league.tells_news ? &league.news : nullptr);
    if (document.failed) return 0;  // a league too big for memory's buffer

    JsonChecker::Texts found;
    JsonChecker checker(output_buffered(document), found);
    checker.check_document();
    check_news_kinds(checker, league);
    std::sort(found.begin(), found.end());
    if (found != expected_texts(league)) fail();
    return 0;
}
