/*
 * Writes the league's nightly news as an Atom feed and makes the ids by which feed readers tell
 * one entry from another. write_atom_feed puts out the feed's head, then one put_entry for each
 * night, whose sentences come back from write_news_sentences through three callbacks sharing a
 * ContentWriter. Names and sentences reach the file through put_escaped, once for XML text and
 * twice for HTML carried inside it. Ids depend on the board's addresses and the night's date, not
 * on the run, and with a page address given they need one that is_feed_web_address accepts,
 * because split_address relies on its form.
 */
#include "bulletin/atom_feed.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "bulletin/news_sentences.h"
#include "platform/iso_date.h"
#include "platform/sha1.h"
#include "platform/text_sink.h"

namespace quiven {
namespace {

// RFC 4122's namespace for URLs, for the page's address; the board's own, for its network
// address (itself the version 5 UUID of "urn:quiven:board" in the URL namespace).
constexpr unsigned char kUrlNamespace[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                             0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
constexpr unsigned char kBoardNamespace[16] = {0x24, 0xe8, 0x7d, 0x69, 0x6e, 0x9c, 0x5a, 0x53,
                                               0x80, 0xa0, 0xae, 0x7a, 0xe4, 0x2b, 0x1f, 0x93};

// No escaping happens here: names and sentences go through put_escaped instead.
void put(OutputFile& file, const char* text) { output_write(file, text, std::strlen(text)); }

// The length of the UTF-8 character at text (at most length bytes), 0 when it is not one.
std::size_t utf8_character(const unsigned char* text, std::size_t length) {
    const unsigned char lead = text[0];
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte characters begin at 0xC2. A lead
    // of 0xF0 or more counts as no character, so a four-byte one comes out of put_escaped as four
    // "?".
    const std::size_t size = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : 0;
    // The length is checked before any following byte is read, so a character cut off by the end
    // of the text is refused without reading past it.
    if (size == 0 || size > length) return 0;
    for (std::size_t i = 1; i < size; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;
    }
    if (size == 3) {
        // Four bits of the lead and six of each following byte: E2 95 94 gives 0x2000 | 0x540 |
        // 0x14 = 0x2554, a box corner.
        const unsigned code = (lead & 0x0Fu) << 12 | (text[1] & 0x3Fu) << 6 | (text[2] & 0x3Fu);
        // Overlong forms, surrogates and the two non-characters XML forbids.
        if (code < 0x800 || (code >= 0xD800 && code < 0xE000) || code >= 0xFFFE) return 0;
    }
    return size;
}

// text as XML character data, escaped times over (twice for HTML inside the feed): markup
// characters as references, control bytes and what is not UTF-8 as "?", so that any league
// text gives well-formed XML.
void put_escaped(OutputFile& file, std::string_view text, int times) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t size = utf8_character(bytes + i, text.size() - i);
        // A refused byte is replaced alone and the scan resumes at the next one, so EF BF BE gives
        // three "?". Tabs and line ends are below 0x20 and become "?" too.
        if (size == 0 || bytes[i] < 0x20 || bytes[i] == 0x7F) {
            put(file, "?");
            ++i;
            continue;
        }
        const char* reference = nullptr;
        switch (bytes[i]) {
            case '&':
                reference = "amp;";
                break;
            case '<':
                reference = "lt;";
                break;
            case '>':
                reference = "gt;";
                break;
            case '"':
                reference = "quot;";
                break;
            case '\'':
                reference = "#39;";
                break;
            default:
                break;
        }
        if (reference) {
            put(file, "&");
            // One "amp;" for each level beyond the first: "<" becomes "&lt;" at times 1 and
            // "&amp;lt;" at times 2, which the XML parser turns back into "&lt;" and the HTML
            // parser into "<".
            for (int t = 1; t < times; ++t) put(file, "amp;");
            put(file, reference);
        } else {
            output_write(file, text.data() + i, size);
        }
        i += size;
    }
}

// "2027-01-03T23:05:09-05:00": the date and time as every output writes them, and the offset.
void put_date_time(OutputFile& file, CalendarDate date, SnapshotTime time, int offset_minutes) {
    char text[2 * kIsoTextLongest + 8];
    std::size_t length = write_iso_date(text, date.year, date.month, date.day);
    text[length++] = 'T';
    length += write_iso_time(text + length, static_cast<unsigned>(time.hour), static_cast<unsigned>(time.minute),
                             static_cast<unsigned>(time.second));
    // The sign is written apart, so the division below works on a positive number: -300 gives "-",
    // then 300 / 60 = 5 and 300 % 60 = 0, hence "-05:00". An offset of 0 is written "+00:00".
    const int offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    text[length++] = offset_minutes < 0 ? '-' : '+';
    // The offset's hours and minutes as a time's first two figures.
    char clock[kIsoTextLongest];
    // The remainder by 100 keeps the hours to two figures, which the copy of exactly five
    // characters below counts on.
    write_iso_time(clock, static_cast<unsigned>(offset / 60 % 100), static_cast<unsigned>(offset % 60), 0);
    std::memcpy(text + length, clock, 5);
    output_write(file, text, length + 5);
}

void put_iso_date(OutputFile& file, CalendarDate date) {
    char text[kIsoTextLongest];
    output_write(file, text, write_iso_date(text, date.year, date.month, date.day));
}

// An id built in its buffer, cut where the buffer ends and always ended by a NUL.
struct IdText {
    // Given one byte less than the buffer holds, so the NUL has a place even when the text fills
    // the sink.
    TextSink sink;
    template <std::size_t Size>
    explicit IdText(char (&buffer)[Size]) : sink(text_sink_over(buffer, Size - 1)) {}
    IdText& operator<<(std::string_view text) {
        // What does not fit is dropped without a sign to the caller, so buffers have to be large
        // enough for ids that must differ near their end.
        const std::size_t count = text.size() < sink_room(sink) ? text.size() : sink_room(sink);
        sink_append(sink, text.data(), count);
        // Written after each piece, so the buffer is a C string as soon as one piece has been
        // added, and the next piece overwrites the NUL.
        sink.bytes[sink.length] = '\0';
        return *this;
    }
};

// The host of a web address (lower case, no port) and where its path begins.
struct WebAddress {
    char host[kFeedIdCapacity / 2];
    // Points into the address that was split, which must outlive this struct.
    const char* path;  // "" for an address without one
};

// The address must contain "://", as one accepted by is_feed_web_address does: the search result
// is used unchecked. The struct starts zeroed and the host is cut to leave its last byte, so the
// host ends in a NUL.
WebAddress split_address(const char* address) {
    WebAddress out{};
    const char* host = std::strstr(address, "://") + 3;
    std::size_t length = std::strcspn(host, "/:?#");
    if (length >= sizeof out.host) length = sizeof out.host - 1;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = host[i];
        out.host[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    out.path = host + std::strcspn(host, "/?#");
    return out;
}

// The entry's content: the night's sentences as HTML paragraphs, its names linked to their
// boards' sections of the page when there is one, all escaped into the feed.
struct ContentWriter {
    OutputFile& file;
    const FeedBoard& board;
    // Whether a paragraph is open; the first words or name of a sentence open it.
    bool in_sentence;
};

// The callbacks get their target as void* and cast it back, so it must be the ContentWriter that
// put_entry passes. The tags are written already escaped once, to match the words, whose own
// markup is escaped twice.
void content_words(void* target, std::string_view words) {
    auto& c = *static_cast<ContentWriter*>(target);
    if (!c.in_sentence) put(c.file, "&lt;p&gt;");
    c.in_sentence = true;
    put_escaped(c.file, words, 2);
}

// A sentence may begin with a name, so this opens the paragraph just as content_words does.
// Without a page address there is nothing to link to, and the name is plain text.
void content_name(void* target, std::string_view name, std::int16_t node) {
    auto& c = *static_cast<ContentWriter*>(target);
    if (!c.in_sentence) put(c.file, "&lt;p&gt;");
    c.in_sentence = true;
    if (c.board.page_address[0] == '\0') {
        put_escaped(c.file, name, 2);
        return;
    }
    put(c.file, "&lt;a href=&quot;");
    put(c.file, c.board.page_address);
    // The longest node number, "-32768", takes six characters. to_chars adds no NUL, so the length
    // comes from its end pointer.
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, node).ptr;
    put(c.file, "#node-");
    output_write(c.file, digits, static_cast<std::size_t>(end - digits));
    put(c.file, "&quot;&gt;");
    put_escaped(c.file, name, 2);
    put(c.file, "&lt;/a&gt;");
}

// Closes the paragraph without looking at in_sentence, so words or a name must have come first or
// the tag would have no opening one.
void content_sentence_end(void* target) {
    auto& c = *static_cast<ContentWriter*>(target);
    put(c.file, "&lt;/p&gt;");
    c.in_sentence = false;
}

void put_link(OutputFile& file, const char* address, const char* fragment) {
    put(file, "<link rel=\"alternate\" type=\"text/html\" href=\"");
    put(file, address);
    put(file, fragment);
    put(file, "\"/>\n");
}

void put_entry(OutputFile& file, const FeedBoard& board, const NightNews& night, int offset_minutes) {
    char id[kFeedIdCapacity];
    feed_entry_id(board, night.date, id);
    put(file, "<entry>\n<id>");
    put(file, id);
    put(file, "</id>\n<title>");
    output_write(file, kNewsHeading.data(), kNewsHeading.size());
    put(file, ", ");
    put_iso_date(file, night.date);
    put(file, "</title>\n<updated>");
    // NightNews gives a local date and time, and the offset is that of the present run, for older
    // nights as well.
    put_date_time(file, night.date, night.time, offset_minutes);
    put(file, "</updated>\n");
    if (board.page_address[0] != '\0') put_link(file, board.page_address, "#news");
    put(file, "<content type=\"html\">");
    ContentWriter content{file, board, false};
    write_news_sentences(night, NewsWriter{&content, content_words, content_name, content_sentence_end});
    put(file, "</content>\n</entry>\n");
}

}  // namespace

