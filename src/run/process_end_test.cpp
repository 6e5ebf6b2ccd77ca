/*
 * Checks the text compose_log_line makes from run states filled by hand, so no run, clock reading
 * or output file is involved. A fixed start goes into run->night, then a test fills either
 * progress.written with its count or progress.failure, and log_line_of turns the state into a
 * string to compare. The expected reason for a failed call comes from the system itself, as its
 * words differ by platform.
 */
#include "run/process_end.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/local_date.h"
#include "platform/system_error_text.h"

namespace quiven {
namespace {

// Static storage keeps a buffer with room for kMostWrittenFiles long names off the stack. The next
// call overwrites it, but the string returned is a copy, so the lines of two calls can be held
// together.
std::string log_line_of(const RunState& run) {
    static char line[kLogLineCapacity];
    compose_log_line(run, line, sizeof line);
    return line;
}

// 14 March, so that a month and day swapped show; every field below 10, so that each needs
// its leading zero.
std::unique_ptr<RunState> run_started_on_the_14th_of_march() {
    auto run = std::make_unique<RunState>();
    run->night.date = CalendarDate{2025, 3, 14};
    run->night.time = NightTime{4, 7, 9, 0};
    return run;
}

TEST(LogLineTest, ACompleteRunGivesItsStartAndEveryFileWrittenWithItsSize) {
    const auto run = run_started_on_the_14th_of_march();
    run->progress.written[0] = WrittenBulletin{"BRSCORES.ANS", 81234};
    run->progress.written[1] = WrittenBulletin{"Scores.txt", 40321};
    run->progress.written[2] = WrittenBulletin{"/var/www/Scores.htm", 0};
    run->progress.written_count = 3;
    EXPECT_EQ(log_line_of(*run),
              "2025-03-14 04:07:09 quiven: wrote BRSCORES.ANS (81234 bytes), Scores.txt (40321 bytes), "
              "/var/www/Scores.htm (0 bytes)");
}

// A missing file's error number and the words its system has for it: on Windows a
// GetLastError code, worded by the system (Wine's words differ from Windows' own).
#ifdef _WIN32
constexpr int kNoSuchFile = 2;  // ERROR_FILE_NOT_FOUND
std::string words_for_no_such_file() {
    const std::string words = system_error_text(kNoSuchFile);
    // With position 0, rfind can match at the very start alone: this fails when the text begins
    // with "Windows error", not when those words stand further in.
    EXPECT_EQ(words.rfind("Windows error", 0), std::string::npos) << "Windows has no words for it: " << words;
    return words;
}
#else
constexpr int kNoSuchFile = ENOENT;
std::string words_for_no_such_file() { return std::strerror(ENOENT); }
#endif

TEST(LogLineTest, AStoppedRunGivesTheMessageAsWrittenAndTheSystemsReason) {
    const auto run = run_started_on_the_14th_of_march();
    std::snprintf(run->progress.failure.message, sizeof run->progress.failure.message, "Can't open /TMP/X/SCORES.HTM");
    std::snprintf(run->progress.failure.message_as_written, sizeof run->progress.failure.message_as_written,
                  "Can't open /tmp/x/Scores.htm");
    run->progress.failure.error_number = kNoSuchFile;
    EXPECT_EQ(log_line_of(*run),
              "2025-03-14 04:07:09 quiven: stopped: Can't open /tmp/x/Scores.htm: " + words_for_no_such_file());
    run->progress.failure.error_number = 0;  // a refusal of the settings: no system call failed
    EXPECT_EQ(log_line_of(*run), "2025-03-14 04:07:09 quiven: stopped: Can't open /tmp/x/Scores.htm");
}

TEST(LogLineTest, NamesAreUtf8WhateverBytesRESOURCEDATGaveThem) {
    const auto run = run_started_on_the_14th_of_march();
    run->progress.written[0] = WrittenBulletin{"R\xC3\xA9sum\xC3\xA9.ans", 12};
    // Byte 0x82 is not valid UTF-8 here and comes out as é, its code page 437 character; the
    // escape byte 0x1B comes out as a question mark.
    run->progress.written[1] = WrittenBulletin{"N\x82ME\x1b.TXT", 34};
    run->progress.written_count = 2;
    EXPECT_EQ(log_line_of(*run), "2025-03-14 04:07:09 quiven: wrote Résumé.ans (12 bytes), NéME?.TXT (34 bytes)");
}

TEST(LogLineTest, TheLongestLineFitsWhole) {
    const auto run = run_started_on_the_14th_of_march();
    static char names[kMostWrittenFiles][kFileNameCapacity + 1];
    for (int i = 0; i < kMostWrittenFiles; ++i) {
        // The fill stops one byte short of the array's end; static storage starts as zeros, so
        // that last byte ends the name.
        std::memset(names[i], '\xDB', kFileNameCapacity);  // a full block: three bytes in UTF-8
        run->progress.written[i] = WrittenBulletin{names[i], 18446744073709551615ULL};
    }
    run->progress.written_count = kMostWrittenFiles;
    const std::string line = log_line_of(*run);
    // A line too long is cut at its end, so the last file's size and closing bracket would be the
    // first to go.
    EXPECT_EQ(line.substr(line.size() - std::strlen(" (18446744073709551615 bytes)")), " (18446744073709551615 bytes)");
}

}  // namespace
}  // namespace quiven
