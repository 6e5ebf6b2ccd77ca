// A league (fuzz_league.h) written as the web page, with the standings (their movement and the
// charts when the input gives it a history) and, when the input tells it, the night's news. The
// board's name is the first node's city.
//
// Properties: the page is valid UTF-8 without a control character but its line ends; its
// elements are balanced (void elements and the end tags HTML lets a page leave out aside); every
// "&" begins a character reference; and no byte of league text becomes markup: the page from
// the league whose texts hold "?" in place of every "<", ">", "&", "\"" and "'" has the very
// same tags, and the same text once its references are read and those five characters are
// read as "?" in both. Every link within the page leads to an id on it, no id twice; with the
// news told, the page has one section "news" holding a sentence a news item (one for a night
// without items), and none without.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/html_page_file.h"
#include "fuzz/fuzz_league.h"
#include "fuzz/fuzz_text.h"

namespace {

using quiven::fuzzing::append_utf8;
using quiven::fuzzing::fail;
using quiven::fuzzing::FuzzLeague;
using quiven::fuzzing::is_control_character;
using quiven::fuzzing::is_markup_byte;
using quiven::fuzzing::numeric_reference;
using quiven::fuzzing::take_utf8_character;
using quiven::fuzzing::tame_markup;

void check_utf8(std::string_view page) {
    for (std::size_t at = 0; at < page.size();) {
        const char32_t c = take_utf8_character(page, at);
        if (is_control_character(c) && c != '\n' && c != '\r') fail();
    }
}

// Text with its character references read; the five markup characters read as "?".
std::string read_text(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += static_cast<char>(tame_markup(static_cast<unsigned char>(text[i])));
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos || end - i > 10) fail();
        const std::string_view name = text.substr(i + 1, end - i - 1);
        unsigned long code_point = 0;
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") {
            code_point = '?';
        } else if (name == "nbsp") {
            code_point = 0xA0;
        } else if (name.size() >= 2 && name[0] == '#') {
            code_point = numeric_reference(name, true);
            if (code_point < 128 && is_markup_byte(static_cast<unsigned char>(code_point))) code_point = '?';
        } else {
            fail();
        }
        append_utf8(out, code_point);
        i = end;
    }
    return out;
}

bool is_one_of(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* one : names)
        if (name == one) return true;
    return false;
}

