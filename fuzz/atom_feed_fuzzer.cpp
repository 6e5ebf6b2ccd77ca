// A league (fuzz_league.h) whose night's news, and as many earlier nights as twice the home
// node's bits (each a day earlier, with fewer items), is written as the Atom feed. The board's
// name is the first node's city, its network address the first node's address; the score
// column bit gives the feed the page's web address. The run's time and UTC offset come from
// today's date bytes.
//
// Properties: the feed is valid UTF-8 holding only characters XML 1.0 allows; it is well-formed
// by a strict reading (one root, balanced elements, every attribute quoted and once, every "&"
// a known reference, no "<" in text); it has RFC 4287's elements: the feed's id, title,
// updated and author with a name, and per entry (30 at most, one a night) an id, a title, an
// updated and an HTML content; each id a "tag:" or "urn:uuid:" URI, no two the same; every
// date an RFC 3339 date-time. The content, read once, is HTML whose only tags are the writer's
// own paragraphs and links, one paragraph a sentence. And no byte of league text becomes
// markup: the feed of the league whose texts hold "?" for every "<", ">", "&", "\"" and "'"
// has the very same tags, inside the content too, and the same text once read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/atom_feed.h"
#include "fuzz/fuzz_league.h"
#include "fuzz/fuzz_text.h"

namespace {

using quiven::fuzzing::append_utf8;
using quiven::fuzzing::fail;
using quiven::fuzzing::FuzzLeague;
using quiven::fuzzing::numeric_reference;
using quiven::fuzzing::take_utf8_character;
using quiven::fuzzing::tame_markup;

bool is_xml_character(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void check_characters(std::string_view feed) {
    for (std::size_t at = 0; at < feed.size();)
        if (!is_xml_character(take_utf8_character(feed, at))) fail();
}

// Character data with its references read: XML's five and numeric ones only.
std::string read_references(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') fail();
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos || end - i > 10) fail();
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.size() >= 2 && name[0] == '#') {
            const unsigned long code_point = numeric_reference(name, false);
            if (code_point > 0x10FFFF || !is_xml_character(static_cast<char32_t>(code_point))) fail();
            append_utf8(out, code_point);
        } else {
            fail();
        }
        i = end;
    }
    return out;
}

std::string tamed(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(tame_markup(static_cast<unsigned char>(c)));
    return out;
}

struct Element {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // values read
    std::vector<int> children;
    std::string text;  // its character data, read
};

// A strict reader of the XML the feed writer writes: the declaration, then one element tree.
class XmlReader {
public:
    explicit XmlReader(std::string_view xml) : xml_(xml) {}

    std::vector<Element> elements;
    // The tags as written, the text read with its markup characters as "?" (but the contents').
    std::string skeleton;

    void read() {
        constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
        if (xml_.substr(0, declaration.size()) != declaration) fail();
        at_ = declaration.size();
        skip_space();
        element();
        skip_space();
        if (at_ != xml_.size()) fail();
    }

private:
    std::string_view xml_;
    std::size_t at_ = 0;

    static bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    static bool is_name_character(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
               c == '-' || c == '.';
    }
    void skip_space() {
        while (at_ < xml_.size() && is_space(xml_[at_])) ++at_;
    }
    char peek() const { return at_ < xml_.size() ? xml_[at_] : '\0'; }
    std::string name() {
        const std::size_t start = at_;
        while (at_ < xml_.size() && is_name_character(xml_[at_])) ++at_;
        if (at_ == start || (xml_[start] >= '0' && xml_[start] <= '9')) fail();
        return std::string(xml_.substr(start, at_ - start));
    }