bool is_feed_web_address(const char* address) {
    const char* rest = std::strncmp(address, "http://", 7) == 0    ? address + 7
                       : std::strncmp(address, "https://", 8) == 0 ? address + 8
                                                                   : nullptr;
    if (!rest || std::strcspn(rest, "/:?#") == 0) return false;
    for (const char* c = address; *c; ++c) {
        // Unsigned, so that bytes from 128 up compare as large numbers where char is signed.
        // Refusing "@" keeps out "user@host", of which split_address would take the user as part
        // of the host.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte <= ' ' || byte >= 127 || std::strchr("\"<>\\^`{|}'@", byte)) return false;
    }
    // Below 128 characters the host fits WebAddress uncut, and an entry's tag, which adds 21
    // characters to host and path with a ten-character date, stays within kFeedIdCapacity.
    return std::strlen(address) < kFeedIdCapacity / 2;
}

// Hashes the namespace's bytes and then the name's, in that order, and keeps the first 16 of
// SHA-1's 20 bytes.
void name_based_uuid(const unsigned char (&name_space)[16], const char* name, std::size_t length,
                     char (&out)[kUuidTextCapacity]) {
    Sha1 hash;
    sha1_start(hash);
    sha1_add(hash, name_space, sizeof name_space);
    sha1_add(hash, name, length);
    unsigned char digest[kSha1DigestSize];
    sha1_finish(hash, digest);
    // The upper half of byte 6 becomes the version, 5, and the top two bits of byte 8 the variant,
    // binary 10: 0xAB turns into 0x5B in the one, 0xFF into 0xBF in the other.
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0F) | 0x50);
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3F) | 0x80);
    std::size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits: 36
        // characters, and the NUL makes 37.
        if (i == 4 || i == 6 || i == 8 || i == 10) out[at++] = '-';
        out[at++] = "0123456789abcdef"[digest[i] >> 4];
        out[at++] = "0123456789abcdef"[digest[i] & 15];
    }
    out[at] = '\0';
}

