#include "bulletin/formatted_output.h"

#include <gtest/gtest.h>

#include "bulletin/bulletin_test_support.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace quiven {
namespace {

// One use of format, compiled at run time by the code the build runs on the program's own
// formats, and written by the writer that fills a bulletin file's reserved room: it must write
// nothing beyond the room it asks for.
template <typename... Arguments>
std::string formatted(const char* format, const Arguments&... arguments) {
    using namespace format_writing;
    const CompiledFormat compiled = compile_format(format);
    const Argument packed[sizeof...(Arguments) + 1] = {format_argument(arguments)..., Argument{}};
    constexpr std::size_t kBeyond = 64;
    static char room[1 << 16];
    const std::size_t longest = longest_use(compiled, packed, sizeof...(Arguments));
    if (longest + kBeyond > sizeof room) {
        ADD_FAILURE() << format << " needs " << longest << " bytes";
        return "";
    }
    std::memset(room, '#', longest + kBeyond);
    const char* end = write_format(room, compiled, packed, sizeof...(Arguments));
    EXPECT_LE(end, room + longest) << format;
    EXPECT_EQ(std::string(room + longest, kBeyond), std::string(kBeyond, '#')) << format;
    return std::string(room, static_cast<std::size_t>(end - room));
}

template <typename... Arguments>
std::string printed(const char* format, const Arguments&... arguments) {
    char buffer[512];
    const int length = std::snprintf(buffer, sizeof buffer, format, arguments...);
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Bytes as printf writes them, with text-mode line ends.
std::string in_text_mode(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// What printf writes, as a bulletin file takes it.
template <typename... Arguments>
std::string as_printed(const char* format, const Arguments&... arguments) {
    return in_text_mode(printed(format, arguments...));
}

// The first line where two long outputs part, or "" when they are equal.
std::string first_difference(const std::string& written, const std::string& expected) {
    std::size_t at = 0;
    while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
    if (at == written.size() && at == expected.size()) return "";
    const std::size_t line = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
    return "from byte " + std::to_string(at - line) + " of a line: written '" + written.substr(at, 40) +
           "' expected '" + expected.substr(at, 40) + "'";
}

TEST(FormattedOutput, IntegersAsPrintfWritesThem) {
    const int values[] = {0, 1, -1, 7, 9, 10, 42, 99, 100, -99, 255, 999, 1000, 12345, -12345, INT_MAX, INT_MIN};
    for (const char* format : {"%d", "%02d", "%3d", "<%3d>  ", "^ANS%d\n", "%-5d|", "%+d", "% d", "%+05d", "%- 6d|"}) {
        for (int value : values)
            EXPECT_EQ(formatted(format, value), as_printed(format, value)) << format << " " << value;
    }
    EXPECT_EQ(formatted("%02d", std::uint8_t{4}), "04");
    EXPECT_EQ(formatted("%d", std::int16_t{-7}), "-7");
    EXPECT_EQ(formatted("%d", std::uint32_t{4294967295u}), "4294967295");
}

TEST(FormattedOutput, TextsAsPrintfWritesThem) {
    const char* texts[] = {"",
                           "a",
                           "Harbor Lights",
                           "1:23/45",
                           "exactly fourteen",
                           "A name of thirty characters xx",
                           "A name that is longer than thirty-one characters"};
    for (const char* format : {"%s", "%-31s", "%7s", "%8s", "%9s", "%-14.14s", "%0.30s", "%-32s", "[%s]"}) {
        for (const char* text : texts)
            EXPECT_EQ(formatted(format, text), as_printed(format, text)) << format << " '" << text << "'";
    }
    // A counted text needs no terminator, and precision stops the reading.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(formatted("%-6s|", std::string_view(unterminated, 3)), "abc   |");
    EXPECT_EQ(formatted("%.2s|", std::string_view(unterminated, 4)), "ab|");
    EXPECT_EQ(formatted("%c%c%5c", '%', 'A', 'y'), as_printed("%c%c%5c", '%', 'A', 'y'));
}

TEST(FormattedOutput, SharesAndCountsMatchPrintfOnManyValues) {
    std::mt19937 random(1994);
    auto check = [](double value) {
        for (const char* format : {"%5.1f", "%2.0f", " %5.1f%%", "%.1f", "%.0f", "%8.3f", "%-7.2f|", "%07.1f"}) {
            ASSERT_EQ(formatted(format, value), as_printed(format, value)) << format << " " << value;
        }
    };
    // Shares as the report computes them: divide, multiply by 100, keep single precision.
    std::uniform_int_distribution<std::uint32_t> figure(0, 4294967295u);
    for (int i = 0; i < 50000; ++i) {
        const std::uint32_t part = figure(random) >> (i % 32);
        const double total = static_cast<double>(part) + static_cast<double>(figure(random) >> (i % 29));
        if (total <= 0) continue;
        check(static_cast<float>(part / total * 100));
    }
    // Small-count shares, the averages' shares and the player counts.
    for (int total = 1; total <= 600; ++total) {
        for (int part = 0; part <= total && part <= 60; ++part)
            check(static_cast<float>(static_cast<double>(part) / total * 100));
        check(100.0 / total);
        check(static_cast<double>(total));
    }
    // Halfway cases in binary, where rounding goes to the even digit.
    for (int n = -400; n <= 400; ++n) {
        check(n / 4.0);
        check(n / 8.0);
        check(n / 16.0);
        check(n / 20.0);
    }
    check(0.05);
    check(0.15);
    check(-0.04);
    check(-0.0);
    check(99.95);
    check(99.95f);
    // Arbitrary doubles over a wide range, including those left to the C library.
    std::uniform_real_distribution<double> exponent(-12, 20);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        check(value);
    }
    check(1e300);
    check(HUGE_VAL);
    check(-HUGE_VAL);
}

TEST(FormattedOutput, PercentSigns) {
    EXPECT_EQ(formatted("%5.1f%", 60.0f), " 60.0%");  // a "%" that ends the format is literal
    EXPECT_EQ(formatted("\x1b[0;35m%"), "\x1b[0;35m%");
    EXPECT_EQ(formatted("100%%"), "100%");
    EXPECT_EQ(formatted("no directives"), "no directives");
}

TEST(FormattedOutput, ArgumentOfTheWrongKindOrMissingShowsTheDirective) {
    EXPECT_EQ(formatted("[%d]", "text"), "[%d]");
    EXPECT_EQ(formatted("[%s]", 12), "[%s]");
    EXPECT_EQ(formatted("[%5.1f] [%3d]", 1, 2), "[%5.1f] [  2]");  // the mismatch uses up its argument
    EXPECT_EQ(formatted("[%3d] [%3d]", 1), "[  1] [%3d]");
    EXPECT_EQ(formatted("[%c%d]", 65, 'A'), "[%c%d]");  // a character is not an integer, nor the reverse
}

// The file's writer reserves room for each use and keeps what the field writers wrote into it.
TEST(FormattedOutput, FileFormMatchesTheEmittersWithTextModeLineEnds) {
    testing::CapturedFile capture;
    std::string expected;
    const auto both = [&](const char* format, auto... arguments) {
        const CompiledFormat compiled = compile_format(format);
        format_to(*capture.file, compiled, arguments...);
        format_to(*capture.file, compiled, arguments...);  // each use starts where the last one ended
        const std::string once = formatted(format, arguments...);
        expected += once + once;
    };
    both("^ANS%d\n", 7);
    both("| <%c> %-31s%7s %5.1f%", 'A', "Red Dawn", "120", 60.0f);
    both("%s[ %s, %s ]%s[", std::string_view("-----", 3), "Riverton", "OH", std::string_view("----", 4));
    both(" %02d/%02d/%02d ]-+\n", 10, 14, 94);
    both("100%% and a trailing %");
    both("[%d] [%3d]\n", "wrong kind", 5);
    both("%s\n", "a name\nwith a line end");
    both("%c|%3c|%-3c|\n", '\n', 'x', '\n');
    EXPECT_EQ(capture.bytes(), expected);
    EXPECT_EQ(formatted("%c|%3c|%-3c|\n", '\n', 'x', '\n'), as_printed("%c|%3c|%-3c|\n", '\n', 'x', '\n'));
}

// The bulletin file takes compiled formats through its own writer: it must match printf, with
// every "\n" as "\r\n", for the report's shapes and their odd cases.
TEST(FormattedOutput, CompiledFormatsInTheFileMatchPrintf) {
    static constexpr CompiledFormat kShare = compile_format(" %5.1f%");
    static constexpr CompiledFormat kCount = compile_format("| %2.0f  <-- Players\n");
    static constexpr CompiledFormat kTexts = compile_format("[%-31s|%7s|%-14.14s|%0.30s]\n");
    static constexpr CompiledFormat kNumbers = compile_format("%02d/%3d/%-5d/%05d/%d\n");
    static constexpr CompiledFormat kWide = compile_format("%9.3f|%-8.1f|%07.2f|%.0f\n");
    testing::CapturedFile capture;
    std::string expected;
    std::mt19937 random(1994);
    std::uniform_int_distribution<std::uint32_t> figure(0, 4294967295u);
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t part = figure(random) >> (i % 32);
        const double total = static_cast<double>(part) + static_cast<double>(figure(random) >> (i % 29));
        const float share = total > 0 ? static_cast<float>(part / total * 100) : 0.0f;
        format_to(*capture.file, kShare, share);
        expected += printed(" %5.1f%%", share);
        const double value = (i % 2 ? -1 : 1) * std::pow(10.0, (i % 3000) / 100.0 - 12);
        format_to(*capture.file, kWide, value, value, value, value);
        expected += printed("%9.3f|%-8.1f|%07.2f|%.0f\n", value, value, value, value);
    }
    for (int players = 1; players <= 25; ++players) {
        format_to(*capture.file, kCount, static_cast<double>(players));
        expected += printed("| %2.0f  <-- Players\n", static_cast<double>(players));
    }
    const double odd_values[] = {0.05, 0.15, 0.25, 99.95, -0.0, -0.04, 1e-300, 5e-324, 1e300, 0x1p63, 0x1p64, HUGE_VAL};
    static constexpr CompiledFormat kOneWide = compile_format("%9.3f\n");
    static constexpr CompiledFormat kOneRounded = compile_format("%.0f\n");
    for (double value : odd_values) {  // one field a line: 1e300 takes 300 digits
        format_to(*capture.file, kOneWide, value);
        format_to(*capture.file, kOneRounded, value);
        expected += printed("%9.3f\n", value) + printed("%.0f\n", value);
    }
    const char* const texts[] = {"",
                                 "Red Dawn",
                                 "1,234,567",
                                 "exactly fourteen",
                                 "A name of thirty characters xx",
                                 "A name that is longer than thirty-one characters"};
    for (const char* text : texts) {
        const std::string_view view(text);
        format_to(*capture.file, kTexts, view, LineFreeText{view}, view, LineFreeText{view});
        expected += printed("[%-31s|%7s|%-14.14s|%0.30s]\n", text, text, text, text);
    }
    for (long long value : {0LL, 7LL, -7LL, 99LL, 100LL, 12345LL, -12345LL, 9223372036854775807LL}) {
        format_to(*capture.file, kNumbers, value, value, value, value, value);
        expected += printed("%02lld/%3lld/%-5lld/%05lld/%lld\n", value, value, value, value, value);
    }
    EXPECT_EQ(first_difference(capture.bytes(), in_text_mode(expected)), "");
}

TEST(FormattedOutput, TextsKeepTheirBytesWhateverTheirLength) {
    static constexpr CompiledFormat kName = compile_format("<%-12s>");
    // A name may hold any byte; a line end in it becomes "\r\n" like every other.
    const std::string odd_name = std::string("a\nb%d\0c", 7) + "\n";
    std::string long_text;
    while (long_text.size() < kOutputBufferSize / 4) long_text += "line of a long text\n";
    testing::CapturedFile capture;
    format_to(*capture.file, kName, std::string_view(odd_name));
    format_to(*capture.file, kName, std::string_view(long_text));
    format_to(*capture.file, kName, LineFreeText{"12,345"});
    std::string expected =
        "<" + odd_name + std::string(12 - odd_name.size(), ' ') + ">" + "<" + long_text + ">" + "<12,345      >";
    EXPECT_EQ(first_difference(capture.bytes(), in_text_mode(expected)), "");
}

// A use that could take more than the whole buffer cannot be put down: the file fails instead
// of going on without it.
TEST(FormattedOutput, AUseLongerThanTheBufferFailsTheFile) {
    static constexpr CompiledFormat kName = compile_format("<%s>");
    const std::string long_text(kOutputBufferSize / 2 + 1, 'x');  // each byte may take two
    auto file = std::make_unique<OutputFile>();
    output_start_in_memory(*file);
    format_to(*file, kName, LineFreeText{"fits"});
    EXPECT_FALSE(file->failed);
    format_to(*file, kName, std::string_view(long_text));
    EXPECT_TRUE(file->failed);
    EXPECT_EQ(output_buffered(*file), "<fits>");
}

// One use of format written where the file's buffer has exactly the room the use asks for, at
// its very end: what it writes must end within the buffer, and be what printf writes.
template <typename... Arguments>
void expect_use_fits_its_room(const char* format, const std::string& expected, const Arguments&... arguments) {
    using namespace format_writing;
    SCOPED_TRACE(format);
    const CompiledFormat compiled = compile_format(format);
    const Argument packed[sizeof...(Arguments) + 1] = {format_argument(arguments)..., Argument{}};
    const std::size_t room = longest_use(compiled, packed, sizeof...(Arguments));
    ASSERT_LE(room, kOutputBufferSize);
    // On the heap, so that the sanitizers see a byte written past the buffer.
    auto file = std::make_unique<OutputFile>();
    output_start_in_memory(*file);
    const std::string filler(kOutputBufferSize - room, 'x');
    output_write(*file, filler.data(), filler.size());
    ASSERT_EQ(sink_room(file->text), room);
    format_to(*file, compiled, arguments...);
    EXPECT_FALSE(file->failed);
    EXPECT_FALSE(file->text.overflowed);
    ASSERT_LE(file->text.length, kOutputBufferSize);
    EXPECT_EQ(std::string(output_buffered(*file).substr(filler.size())), expected);
}

// The room a use asks for is all it may write, whatever its pieces: formats of line ends and
// literals alone ask for exactly what they write, so a line end counted as one byte instead of
// two would write past the buffer.
TEST(FormattedOutput, EveryKindOfPieceWritesWithinTheRoomItAsksFor) {
    expect_use_fits_its_room("\n", "\r\n");
    expect_use_fits_its_room("^END\n\n", "^END\r\n\r\n");
    expect_use_fits_its_room("\n%%\n", "\r\n%\r\n");
    // A text of line ends only: each takes two bytes.
    expect_use_fits_its_room("%s", in_text_mode(std::string(12, '\n')), std::string_view(std::string(12, '\n')));
    expect_use_fits_its_room("%-40s|\n", as_printed("%-40s|\n", ""), "");
    expect_use_fits_its_room("%.3s%c", "abcz", "abcdef", 'z');
    expect_use_fits_its_room("%'+.2f\n", "-1,234,567.50\r\n", -1234567.5);
    expect_use_fits_its_room("%021d %'d", "-09223372036854775808 9,223,372,036,854,775,807", LLONG_MIN, LLONG_MAX);
    // A field without its argument is written as its directive.
    expect_use_fits_its_room("%5d%s\n", "%5d%s\r\n");
}

TEST(FormattedOutput, LeagueTextsShowControlBytesAsQuestionMarks) {
    const auto shown = testing::questioned;
    std::string every_byte;
    for (int value = 0; value < 256; ++value) every_byte += static_cast<char>(value);
    // Every length up to a few words, every byte value at every place in a word.
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t start = 0; start < 256; start += length + 1) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) text += every_byte[(start + i * 7) % 256];
            texts.push_back(text);
        }
    }
    texts.push_back(every_byte);
    // 0xFF just before "~" in one machine word: the top byte of 0x7F plus one must not reach
    // its neighbour.
    const std::string high_before_tilde = "ab\xFF~cdef";
    texts.push_back(high_before_tilde);

    static constexpr CompiledFormat kCells = compile_format("<%-12s|%.5s|%s>\n");
    testing::CapturedFile capture;
    std::string expected;
    for (const std::string& text : texts) {
        const LeagueText league{text};
        format_to(*capture.file, kCells, league, league, league);
        const std::string cell = shown(text);
        expected += "<" + cell + std::string(cell.size() < 12 ? 12 - cell.size() : 0, ' ') + "|" + cell.substr(0, 5) +
                    "|" + cell + ">\r\n";
    }
    std::string long_text;
    while (long_text.size() < kOutputBufferSize / 4) long_text += every_byte;
    format_to(*capture.file, kCells, LeagueText{""}, LeagueText{""}, LeagueText{long_text});
    expected += "<            ||" + shown(long_text) + ">\r\n";
    EXPECT_EQ(first_difference(capture.bytes(), expected), "");

    EXPECT_EQ(formatted("%s", LeagueText{high_before_tilde}), high_before_tilde);

    // Wide padding around league texts.
    EXPECT_EQ(formatted("%s%d%d%d%d%d%-300s|", LeagueText{every_byte}, 1, 2, 3, 4, 5, LeagueText{"\x1b!"}),
              shown(every_byte) + "12345" + "?!" + std::string(298, ' ') + "|");
}