    int element() {
        const std::size_t tag_start = at_;
        if (peek() != '<') fail();
        ++at_;
        const int index = static_cast<int>(elements.size());
        elements.push_back(Element{name(), {}, {}, {}});
        for (;;) {
            const bool spaced = is_space(peek());
            skip_space();
            if (peek() == '/' || peek() == '>') break;
            if (!spaced) fail();
            std::string attribute = name();
            skip_space();
            if (peek() != '=') fail();
            ++at_;
            skip_space();
            const char quote = peek();
            if (quote != '"' && quote != '\'') fail();
            const std::size_t end = xml_.find(quote, at_ + 1);
            if (end == std::string_view::npos) fail();
            std::string value = read_references(xml_.substr(at_ + 1, end - at_ - 1));
            at_ = end + 1;
            for (const auto& [other, unused] : elements[static_cast<std::size_t>(index)].attributes)
                if (other == attribute) fail();
            elements[static_cast<std::size_t>(index)].attributes.emplace_back(std::move(attribute), std::move(value));
        }
        const bool empty = peek() == '/';
        if (empty) ++at_;
        if (peek() != '>') fail();
        ++at_;
        skeleton += '\x01';
        skeleton += xml_.substr(tag_start, at_ - tag_start);
        if (empty) return index;
        const std::string own_name = elements[static_cast<std::size_t>(index)].name;
        for (;;) {
            const std::size_t text_end = xml_.find('<', at_);
            if (text_end == std::string_view::npos) fail();
            const std::string_view raw = xml_.substr(at_, text_end - at_);
            if (raw.find("]]>") != std::string_view::npos) fail();
            const std::string text = read_references(raw);
            elements[static_cast<std::size_t>(index)].text += text;
            if (own_name != "content") skeleton += tamed(text);  // HTML, its skeleton apart
            at_ = text_end;
            if (xml_.substr(at_, 2) == "</") {
                at_ += 2;
                if (name() != own_name) fail();
                skip_space();
                if (peek() != '>') fail();
                ++at_;
                skeleton += "\x01</" + own_name + ">";
                return index;
            }
            if (xml_.substr(at_, 2) == "<!" || xml_.substr(at_, 2) == "<?") fail();  // the writer writes neither
            const int child = element();
            elements[static_cast<std::size_t>(index)].children.push_back(child);
        }
    }
};

const Element* only_child(const std::vector<Element>& elements, const Element& parent, const char* name) {
    const Element* found = nullptr;
    for (const int child : parent.children) {
        if (elements[static_cast<std::size_t>(child)].name != name) continue;
        if (found) fail();  // at most one
        found = &elements[static_cast<std::size_t>(child)];
    }
    return found;
}

const Element& required_child(const std::vector<Element>& elements, const Element& parent, const char* name) {
    const Element* found = only_child(elements, parent, name);
    if (!found) fail();
    return *found;
}

const std::string* attribute_of(const Element& element, const char* name) {
    for (const auto& [attribute, value] : element.attributes)
        if (attribute == name) return &value;
    return nullptr;
}

bool digits_at(std::string_view text, std::size_t at, std::size_t count, int most) {
    if (at + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return value <= most;
}

// "YYYY-MM-DDTHH:MM:SS" and "Z" or "+HH:MM" / "-HH:MM" (RFC 3339's date-time, without fractions).
void check_date_time(std::string_view text) {
    const bool whole = text.size() == 20 || text.size() == 25;
    if (!whole || !digits_at(text, 0, 4, 9999) || text[4] != '-' || !digits_at(text, 5, 2, 12) || text[7] != '-' ||
        !digits_at(text, 8, 2, 31) || text[10] != 'T' || !digits_at(text, 11, 2, 23) || text[13] != ':' ||
        !digits_at(text, 14, 2, 59) || text[16] != ':' || !digits_at(text, 17, 2, 60))
        fail();
    if (text.substr(5, 2) == "00" || text.substr(8, 2) == "00") fail();
    if (text.size() == 20) {
        if (text[19] != 'Z') fail();
    } else if ((text[19] != '+' && text[19] != '-') || !digits_at(text, 20, 2, 23) || text[22] != ':' ||
               !digits_at(text, 23, 2, 59)) {
        fail();
    }
}

void check_id(std::string_view id, std::vector<std::string>& ids) {
    constexpr std::string_view uuid = "urn:uuid:";
    if (id.substr(0, uuid.size()) == uuid) {
        const std::string_view value = id.substr(uuid.size());
        if (value.size() != 36 || value[14] != '5') fail();
        for (std::size_t i = 0; i < value.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? value[i] != '-' : std::strchr("0123456789abcdef", value[i]) == nullptr || value[i] == '\0')
                fail();
        }
    } else if (id.substr(0, 4) != "tag:" || id.find(',') == std::string_view::npos) {
        fail();
    }
    for (const std::string& other : ids)
        if (other == id) fail();
    ids.emplace_back(id);
}

