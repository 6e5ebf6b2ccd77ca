/*
 * Checks two pieces of an Atom feed: the UUIDs that identify it, compared in full against fixed
 * text, and the web addresses it accepts. Both are tested by direct calls, without writing a feed.
 */
#include "bulletin/atom_feed.h"

#include <gtest/gtest.h>

namespace quiven {
namespace {

// RFC 4122's own example of a version 5 UUID, and Python's uuid5 for a URL.
TEST(AtomFeed, NameBasedUuids) {
    const unsigned char dns[16] = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                   0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
    char uuid[kUuidTextCapacity];
    // The name goes in with its length: 10 counts the letters of "python.org" without the
    // terminating null.
    name_based_uuid(dns, "python.org", 10, uuid);
    EXPECT_STREQ(uuid, "886313e1-3b8a-5372-9b90-0c9aee199e5d");
    const FeedBoard board{"Harbor", "1:261/7", "https://bbs.example.org/scores.html"};
    char id[kFeedIdCapacity];
    feed_id(board, id);
    EXPECT_STREQ(id, "urn:uuid:9b24d448-e2bf-561a-87d6-9e98a1171196");
}

TEST(AtomFeed, WebAddressesTheFeedTakes) {
    // Taken are http and https addresses, with or without port, path and query. An empty host, a
    // user part, a space, a quote or a byte above 127 is enough to refuse one.
    const struct {
        const char* address;
        bool taken;
    } cases[] = {
        {"https://bbs.example.org/scores.html", true},
        {"http://bbs.example.org:8080/game/?night=1", true},
        {"https://bbs.example.org", true},
        {"ftp://bbs.example.org/", false},
        {"https:///scores.html", false},
        {"https://bbs.example.org/a b", false},
        {"https://bbs.example.org/\"onload=", false},
        {"https://user@bbs.example.org/", false},
        {"https://bbs.example.org/<x>", false},
        {"https://bbs.example.org/caf\xC3\xA9", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_feed_web_address(c.address), c.taken) << c.address;
}

}  // namespace
}  // namespace quiven
