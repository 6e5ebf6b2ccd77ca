// The night's news as an Atom feed (RFC 4287), one entry a night, for callers who follow the
// league in a feed reader.
#pragma once

#include <cstddef>

#include "history/league_news.h"
#include "platform/output_file.h"

namespace quiven {

constexpr int kFeedNights = 30;

// A web address the feed can link to: "http://" or "https://", a host, and printable ASCII
// with nothing an attribute or a tag URI would have to escape. Empty is no address.
bool is_feed_web_address(const char* address);

// The board the feed is of, UTF-8 as the feed writes it: its name, its network address (the
// ids are made from it) and the page's web address ("" when the sysop gave none).
struct FeedBoard {
    const char* name;
    const char* network_address;
    const char* page_address;
};

// When the feed was written: the run's local time and its offset from UTC in minutes.
struct FeedTime {
    CalendarDate date;
    SnapshotTime time;
    int utc_offset_minutes;
};

// An id that stays the same every night for the same board and night: with the page's web
// address "tag:HOST,YYYY-MM-DD:PATH#news", otherwise "urn:uuid:" and a name-based UUID
// (version 5) of the board's address and the date. The feed's own id is the UUID of the page's
// address, or of the board's.
constexpr std::size_t kFeedIdCapacity = 256;
void feed_entry_id(const FeedBoard& board, CalendarDate night, char (&out)[kFeedIdCapacity]);
void feed_id(const FeedBoard& board, char (&out)[kFeedIdCapacity]);

// The UUID (version 5, RFC 4122) of name in the namespace, as "xxxxxxxx-xxxx-5xxx-...".
constexpr std::size_t kUuidTextCapacity = 37;
void name_based_uuid(const unsigned char (&name_space)[16], const char* name, std::size_t length,
                     char (&out)[kUuidTextCapacity]);

// The whole feed into file (created, not closed): nights newest first, at most kFeedNights.
void write_atom_feed(OutputFile& file, const FeedBoard& board, FeedTime written, const NightNews* nights,
                     int night_count);

}  // namespace quiven
