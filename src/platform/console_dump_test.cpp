/*
 * Fills a console, renders it as text and compares the bytes with the expected lines. The cells
 * are set directly where only the rendering matters, and through the console's own functions where
 * the unlit flag has to be set and cleared. One test also sends the dump through a temporary
 * stream and expects the same text.
 */
#include "platform/console_dump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quiven {
namespace {

// Sets glyphs at absolute positions from 1 without using the cursor, so nothing wraps or scrolls
// and any byte can be placed; the text must fit in its row.
void put_text(Console& console, int column, int row, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        console.cells[row - 1][column - 1 + static_cast<int>(i)].glyph = static_cast<unsigned char>(bytes[i]);
    }
}

TEST(ConsoleDump, OneUtf8LinePerRowWithTrailingBlanksRemoved) {
    Console console;
    console_reset(console);
    put_text(console, 1, 1, "Hi");
    // The explicit length keeps the NUL, which would otherwise end the string. Between letters it
    // comes out as a space.
    put_text(console, 1, 2, std::string("a\0b", 3));
    put_text(console, 10, 2, std::string("\0", 1));  // a trailing NUL is a trailing blank
    put_text(console, 3, 3, "\xDA\xC4\xBF\x01");
    put_text(console, 5, 4, "\xFF");  // no-break space is not trimmed
    put_text(console, 1, 25, std::string(80, 'x'));

    std::string expected = "Hi\na b\n  ┌─┐☺\n    \u00A0\n";
    // Blank rows lose all their spaces but keep their newline, so the dump still has 25 lines.
    for (int row = 5; row <= 24; ++row) expected += "\n";
    expected += std::string(80, 'x') + "\n";

    static char dump[kConsoleDumpCapacity];
    EXPECT_EQ(std::string(dump, render_console_dump(console, dump)), expected);

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    write_console_dump(console, stream);
    // Going from writing to reading on one stream needs a repositioning in between, and reading
    // must start at the first byte.
    std::rewind(stream);
    std::string written;
    for (int c; (c = std::fgetc(stream)) != EOF;) written += static_cast<char>(c);
    std::fclose(stream);
    EXPECT_EQ(written, expected);
}

TEST(ConsoleDump, AFullScreenOfWideGlyphsFits) {
    Console console;
    console_reset(console);
    for (auto& row : console.cells)
        for (auto& cell : row) cell.glyph = 0xB1;
    static char dump[kConsoleDumpCapacity];
    // 0xB1 takes three bytes in UTF-8, so 25 * (80 * 3 + 1) = 6025 bytes fill the buffer to its
    // last byte, with no terminating NUL.
    EXPECT_EQ(render_console_dump(console, dump), kConsoleDumpCapacity);
}

TEST(ConsoleDumpTest, AFlaggedMarkIsHollowUntilItIsWrittenAgain) {
    Console console;
    console_reset(console);
    const char mark = static_cast<char>(254);
    for (int column = 1; column <= 3; ++column) {
        console_move_cursor(console, column, 1);
        console_write(console, &mark, 1);
        console_flag_unlit_mark(console, column, 1);
    }
    console_move_cursor(console, 2, 1);
    // The write replaces the whole cell, which puts the flag back to false.
    console_write(console, &mark, 1);         // lit: written again
    console_flag_unlit_mark(console, 81, 1);  // off the screen: ignored
    static char dump[kConsoleDumpCapacity];
    const std::string text(dump, render_console_dump(console, dump));
    EXPECT_EQ(text.substr(0, text.find('\n')), "□■□");
}

}  // namespace
}  // namespace quiven