TEST(FormattedOutput, CompiledFormatSplitsTheFormatAtLineEndsAndFields) {
    constexpr CompiledFormat format = compile_format("100%% of %-5s\n and %");
    static_assert(format.piece_count == 4);
    EXPECT_EQ(format.pieces[0].literal, "100%");
    EXPECT_FALSE(format.pieces[0].has_field || format.pieces[0].line_end);
    EXPECT_EQ(format.pieces[1].literal, " of ");
    EXPECT_TRUE(format.pieces[1].has_field);
    EXPECT_EQ(format.pieces[1].field.as_written, "%-5s");
    EXPECT_TRUE(format.pieces[1].field.left_align);
    EXPECT_EQ(format.pieces[1].field.width, 5);
    EXPECT_EQ(format.pieces[2].literal, "");
    EXPECT_TRUE(format.pieces[2].line_end);
    EXPECT_EQ(format.pieces[3].literal, " and %");
    EXPECT_EQ(formatted("100%% of %-5s\n and %", "all"), "100% of all  \r\n and %");
}

// What compile_format refuses stops the build for the program's formats; here, at run time, it throws.
TEST(FormattedOutput, FormatsTheWritersCannotTakeAreRefused) {
    const std::string most(kMostFormatPieces, 'x');
    std::string fields;
    for (int i = 0; i < kMostFormatPieces; ++i) fields += "%d";
    for (const std::string& format : {std::string("%q"), std::string("%.3d"), std::string("%5.2c"),
                                      std::string("%.10f"), fields + "!", "one\ntwo\n" + fields}) {
        EXPECT_THROW(compile_format(format.c_str()), const char*) << format;
    }
    EXPECT_EQ(compile_format(fields.c_str()).piece_count, kMostFormatPieces);
    EXPECT_EQ(formatted("%.9f", 0.1), "0.100000000");
}