// The content's HTML, its tags the writer's paragraphs and links; returns its skeleton (tags as
// written, text read with markup characters as "?") and counts its paragraphs.
std::string read_content(std::string_view html, std::string_view page_address, int& paragraphs) {
    std::string skeleton;
    bool in_paragraph = false;
    bool in_link = false;
    std::size_t at = 0;
    while (at < html.size()) {
        const std::size_t tag = html.find('<', at);
        const std::string_view text =
            html.substr(at, tag == std::string_view::npos ? std::string_view::npos : tag - at);
        if (text.find('>') != std::string_view::npos || text.find('"') != std::string_view::npos) fail();
        if (!text.empty() && !in_paragraph) fail();  // every word in a sentence's paragraph
        skeleton += tamed(read_references(text));
        if (tag == std::string_view::npos) break;
        const std::size_t end = html.find('>', tag);
        if (end == std::string_view::npos) fail();
        const std::string_view whole = html.substr(tag, end + 1 - tag);
        if (whole == "<p>") {
            if (in_paragraph) fail();
            in_paragraph = true;
            ++paragraphs;
        } else if (whole == "</p>") {
            if (!in_paragraph || in_link) fail();
            in_paragraph = false;
        } else if (whole == "</a>") {
            if (!in_link) fail();
            in_link = false;
        } else {
            constexpr std::string_view link = "<a href=\"";
            if (whole.substr(0, link.size()) != link || in_link || !in_paragraph || page_address.empty()) fail();
            const std::string_view href = whole.substr(link.size(), whole.size() - link.size() - 2);
            if (whole.substr(whole.size() - 2) != "\">" || href.substr(0, page_address.size()) != page_address) fail();
            const std::string_view fragment = href.substr(page_address.size());
            if (fragment.substr(0, 6) != "#node-" || fragment.size() < 7 ||
                fragment.find_first_not_of("0123456789", 6) != std::string_view::npos)
                fail();
            in_link = true;
        }
        skeleton += '\x01';
        skeleton += whole;
        at = end + 1;
    }
    if (in_paragraph || in_link) fail();
    return skeleton;
}

// The sentences a night tells: one an item, or one saying why there are none.
int sentences_of(const quiven::NightNews& night) { return night.item_count > 0 ? night.item_count : 1; }

struct FeedInput {
    quiven::NightNews nights[quiven::kFeedNights + 1];
    int night_count;
    std::string name;
    std::string network_address;
    const char* page_address;
    quiven::FeedTime written;
};

quiven::CalendarDate day_before(quiven::CalendarDate date) {
    if (date.day > 1) return {date.year, date.month, static_cast<std::uint8_t>(date.day - 1)};
    if (date.month > 1) return {date.year, static_cast<std::uint8_t>(date.month - 1), 28};
    return {static_cast<std::uint16_t>(date.year - 1), 12, 28};
}

void take_feed(const std::uint8_t* data, const FuzzLeague& league, FeedInput& feed) {
    using namespace quiven;
    // The run's clock, whose year has four figures.
    CalendarDate today = league.run.night.date;
    if (today.year < 1000 || today.year > 9999) today.year = static_cast<std::uint16_t>(1000 + today.year % 9000);
    feed.night_count = 1 + 2 * (data[0] >> 4);  // up to one past the feed's nights
    feed.nights[0] = league.news;
    feed.nights[0].date = today;
    feed.nights[0].time = SnapshotTime{data[1] % 24, data[2] % 60, data[3] % 60};
    for (int i = 1; i < feed.night_count; ++i) {
        NightNews& night = feed.nights[i];
        night = feed.nights[i - 1];
        night.date = day_before(night.date);
        // Earlier nights tell fewer items, dropping the first.
        if (night.item_count > 0 && i % 2 == 0) {
            for (int k = 1; k < night.item_count; ++k) night.items[k - 1] = night.items[k];
            --night.item_count;
        }
    }
    const NodeRecord& first = league.run.night.table.entries[0];
    feed.name = std::string(first.city, strnlen(first.city, sizeof first.city));
    // A page's address with a path, a query and a port in upper case, or none.
    feed.page_address = (data[0] & 1) == 0   ? ""
                        : (data[3] & 1) != 0 ? "https://bbs.example.org/league/index.html?night=1"
                                             : "http://BBS.Example.org:8080/";
    if (!is_feed_web_address(feed.page_address) && feed.page_address[0] != '\0') fail();
    const int offset = static_cast<int>(data[4] * 7 % 1681) - 840;
    feed.written = FeedTime{today, SnapshotTime{data[2] % 24, data[3] % 60, data[1] % 60}, offset};
}

