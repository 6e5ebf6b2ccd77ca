#include "platform/text_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/output_file.h"

namespace quiven {
namespace {

// Appends are whole or not at all: what fits to the last byte goes in, what would pass the
// end leaves the text as it was and sets the flag, which stays set.
TEST(TextSink, AppendsFitToTheLastByteAndAnOverflowLeavesTheTextAsItWas) {
    char bytes[8];
    std::memset(bytes, '#', sizeof bytes);
    TextSink sink = text_sink_over(bytes, 6);
    EXPECT_TRUE(sink_append_literal(sink, "abc"));
    EXPECT_TRUE(sink_append(sink, "", 0));
    EXPECT_FALSE(sink_append_literal(sink, "defg"));
    EXPECT_TRUE(sink.overflowed);
    EXPECT_EQ(sink_text(sink), "abc");
    EXPECT_TRUE(sink_append_literal(sink, "def"));  // exactly the room left
    EXPECT_EQ(sink_text(sink), "abcdef");
    EXPECT_EQ(sink_room(sink), 0u);
    EXPECT_FALSE(sink_append_literal(sink, "g"));
    EXPECT_TRUE(sink.overflowed);
    EXPECT_EQ(std::string(bytes, sizeof bytes), "abcdef##");  // nothing past the capacity
}

TEST(TextSink, ReservedRoomEndsAtTheCapacityAndKeepsOnlyWhatIsCommitted) {
    char bytes[5];
    TextSink sink = text_sink_over(bytes, sizeof bytes);
    char* room = sink_reserve(sink, 5);
    ASSERT_EQ(room, bytes);
    std::memcpy(room, "xy", 2);
    sink_commit(sink, room + 2);  // less than was reserved
    EXPECT_EQ(sink_text(sink), "xy");
    EXPECT_FALSE(sink.overflowed);

    EXPECT_EQ(sink_reserve(sink, 4), nullptr);
    EXPECT_TRUE(sink.overflowed);
    EXPECT_EQ(sink_text(sink), "xy");
    room = sink_reserve(sink, 3);
    ASSERT_EQ(room, bytes + 2);
    std::memcpy(room, "zzz", 3);
    sink_commit(sink, room + 3);
    EXPECT_EQ(sink_text(sink), "xyzzz");
    EXPECT_NE(sink_reserve(sink, 0), nullptr);  // no room is always there
}

// A file made in memory has nowhere to write its buffer: the write or reservation that would
// pass its end sets the sink's flag and fails the file, and what was written before stays.
TEST(TextSink, AFileInMemoryOverflowsInsteadOfWritingOut) {
    const struct {
        const char* name;
        bool by_reserve;
    } cases[] = {{"by reserving room", true}, {"by writing", false}};
    for (const auto& c : cases) {
        auto file = std::make_unique<OutputFile>();
        output_start_in_memory(*file);
        output_write(*file, "head\n", 5);
        const std::string fill(kOutputBufferSize - 7, 'f');
        output_write(*file, fill.data(), fill.size());
        EXPECT_EQ(sink_room(file->text), 1u) << c.name;
        EXPECT_FALSE(file->failed) << c.name;
        if (c.by_reserve) {
            EXPECT_EQ(output_reserve(*file, 2), nullptr) << c.name;
        } else {
            output_write(*file, "\n", 1);  // two bytes in text mode
        }
        EXPECT_TRUE(file->text.overflowed) << c.name;
        EXPECT_TRUE(file->failed) << c.name;
        EXPECT_EQ(file->error_number, 0) << c.name;  // no system call failed
        EXPECT_EQ(output_buffered(*file), "head\r\n" + fill) << c.name;
    }
}

}  // namespace
}  // namespace quiven