// Figures with a comma between groups of three digits, and what printf writes around them.
const struct {
    std::uint32_t value;
    const char* grouped;
} kGroupedFigures[] = {
    {0, "0"},
    {7, "7"},
    {999, "999"},
    {1000, "1,000"},
    {12345, "12,345"},
    {100000, "100,000"},
    {999999, "999,999"},
    {1000000, "1,000,000"},
    {1001001, "1,001,001"},
    {1234567, "1,234,567"},
    {9999999, "9,999,999"},
    {4294967295u, "4,294,967,295"},
};

TEST(GroupThousands, TheFlagGroupsFiguresInEveryShape) {
    for (const auto& c : kGroupedFigures) {
        static constexpr CompiledFormat kGrouped = compile_format("%'d|%'7d|%'-9d|");
        testing::CapturedFile capture;
        format_to(*capture.file, kGrouped, c.value, c.value, c.value);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%s|%7s|%-9s|", c.grouped, c.grouped, c.grouped);
        EXPECT_EQ(capture.bytes(), expected) << c.value;
        EXPECT_EQ(formatted("%'.1f", c.value + 0.25), std::string(c.grouped) + ".2") << c.value;
    }
    // Signs and fractions: only the whole part is grouped.
    static constexpr CompiledFormat kSigned = compile_format("%'d %'+d %'.1f %'08d %'14.2f");
    testing::CapturedFile capture;
    format_to(*capture.file, kSigned, -1234567, 1234, 1234567.25, 1234, -9876543.125);
    EXPECT_EQ(capture.bytes(), "-1,234,567 +1,234 1,234,567.2 0001,234  -9,876,543.12");
}

TEST(GroupThousands, TwoFiguresInOneOutputCallPrintEach) {
    static constexpr CompiledFormat kTwo = compile_format("%'7d|%'13d\n");
    testing::CapturedFile capture;
    format_to(*capture.file, kTwo, 12345u, 4294967295u);
    EXPECT_EQ(capture.bytes(), " 12,345|4,294,967,295\r\n");
}

TEST(GroupThousands, FiguresBeyondTheExactArithmeticAreGroupedToo) {
    static constexpr CompiledFormat kHuge = compile_format("%'.0f|%'30.1f|%'f");
    testing::CapturedFile capture;
    format_to(*capture.file, kHuge, 1e20, -123456789012345678901234.0, 1e15);
    EXPECT_EQ(capture.bytes(),
              "100,000,000,000,000,000,000|-123,456,789,012,345,685,803,008.0|1,000,000,000,000,000.000000");
    EXPECT_EQ(formatted("%'010.1f|%'-8.0f|%'f", HUGE_VAL, -HUGE_VAL, 1e300).substr(0, 26),
              "       inf|-inf    |1,000,");
}

}  // namespace
}  // namespace quiven