bool is_void(const std::string& name) {
    return is_one_of(
        name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"});
}

// Elements whose end tag a page may leave out.
bool end_is_optional(const std::string& name) {
    return is_one_of(name, {"html", "head", "body", "li", "dt", "dd", "p", "option", "colgroup", "thead", "tbody",
                            "tfoot", "tr", "td", "th"});
}

// The open elements that an element's start tag closes.
bool closed_by_start_of(const std::string& open, const std::string& name) {
    if (name == "td" || name == "th") return is_one_of(open, {"td", "th"});
    if (name == "tr") return is_one_of(open, {"td", "th", "tr"});
    if (is_one_of(name, {"thead", "tbody", "tfoot"})) return is_one_of(open, {"td", "th", "tr", "thead", "tbody"});
    if (name == "li") return open == "li";
    if (name == "dt" || name == "dd") return is_one_of(open, {"dt", "dd"});
    if (open == "p") {
        return is_one_of(
            name, {"address", "article", "aside", "blockquote", "details", "div", "dl",      "fieldset", "figure",
                   "footer",  "form",    "h1",    "h2",         "h3",      "h4",  "h5",      "h6",       "header",
                   "hr",      "main",    "nav",   "ol",         "p",       "pre", "section", "table",    "ul"});
    }
    return false;
}

// The page as its tags, as written, and its text between them, read; checks the elements'
// balance on the way.
std::string skeleton(std::string_view page) {
    std::string out;
    std::vector<std::string> open;
    std::size_t at = 0;
    while (at < page.size()) {
        const std::size_t tag = page.find('<', at);
        const std::string_view text =
            page.substr(at, tag == std::string_view::npos ? std::string_view::npos : tag - at);
        out += read_text(text);
        if (tag == std::string_view::npos) break;
        // The tag's end: the first ">" outside a quoted attribute value.
        std::size_t end = tag + 1;
        for (bool quoted = false; end < page.size() && (quoted || page[end] != '>'); ++end) {
            if (page[end] == '"') quoted = !quoted;
            if (page[end] == '<' && !quoted) fail();
        }
        if (end == page.size()) fail();
        const std::string_view whole = page.substr(tag, end + 1 - tag);
        out += '\x01';  // tags apart from text, which holds no control character
        out += whole;
        at = end + 1;
        if (whole.substr(0, 2) == "<!") continue;
        const bool closing = whole[1] == '/';
        std::size_t name_end = closing ? 2 : 1;
        while (name_end < whole.size() && (std::isalnum(static_cast<unsigned char>(whole[name_end])) != 0)) ++name_end;
        std::string name(whole.substr(closing ? 2 : 1, name_end - (closing ? 2 : 1)));
        if (name.empty()) fail();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        read_text(whole.substr(name_end, whole.size() - 1 - name_end));  // references in attribute values
        if (closing) {
            while (!open.empty() && open.back() != name && end_is_optional(open.back())) open.pop_back();
            if (open.empty() || open.back() != name) fail();
            open.pop_back();
            continue;
        }
        while (!open.empty() && closed_by_start_of(open.back(), name)) open.pop_back();
        if (is_void(name) || whole[whole.size() - 2] == '/') continue;
        if (name == "style" || name == "script") {
            // Raw text up to its end tag.
            const std::string end_tag = "</" + name + ">";
            const std::size_t close = page.find(end_tag, at);
            if (close == std::string_view::npos) fail();
            out += page.substr(at, close + end_tag.size() - at);
            at = close + end_tag.size();
            continue;
        }
        open.push_back(name);
    }
    for (const std::string& left : open)
        if (!end_is_optional(left)) fail();
    return out;
}

// Each value of the attribute written as name="…" (the page quotes every value it writes).
std::vector<std::string_view> attribute_values(std::string_view page, std::string_view name) {
    std::vector<std::string_view> values;
    const std::string opening = " " + std::string(name) + "=\"";
    for (std::size_t at = page.find(opening); at != std::string_view::npos; at = page.find(opening, at)) {
        at += opening.size();
        const std::size_t end = page.find('"', at);
        if (end == std::string_view::npos) fail();
        values.push_back(page.substr(at, end - at));
    }
    return values;
}

void check_links(std::string_view page) {
    std::vector<std::string_view> ids = attribute_values(page, "id");
    std::sort(ids.begin(), ids.end());
    if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) fail();
    for (const std::string_view link : attribute_values(page, "href")) {
        if (link.empty() || link[0] != '#') continue;
        if (!std::binary_search(ids.begin(), ids.end(), link.substr(1))) fail();
    }
}

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

void check_news(std::string_view page, const FuzzLeague& league) {
    constexpr std::string_view kStart = "<section id=\"news\"";
    const std::size_t start = page.find(kStart);
    if (!league.tells_news) {
        if (start != std::string_view::npos) fail();
        return;
    }
    if (start == std::string_view::npos || page.find(kStart, start + 1) != std::string_view::npos) fail();
    const std::size_t end = page.find("</section>", start);
    if (end == std::string_view::npos) fail();
    const std::size_t sentences = league.news.item_count > 0 ? static_cast<std::size_t>(league.news.item_count) : 1;
    if (count_of(page.substr(start, end - start), "<li>") != sentences) fail();
}

// The page of the league, or false when it did not fit in memory.
bool write_page(FuzzLeague& league, std::string& page) {
    using namespace quiven;
    RunState& run = league.run;
    static OutputFile file;
    static OutputFile section_memory;
    output_start_in_memory(file);
    const NodeReportContext context{run.settings, run.night, nullptr};
    const StandingsContext standings{run.night, league.movement, league.has_history};
    const HtmlPageParts parts{standings, league.has_history ? &league.trends : nullptr};
    const NodeRecord& first = run.night.table.entries[0];
    write_html_page(file, section_memory, context, first.city, sizeof first.city, &parts,
                    league.tells_news ? &league.news : nullptr);
    if (file.failed) return false;
    const std::string_view written = output_buffered(file);
    page.assign(written.data(), written.size());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzLeague league;
    static std::string page;
    if (!quiven::fuzzing::take_league(data, size, league) || !write_page(league, page)) return 0;
    check_utf8(page);
    check_links(page);
    check_news(page, league);
    const std::string as_sent = skeleton(page);

    if (!quiven::fuzzing::take_league(data, size, league, tame_markup) || !write_page(league, page)) fail();
    if (skeleton(page) != as_sent) fail();
    return 0;
}
