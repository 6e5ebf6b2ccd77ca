/*
 * Checks the DOS name lookup and the reading of input files, on real files in scratch directories
 * and in one test on bytes in memory. The name tests store in each file its own relative path, so
 * the first line read tells which file an open reached. The line tests run one loop over a table
 * of inputs, modes and limits. The last tests cover reading the rest of a file and read failures
 * forced through a fault set for a name; that fault is held outside the InputFile, so the test
 * that sets it clears it at its end.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input_fault.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::ScratchDirectory;
using testing::WorkingDirectory;

// Turns a refusal into a text that can be compared and printed like a path, so the tables need no
// separate success flag.
std::string resolved(const std::string& dos_name) {
    char path[kPathCapacity];
    if (!resolve_dos_path(dos_name.c_str(), path, sizeof path)) return "<does not fit>";
    return path;
}

// Changes only a to z, the same letters the name lookup folds, so the result must still lead to
// the original file.
std::string upper_letters(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

struct NameCase {
    const char* dos_name;
    const char* path;
};

class DosNames : public ::testing::Test {
protected:
    // The three spellings of exact.txt are separate files only where the file system tells letter
    // case apart; the tests that open files leave them out for that reason.
    void SetUp() override {
        for (const char* name : {"data/planet.bre", "BRNODES.DAT", "Exact.TXT", "exact.txt", "EXACT.TXT",
                                 "text/quiven.ans", "x[1]", "Mixed/Inner/file.Dat"}) {
            scratch.write(name, name);
        }
    }
    ScratchDirectory scratch;
};

TEST_F(DosNames, ResolveToTheEntriesAUserMeant) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows finds names in any letter case itself; the path stays as given";
#endif
    WorkingDirectory inside(scratch.path());
    // For "eXACT.txt" there is no exact entry and all three spellings match when folded.
    // "EXACT.TXT" comes first in byte order, because "X" (0x58) sorts before "x" (0x78) and "E"
    // before "e".
    const NameCase cases[] = {
        {"DATA\\PLANET.BRE", "data/planet.bre"},  // "\" separates, each component folds
        {"data/planet.bre", "data/planet.bre"},
        {"brnodes.dat", "BRNODES.DAT"},
        {"Exact.TXT", "Exact.TXT"},  // an exact match wins
        {"exact.txt", "exact.txt"},
        {"eXACT.txt", "EXACT.TXT"},  // otherwise the first in byte order
        {"MIXED\\INNER\\FILE.DAT", "Mixed/Inner/file.Dat"},
        {"X{1}", "X{1}"},                   // only letters fold: "{" is not "["
        {"DATA\\NEW.BRE", "data/NEW.BRE"},  // a new file keeps the name as given
        {"NEWDIR\\New.Txt", "NEWDIR/New.Txt"},
        {"DATA\\\\PLANET.BRE", "data/planet.bre"},
        {"", "."},
    };
    for (const NameCase& c : cases) EXPECT_EQ(resolved(c.dos_name), c.path) << c.dos_name;
}

TEST_F(DosNames, AnAbsoluteNameInCapitalsFindsTheFile) {
    // The scratch directory's own path is put in capitals too, so the lookup has to fold the
    // components above it and not just the last two.
    const std::string name = upper_letters(scratch.path()) + "\\TEXT\\QUIVEN.ANS";
#ifndef _WIN32
    EXPECT_EQ(resolved(name), scratch.file("text/quiven.ans"));
#endif

    InputFile file;
    ASSERT_TRUE(open_input_file(file, name.c_str(), false));
    char line[80];
    ASSERT_TRUE(read_line(file, line, sizeof line));
    EXPECT_STREQ(line, "text/quiven.ans");
    close_input_file(file);
}

// What every system must do with the names in league data, however it finds the entries.
TEST_F(DosNames, OpenReadsTheFileMeantInAnyLetterCaseAndWithEitherSeparator) {
    WorkingDirectory inside(scratch.path());
    const NameCase cases[] = {
        {"DATA\\PLANET.BRE", "data/planet.bre"},
        {"data/PLANET.bre", "data/planet.bre"},
        {"brnodes.dat", "BRNODES.DAT"},
        {"mixed\\INNER/File.dat", "Mixed/Inner/file.Dat"},
    };
    for (const NameCase& c : cases) {
        InputFile file;
        ASSERT_TRUE(open_input_file(file, c.dos_name, false)) << c.dos_name;
        char line[80];
        EXPECT_TRUE(read_line(file, line, sizeof line)) << c.dos_name;
        EXPECT_STREQ(line, c.path) << c.dos_name;
        close_input_file(file);
    }
}

TEST_F(DosNames, OpenRefusesMissingFilesDirectoriesAndNamesThatDoNotFit) {
    WorkingDirectory inside(scratch.path());
    InputFile file;
    EXPECT_FALSE(open_input_file(file, "MISSING.DAT", false));
    EXPECT_TRUE(file.absent);
    EXPECT_EQ(failed_open_outcome(file), InputOutcome::absent);
    EXPECT_FALSE(open_input_file(file, "DATA", false));
    // "DATA" folds to the directory data, which does exist; it counts as absent because it is no
    // regular file.
    EXPECT_TRUE(file.absent);
    EXPECT_EQ(file.descriptor, -1);

    // "data/planet.bre" takes 15 characters and a NUL, twice what fits here.
    char small[8];
    EXPECT_FALSE(resolve_dos_path("DATA\\PLANET.BRE", small, sizeof small));
    // The name alone fills the whole capacity and leaves no room for the terminating NUL.
    const std::string long_name(kPathCapacity, 'a');
    EXPECT_EQ(resolved(long_name), "<does not fit>");
}

// One input and the pieces read_line must cut it into. The limit is also the buffer's size, and
// the texts are std::string so that they can hold NUL bytes.
struct LineCase {
    const char* name;
    std::string bytes;
    bool text_mode;
    int limit;
    std::vector<std::string> lines;
};

class LineReads : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineReads, HaveTheShapeOfFgets) {
    const LineCase& c = GetParam();
    ScratchDirectory scratch;
    scratch.write("LINES.DAT", c.bytes);
    InputFile file;
    ASSERT_TRUE(open_input_file(file, scratch.file("LINES.DAT").c_str(), c.text_mode));
    std::vector<std::string> lines;
    // Exactly limit characters, the most read_line may write with its terminating NUL.
    std::vector<char> buffer(static_cast<std::size_t>(c.limit));
    std::size_t length = 0;
    // The length has to come from read_line: a line may hold NUL bytes, so measuring it up to the
    // first NUL would cut it short.
    while (read_line(file, buffer.data(), c.limit, &length)) {
        EXPECT_EQ(buffer[length], '\0');
        lines.emplace_back(buffer.data(), length);
        // Ends the test if the reads never reach the end of the file; the longest expected list
        // has four pieces.
        ASSERT_LT(lines.size(), 50u);
    }
    // The call that returns false stores a length too, so the last line's length does not linger.
    EXPECT_EQ(length, 0u);
    close_input_file(file);
    EXPECT_EQ(lines, c.lines);
}

using Lines = std::vector<std::string>;

// In PieceEndingBeforeCrLf the limit of 4 leaves room for 3 characters, so "abc" fills the first
// piece and the CR LF left over becomes a piece of its own, "\n". In LoneCarriageReturnsStay the
// first CR of "\r\r\n" is followed by another CR and is kept, while the second joins the LF; the
// CR at the very end has no byte after it and is kept as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReads,
    ::testing::Values(
        LineCase{"TextModeTranslatesCrLf", "ab\r\ncd\r\n", true, 80, Lines{"ab\n", "cd\n"}},
        LineCase{"BinaryModeKeepsBytes", "ab\r\ncd\r\n", false, 80, Lines{"ab\r\n", "cd\r\n"}},
        // The limit counts what the read delivers: "ab\r\n" is three characters.
        LineCase{"LimitCountsTranslatedCharacters", "ab\r\ncd", true, 4, Lines{"ab\n", "cd"}},
        LineCase{"LongLineArrivesInPieces", "abcdefgh\nij\n", false, 4, Lines{"abc", "def", "gh\n", "ij\n"}},
        LineCase{"PieceEndingBeforeCrLf", "abc\r\nd\r\n", true, 4, Lines{"abc", "\n", "d\n"}},
        LineCase{"LoneCarriageReturnsStay", "a\rb\r\r\nc\r", true, 80, Lines{"a\rb\r\n", "c\r"}},
        LineCase{"NulBytesInsideLines", std::string("a\0b\n\0\n", 6), false, 80,
                 Lines{std::string("a\0b\n", 4), std::string("\0\n", 2)}},
        LineCase{"LastLineWithoutLineFeed", "one\ntwo", true, 80, Lines{"one\n", "two"}},
        // The CR ends one chunk read from the system and the LF starts the next.
        LineCase{"CrLfAcrossChunks", std::string(kInputChunkSize - 1, 'a') + "\r\nb", true,
                 static_cast<int>(kInputChunkSize) + 8, Lines{std::string(kInputChunkSize - 1, 'a') + "\n", "b"}},
        LineCase{"EmptyFile", "", true, 80, Lines{}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(RestReads, TakeTheFileAsItWasWhenOpenedUpToTheCapacity) {
    ScratchDirectory scratch;
    scratch.write("PLANET.BRE", "0123456789");
    struct {
        std::size_t capacity;
        const char* read;
    } cases[] = {{64, "0123456789"}, {10, "0123456789"}, {4, "0123"}, {0, ""}};
    // The size is taken at the open, so with a capacity of 64 the read still stops after 10 bytes
    // although the file has 15 by then.
    for (const auto& c : cases) {
        InputFile file;
        ASSERT_TRUE(open_input_file(file, scratch.file("PLANET.BRE").c_str(), false));
        // What is written after the open is not read: a file that keeps growing ends.
        std::ofstream(scratch.file("PLANET.BRE"), std::ios::binary | std::ios::app) << "grown";
        char block[64] = {};
        // Starts at a wrong value, so the capacity of 0 shows that read_rest sets the length even
        // when it copies nothing.
        std::size_t length = 99;
        EXPECT_TRUE(read_rest(file, block, c.capacity, length)) << c.capacity;
        EXPECT_EQ(std::string(block, length), c.read) << c.capacity;
        close_input_file(file);
        // Puts the ten bytes back, or the next open would count the appended ones in its size.
        scratch.write("PLANET.BRE", "0123456789");
    }

    // After a line, the rest goes on from where the line ended.
    InputFile file;
    ASSERT_TRUE(open_input_file(file, scratch.file("PLANET.BRE").c_str(), false));
    // Room for "012" and the NUL. That read already brought all ten bytes into the chunk, so
    // read_rest must hand over the seven left there before it asks the system for more.
    char line[4];
    ASSERT_TRUE(read_line(file, line, sizeof line));
    char block[16] = {};
    std::size_t length = 0;
    EXPECT_TRUE(read_rest(file, block, sizeof block, length));
    EXPECT_EQ(std::string(block, length), "3456789");
    close_input_file(file);
}

// With no descriptor open, reading ends when the bytes at hand run out, which is a plain end of
// file and no failure. Text mode joins CR LF here as it does for a file on disk.
TEST(RestReads, InMemoryReadAsAFileOfThatSize) {
    const unsigned char bytes[] = {'a', 'b', '\r', '\n', 'c'};
    InputFile file;
    open_input_in_memory(file, bytes, sizeof bytes, true);
    char line[8];
    std::size_t length = 0;
    ASSERT_TRUE(read_line(file, line, sizeof line, &length));
    EXPECT_EQ(std::string(line, length), "ab\n");
    char rest[8];
    EXPECT_TRUE(read_rest(file, rest, sizeof rest, length));
    EXPECT_EQ(std::string(rest, length), "c");
    EXPECT_FALSE(read_line(file, line, sizeof line, &length));
    EXPECT_FALSE(file.read_failed);
}

// A failed read is not the end of the file: the reader is told, with the system's reason.
TEST(FailedReads, AreToldApartFromTheEndOfTheFile) {
    ScratchDirectory scratch;
    // Two chunks of lines: the second read of the file fails.
    const std::string first_chunk(kInputChunkSize - 1, 'x');
    scratch.write("BRNODES.DAT", first_chunk + "\nsecond chunk\n");
    WorkingDirectory inside(scratch.path());
    for (const int error_number : {EIO, EAGAIN}) {
        // The fault is looked up by the name the file was opened by, so the same spelling is used
        // here and in the open below.
        set_input_fault_for_tests("BRNODES.DAT", 2, error_number);
        InputFile file;
        ASSERT_TRUE(open_input_file(file, "BRNODES.DAT", false));
        std::string read;
        char line[kInputChunkSize + 8];
        std::size_t length = 0;
        while (read_line(file, line, sizeof line, &length)) read.append(line, length);
        // The first line ends exactly with the first chunk (4095 letters and the LF), so it
        // arrives whole; the next call needs the second read, gets nothing and returns false.
        EXPECT_EQ(read, first_chunk + "\n");
        EXPECT_TRUE(file.read_failed);
        EXPECT_EQ(file.error_number, error_number);
        close_input_file(file);

        // Now the first read fails, so read_rest has no bytes to deliver and reports the failure
        // by its result.
        set_input_fault_for_tests("BRNODES.DAT", 1, error_number);
        ASSERT_TRUE(open_input_file(file, "BRNODES.DAT", false));
        char block[16];
        EXPECT_FALSE(read_rest(file, block, sizeof block, length));
        EXPECT_EQ(length, 0u);
        close_input_file(file);
    }
    // An error number of 0 means no fault to the reading code, so later tests read undisturbed.
    set_input_fault_for_tests("", 0, 0);
}

}  // namespace
}  // namespace quiven
