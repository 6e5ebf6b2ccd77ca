/*
 * Checks the refusal of clashing output names on settings read as a run reads them. Each row's
 * lines go into a RESOURCE.DAT in a scratch directory, read_settings turns them into settings, and
 * the answer of find_output_clash is compared with the row. A second test checks that the rows of
 * the output table, their indexes and their places in the run agree with one another.
 */
#include "run/output_clash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run/run_outputs.h"
#include "run/settings_file.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using quiven::testing::ScratchDirectory;
using quiven::testing::WorkingDirectory;

// The settings these lines give, read as a run reads them, in a directory of their own.
RunSettings settings_of(const ScratchDirectory& directory, const std::vector<std::string>& lines) {
    {
        // Binary mode keeps the written line ends as they are, where a text stream on Windows
        // would turn CR LF into CR CR LF. The block around the stream closes the file before it is
        // read.
        std::ofstream file(directory.file("RESOURCE.DAT"), std::ios::binary);
        for (const std::string& line : lines) file << line << "\r\n";
    }
    WorkingDirectory inside(directory.path());
    RunSettings settings;
    int error_number = 0;
    const char* message = nullptr;
    // EXPECT, because a failing ASSERT returns without a value, which a function that returns
    // settings cannot do.
    EXPECT_EQ(read_settings(settings, error_number, message), InputOutcome::read);
    EXPECT_EQ(message, nullptr);
    return settings;
}

// One settings file and the answer expected for it; the last two fields are compared only when
// refused is set.
struct ClashCase {
    const char* what;
    std::vector<std::string> lines;
    const char* refused;  // as written; nullptr when the run may go on
    const char* refused_in_capitals;
    const char* over_what;
};

// One row per kind of pair: each must refuse the right file with the other one's words, and
// the pairs that may share a name, or that are not written, must not.
TEST(OutputClash, EveryKindOfPair) {
    // The rows write no file but RESOURCE.DAT, so a name alone is enough for a refusal. Several
    // rows spell one file in two ways: page.htm and PAGE.HTM are the same file, and the later
    // output in the run's settings is refused with its own spelling kept.
    const ClashCase cases[] = {
        {"defaults and both bulletins", {"QuivenText TRUE", "QuivenHtml TRUE"}, nullptr, nullptr, nullptr},
        {"both bulletins as one combined file", {"QuivenText \"quiven.ans\""}, nullptr, nullptr, nullptr},
        {"an output that is off", {"QuivenText \"QUIVEN.HTM\""}, nullptr, nullptr, nullptr},
        {"standings beside a bulletin that is off",
         {"QuivenHtml TRUE", "QuivenStandings TRUE", "QuivenStandText \"QUIVEN.HTM\""},
         nullptr,
         nullptr,
         nullptr},
        {"a bulletin over an input", {"QuivenAnsi \"bbs.cfg\""}, "bbs.cfg", "BBS.CFG", "an input file"},
        {"the page over the settings",
         {"QuivenHtml \"resource.dat\""},
         "resource.dat",
         "RESOURCE.DAT",
         "an input file"},
        {"the page over a bulletin", {"QuivenHtml \"Quiven.Ans\""}, "Quiven.Ans", "QUIVEN.ANS", "a bulletin"},
        {"the history over a bulletin",
         {"QuivenText TRUE", "QuivenHistory \"quiven.txt\""},
         "quiven.txt",
         "QUIVEN.TXT",
         "a bulletin"},
        {"the history over the page",
         {"QuivenHtml TRUE", "QuivenHistory \"QUIVEN.HTM\""},
         "QUIVEN.HTM",
         "QUIVEN.HTM",
         "the web page"},
        {"a bulletin over the history's journal",
         {"QuivenAnsi \"QUIVEN.DB-journal\"", "QuivenHistory TRUE"},
         "QUIVEN.DB-journal",
         "QUIVEN.DB-JOURNAL",
         "the history"},
        {"the page over the history's write-ahead log",
         {"QuivenHtml \"quiven.db-wal\"", "QuivenHistory TRUE"},
         "quiven.db-wal",
         "QUIVEN.DB-WAL",
         "the history"},
        {"a standings bulletin over the history's journal",
         {"QuivenHistory \"league\"", "QuivenStandings TRUE", "QuivenStandAnsi \"LEAGUE-journal\""},
         "LEAGUE-journal",
         "LEAGUE-JOURNAL",
         "the history"},
        {"the JSON document over the page",
         {"QuivenHtml \"page.htm\"", "QuivenJson \"PAGE.HTM\""},
         "PAGE.HTM",
         "PAGE.HTM",
         "the web page"},
        {"the JSON document over the history",
         {"QuivenHistory TRUE", "QuivenJson \"quiven.db\""},
         "quiven.db",
         "QUIVEN.DB",
         "the history"},
        {"the standings over each other",
         {"QuivenText TRUE", "QuivenStandings TRUE", "QuivenStandAnsi \"s.x\"", "QuivenStandText \"S.X\""},
         "S.X",
         "S.X",
         "the other standings bulletin"},
        {"a standings bulletin over the JSON document",
         {"QuivenJson TRUE", "QuivenStandings TRUE", "QuivenStandAnsi \"quiven.json\""},
         "quiven.json",
         "QUIVEN.JSON",
         "the JSON document"},
    };
    for (const ClashCase& c : cases) {
        // Names the row in each failure below, also in those reported inside settings_of.
        SCOPED_TRACE(c.what);
        ScratchDirectory directory;
        const RunSettings settings = settings_of(directory, c.lines);
        WorkingDirectory inside(directory.path());
        // Zeroed, so that the message of the check below prints an empty name when no clash was
        // found.
        OutputClash clash{};
        const bool found = find_output_clash(settings, clash);
        // A wrong answer here ends the whole test, so the rows after it are not tried.
        ASSERT_EQ(found, c.refused != nullptr) << clash.name_as_written;
        if (!found) continue;
        EXPECT_STREQ(clash.name_as_written, c.refused);
        EXPECT_STREQ(clash.name, c.refused_in_capitals);
        EXPECT_STREQ(clash.over_what, c.over_what);
    }
}

// Every output has one place in the run's order, and its row is found by its name.
TEST(OutputTable, EachOutputOncePerPlace) {
    bool placed[kOutputCount] = {};
    for (int i = 0; i < kOutputCount; ++i) {
        // An output's enum value is its row's index in kOutputs.
        EXPECT_EQ(static_cast<int>(kOutputs[i].output), i);
        const OutputRow& row = output_at_place(kOutputs[i].place);
        // Addresses are compared, not contents: if two rows shared a place, the lookup could
        // return only one of them and the other would fail here.
        EXPECT_EQ(&row, &kOutputs[i]);
        placed[kOutputs[i].place] = true;
    }
    // With as many rows as places, a place left empty means that another is taken twice or lies
    // out of range.
    for (int place = 0; place < kOutputCount; ++place) EXPECT_TRUE(placed[place]) << place;
}

}  // namespace
}  // namespace quiven