void feed_entry_id(const FeedBoard& board, CalendarDate night, char (&out)[kFeedIdCapacity]) {
    char date_text[kIsoTextLongest];
    const std::string_view date{date_text, write_iso_date(date_text, night.year, night.month, night.day)};
    IdText id{out};
    if (board.page_address[0] != '\0') {
        const WebAddress address = split_address(board.page_address);
        id << "tag:" << address.host << "," << date << ":"
           << std::string_view{address.path, std::strcspn(address.path, "?#")} << "#news";
        return;
    }
    // The address and the date apart, so that no other address and date give the same name.
    char name_text[kFeedIdCapacity];
    IdText name{name_text};
    name << board.network_address << "\n" << date;
    char uuid[kUuidTextCapacity];
    name_based_uuid(kBoardNamespace, name_text, name.sink.length, uuid);
    id << "urn:uuid:" << uuid;
}

// Giving, changing or removing the page address changes this id and the entries' form, and readers
// that go by ids then take the feed for a new one. Without a page, the hashed name has no date,
// which sets it apart from the entries' names in the same namespace.
void feed_id(const FeedBoard& board, char (&out)[kFeedIdCapacity]) {
    const bool has_page = board.page_address[0] != '\0';
    const char* name = has_page ? board.page_address : board.network_address;
    char uuid[kUuidTextCapacity];
    name_based_uuid(has_page ? kUrlNamespace : kBoardNamespace, name, std::strlen(name), uuid);
    IdText{out} << "urn:uuid:" << uuid;
}

void write_atom_feed(OutputFile& file, const FeedBoard& board, FeedTime written, const NightNews* nights,
                     int night_count) {
    char id[kFeedIdCapacity];
    feed_id(board, id);
    put(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<id>");
    put(file, id);
    put(file, "</id>\n<title>");
    put_escaped(file, board.name, 1);
    put(file, ": ");
    output_write(file, kNewsHeading.data(), kNewsHeading.size());
    put(file, "</title>\n<updated>");
    put_date_time(file, written.date, written.time, written.utc_offset_minutes);
    put(file, "</updated>\n<author><name>");
    // Atom requires an author's name, so an empty board name is replaced by "?" here, while the
    // title simply starts with ": ".
    put_escaped(file, board.name[0] != '\0' ? board.name : "?", 1);
    put(file, "</name></author>\n<generator>Quiven</generator>\n");
    if (board.page_address[0] != '\0') put_link(file, board.page_address, "");
    // Nights beyond kFeedNights are not read, and a count of 0 leaves a feed with its head and no
    // entries.
    for (int i = 0; i < night_count && i < kFeedNights; ++i) {
        put_entry(file, board, nights[i], written.utc_offset_minutes);
    }
    put(file, "</feed>\n");
}

}  // namespace quiven