// The feed checked; returns its skeleton.
std::string check_feed(std::string_view xml, const FeedInput& input) {
    check_characters(xml);
    XmlReader reader(xml);
    reader.read();
    const std::vector<Element>& elements = reader.elements;
    const Element& feed = elements[0];
    const std::string* name_space = attribute_of(feed, "xmlns");
    if (feed.name != "feed" || !name_space || *name_space != "http://www.w3.org/2005/Atom") fail();
    std::vector<std::string> ids;
    check_id(required_child(elements, feed, "id").text, ids);
    required_child(elements, feed, "title");
    check_date_time(required_child(elements, feed, "updated").text);
    const Element& author = required_child(elements, feed, "author");
    if (required_child(elements, author, "name").text.empty()) fail();

    const std::string_view page_address = input.page_address;
    int entries = 0;
    for (const int child : feed.children) {
        const Element& element = elements[static_cast<std::size_t>(child)];
        if (element.name == "link") {
            const std::string* href = attribute_of(element, "href");
            if (!href || href->substr(0, page_address.size()) != page_address || page_address.empty()) fail();
        }
        if (element.name != "entry") continue;
        if (entries == quiven::kFeedNights || entries == input.night_count) fail();
        const quiven::NightNews& night = input.nights[entries++];
        check_id(required_child(elements, element, "id").text, ids);
        if (required_child(elements, element, "title").text.empty()) fail();
        check_date_time(required_child(elements, element, "updated").text);
        const Element& content = required_child(elements, element, "content");
        const std::string* type = attribute_of(content, "type");
        if (!type || *type != "html" || !content.children.empty()) fail();
        int paragraphs = 0;
        read_content(content.text, page_address, paragraphs);
        if (paragraphs != sentences_of(night)) fail();
    }
    if (entries != (input.night_count < quiven::kFeedNights ? input.night_count : quiven::kFeedNights)) fail();

    // The skeleton with each content's own tags apart from its text.
    std::string skeleton = reader.skeleton;
    for (const Element& element : elements) {
        if (element.name != "content") continue;
        int paragraphs = 0;
        skeleton += '\x02';
        skeleton += read_content(element.text, page_address, paragraphs);
    }
    return skeleton;
}

// The feed written, or false when it did not fit in memory.
bool write_feed(const FeedInput& input, std::string& xml) {
    static quiven::OutputFile file;
    quiven::output_start_in_memory(file);
    const quiven::FeedBoard board{input.name.c_str(), input.network_address.c_str(), input.page_address};
    quiven::write_atom_feed(file, board, input.written, input.nights, input.night_count);
    if (file.failed) return false;
    const std::string_view written = quiven::output_buffered(file);
    xml.assign(written.data(), written.size());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzLeague league;
    static FeedInput input;
    static std::string xml;
    if (!quiven::fuzzing::take_league(data, size, league)) return 0;
    take_feed(data, league, input);
    // The ids are made from the board's address as it arrived, in both feeds alike.
    const quiven::NodeRecord& first = league.run.night.table.entries[0];
    input.network_address = std::string(first.address, strnlen(first.address, sizeof first.address));
    if (!write_feed(input, xml)) return 0;
    const std::string as_sent = check_feed(xml, input);

    const std::string network_address = input.network_address;
    if (!quiven::fuzzing::take_league(data, size, league, tame_markup)) fail();
    take_feed(data, league, input);
    input.network_address = network_address;
    if (!write_feed(input, xml)) fail();
    if (check_feed(xml, input) != as_sent) fail();
    return 0;
}
