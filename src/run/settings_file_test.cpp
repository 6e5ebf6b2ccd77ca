/*
 * Checks how the lines of a settings file become RunSettings, which message stops a load, and
 * which loaded settings are refused. Most tests write bytes to a scratch RESOURCE.DAT, load them
 * through load_from and compare the result with defaults changed by hand. The parameterized suites
 * pair such bytes, or a direct change of the settings, with the expected outcome. ReadSettingsTest
 * goes through read_settings instead, and so needs the scratch directory as its working directory.
 * Many inputs are measured against the 80-character piece in which load_settings reads a line, so
 * their lengths must stay exact.
 */
#include "run/settings_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "testing/league_fixture.h"
#include "testing/scratch_directory.h"
#include "testing/screen_text.h"

namespace quiven {
namespace {

// The loader's own constants sit in an unnamed namespace and cannot be reached from here. The text
// is spelled out again, so a change of wording there has to be made here too.
const char kBothOff[] = "You disabled ANSI and TEXT output...  You must enable one!";
const char kRealNameOnOneFile[] = "You can't use QuivenRealName for ANSI & TEXT with a BULLETIN!";

// The settings the bytes give; the message that stops the run, if any, goes to *stop.
RunSettings load_from(const std::string& bytes, const char** stop = nullptr) {
    // The directory must outlive the open file, which is closed before the function returns.
    testing::ScratchDirectory scratch;
    scratch.write("RESOURCE.DAT", bytes);
    InputFile file;
    // ASSERT_TRUE would return without a value, which a function returning settings cannot do, so
    // a failed open is only recorded here.
    EXPECT_TRUE(open_input_file(file, scratch.file("RESOURCE.DAT").c_str(), false));
    RunSettings settings;
    // This calls the loader alone: defaults_used stays false even for an empty file, and
    // settings_refusal has no say. Contradictory settings therefore come back like others.
    const char* message = load_settings(file, settings);
    // The messages are string literals, so the pointer stays good after the file is closed and the
    // settings are returned.
    if (stop) *stop = message;
    close_input_file(file);
    return settings;
}

// Compares field by field and takes the names in capitals. The wanted settings are built with
// set_name on those names alone, so their as-written spellings stay at the defaults and a
// comparison of the whole structure would fail. The spellings have their own tests under
// SettingsFileNames.
void expect_same(const RunSettings& got, const RunSettings& want) {
    EXPECT_EQ(got.ansi_output(), want.ansi_output());
    EXPECT_EQ(got.text_output(), want.text_output());
    EXPECT_EQ(got.bulletin_format, want.bulletin_format);
    EXPECT_EQ(got.include_index, want.include_index);
    EXPECT_EQ(got.real_name_markers, want.real_name_markers);
    EXPECT_EQ(got.score_column, want.score_column);
    EXPECT_EQ(got.defaults_used, want.defaults_used);
    EXPECT_EQ(got.html_output(), want.html_output());
    EXPECT_EQ(got.utf8_bulletins, want.utf8_bulletins);
    EXPECT_STREQ(got.html_file_name(), want.html_file_name());
    EXPECT_EQ(got.history_output(), want.history_output());
    EXPECT_STREQ(got.history_file_name(), want.history_file_name());
    EXPECT_EQ(got.standings_output(), want.standings_output());
    EXPECT_STREQ(got.standings_ansi_file_name(), want.standings_ansi_file_name());
    EXPECT_STREQ(got.standings_text_file_name(), want.standings_text_file_name());
    EXPECT_STREQ(got.ansi_file_name(), want.ansi_file_name());
    EXPECT_STREQ(got.text_file_name(), want.text_file_name());
    EXPECT_STREQ(got.last_column_heading, want.last_column_heading);
}

// Puts a name into a settings field as the loader would leave it, terminator included. The caller
// passes it in capitals where it stands for a loaded name, since nothing is converted here.
void set_name(char (&field)[kFileNameCapacity + 1], const std::string& name) {
    // A longer name leaves the function before the copy, so the field of 81 bytes is not overrun.
    // The caller goes on after that, with the test already marked as failed.
    ASSERT_LE(name.size(), static_cast<std::size_t>(kFileNameCapacity));
    std::memcpy(field, name.c_str(), name.size() + 1);
}

// One input and its effect. The file is a std::string so that it can hold a NUL byte, and the
// change starts from default settings, so whatever it leaves alone is expected to keep its
// default.
struct SettingsCase {
    const char* title;
    std::string file;
    std::function<void(RunSettings&)> change;  // what the file changes in the defaults
};

// GoogleTest finds this by the argument's type and prints the title for a failing case; without it
// the parameter would appear as raw bytes. It has to stay in the namespace of SettingsCase to be
// found.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.title; }

class SettingsLinesTest : public ::testing::TestWithParam<SettingsCase> {};

// Compares the whole outcome, not just the key under test, so a line that also sets a neighbouring
// key fails its case.
TEST_P(SettingsLinesTest, ChangeExactlyWhatTheyName) {
    const SettingsCase& c = GetParam();
    RunSettings want;
    c.change(want);
    // Starts as a text that is not null, so the check below passes only if load_from stored the
    // loader's nullptr. The message is streamed only on a failure, when it is not null.
    const char* stop = "not loaded";
    expect_same(load_from(c.file, &stop), want);
    EXPECT_EQ(stop, nullptr) << stop;
}

// With 76 characters in front, QuivenANSI is split after its fourth letter: the first piece ends
// in Quiv and the second begins with enANSI, so neither holds the key.
const std::string kPad76(76, '-');
// Fills the first piece exactly, so what follows begins the second piece at its first character.
// Dashes are neither letters nor quotes and set nothing themselves.
const std::string kPad80(80, '-');
// Names that fill a line up to its 80th character after the key and the opening quote.
const std::string kName67(67, 'n');  // after "QuivenText \"": the 79th character
// QuivenText, a space and the quote make 12 characters, and 12 + 68 = 80. QuivenAnsi and
// QuivenHtml are as long as QuivenText, so the same name fills their lines too.
const std::string kName68(68, 'n');  // the 80th

INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsLinesTest,
    ::testing::Values(
        SettingsCase{"empty file", "", [](RunSettings&) {}},
        SettingsCase{"comment lines without keys", "; Set TRUE or FALSE, or a \"NAME\".\r\n\r\nQuiven settings\r\n",
                     [](RunSettings&) {}},
        SettingsCase{"key and word in lower case", "quivenansi = false\r\nQuivenText true\r\n",
                     [](RunSettings& s) {
                         // The search runs on a copy of the line in capitals and looks for the key
                         // and the word anywhere in it, so letter case and the equals sign between
                         // them make no difference.
                         s.ansi_output() = false;
                         s.text_output() = true;
                     }},
        SettingsCase{"FALSE wins over TRUE", "QUIVENANSI TRUE or FALSE\r\n",
                     [](RunSettings& s) { s.ansi_output() = false; }},
        SettingsCase{"a quoted name is stored in capitals and turns the output on",
                     "QuivenANSI FALSE\r\nQuivenANSI \"c:\\bbs\\sc\x81res.ans\" ; scores\r\n",
                     [](RunSettings& s) {
                         // The letters become capitals while the byte 0x81 between them stays as
                         // it is. The escape ends before the R because R is no hexadecimal digit;
                         // a letter from A to F there would be read into it.
                         set_name(s.ansi_file_name(), "C:\\BBS\\SC\x81RES.ANS");
                         // The standings go beside the bulletin.
                         set_name(s.standings_ansi_file_name(), "C:\\BBS\\STANDINGS.ANS");
                     }},
        SettingsCase{"a word wins over a quoted name, also one inside it",
                     "QuivenANSI FALSE\r\nQuivenANSI \"TRUEBLUE.ANS\"\r\nQuivenText \"falsehood.txt\"\r\n"
                     "QuivenText \"x.txt\" true\r\n",
                     [](RunSettings& s) { s.text_output() = true; }},
        SettingsCase{"later lines win",
                     "QuivenText \"one.txt\"\r\nQuivenText \"two.txt\"\r\nQuivenText FALSE\r\n"
                     "QuivenANSI FALSE\r\nQuivenANSI TRUE\r\n",
                     [](RunSettings& s) { set_name(s.text_file_name(), "TWO.TXT"); }},
        SettingsCase{"two keys on one line take the same first quoted name",
                     "QuivenANSI QuivenTEXT \"both.txt\" \"other\"\r\n",
                     [](RunSettings& s) {
                         // Every key looks for the first quote of the whole line, not the first
                         // after itself, so both get both.txt and the second quoted name is not
                         // used. The ANSI output needs no line here because it is on by default.
                         s.text_output() = true;
                         set_name(s.ansi_file_name(), "BOTH.TXT");
                         set_name(s.text_file_name(), "BOTH.TXT");
                     }},
        SettingsCase{"two keys on one line take the same word", "QuivenANSI QuivenText false\r\n",
                     [](RunSettings& s) { s.ansi_output() = false; }},
        SettingsCase{"an unclosed quote runs to the line end", "QuivenText \"open name\r\nQuivenANSI \"lf only\n",
                     [](RunSettings& s) {
                         // The first name ends at its CR and the second at its LF, so neither line
                         // end gets into a name.
                         s.text_output() = true;
                         set_name(s.text_file_name(), "OPEN NAME");
                         set_name(s.ansi_file_name(), "LF ONLY");
                     }},
        SettingsCase{"an unclosed quote at the start of an 80-character line",
                     "\"QUIVENTEXT" + std::string(69, 'x') + "\r\n",
                     [](RunSettings& s) {
                         // The quote, the key's 10 letters and 69 x make 80 characters. The first
                         // quote stands before the key, so the key itself begins the name, whose
                         // 79 characters still fit. The piece that follows is only CR LF, so the
                         // line does not count as cut.
                         s.text_output() = true;
                         set_name(s.text_file_name(), "QUIVENTEXT" + std::string(69, 'X'));
                     }},
        // Pieces of 80 characters that the limit did not cut: only a line end, or nothing, follows.
        SettingsCase{"an unclosed name to the 80th character, then CR LF, LF or the file's end",
                     "QuivenText \"" + kName68 + "\r\nQuivenAnsi \"" + kName68 + "\nQuivenHtml \"" + kName68,
                     [](RunSettings& s) {
                         // All three pieces are full and hold no line end, so whether they were
                         // cut shows only in what comes next: CR LF, a lone LF, and no further
                         // piece at all. None of these continues the name, and all three names are
                         // accepted.
                         s.text_output() = true;
                         s.html_output() = true;
                         set_name(s.text_file_name(), std::string(68, 'N'));
                         set_name(s.ansi_file_name(), std::string(68, 'N'));
                         set_name(s.html_file_name(), std::string(68, 'N'));
                     }},
        SettingsCase{"an unclosed name to the 79th character, CR the 80th, LF the next piece",
                     "QuivenText \"" + kName67 + "\r\nQuivenAnsi FALSE\r\n",
                     [](RunSettings& s) {
                         // Here the CR is the 80th character and ends the name inside the piece.
                         // The LF left for the next piece is a line end by itself, so it is not
                         // taken for more of the name.
                         s.text_output() = true;
                         s.ansi_output() = false;
                         set_name(s.text_file_name(), std::string(67, 'N'));
                     }},
        SettingsCase{"a name closed by the 80th character of a longer line",
                     "QuivenText \"" + kName67 + "\" and more after it\r\n",
                     [](RunSettings& s) {
                         // 12 characters, 67 of name and the closing quote make 80. The line does
                         // go on, so the piece counts as cut, but the name has its end within it
                         // and is taken whole. The words left over form a piece without a key.
                         s.text_output() = true;
                         set_name(s.text_file_name(), std::string(67, 'N'));
                     }},
        SettingsCase{"TRUE or FALSE wins on a cut line and takes no name",
                     "QuivenText TRUE \"" + kName68 + "more\r\nQuivenAnsi FALSE \"" + kName68 + "more\r\n",
                     [](RunSettings& s) {
                         // The switch is looked for first and ends the handling of the key, so the
                         // open name is not examined: no message stops the load, and both file
                         // names keep their defaults.
                         s.text_output() = true;
                         s.ansi_output() = false;
                     }},
        SettingsCase{"a cut line whose quote opens after the cut",
                     "QuivenAnsi FALSE\r\nQuivenAnsi" + kPad76 + "\"x.ans\"\r\n", [](RunSettings&) {}},
        SettingsCase{"the key in quotes becomes the name", "\"QuivenANSI\" = \"scores.ans\"\r\n",
                     [](RunSettings& s) { set_name(s.ansi_file_name(), "QUIVENANSI"); }},
        SettingsCase{"a key split at column 80 is not found", kPad76 + "QuivenANSI FALSE\r\n", [](RunSettings&) {}},
        SettingsCase{"a key wholly in the second piece is found", kPad80 + "QuivenANSI FALSE\r\n",
                     [](RunSettings& s) { s.ansi_output() = false; }},
        SettingsCase{"neither word nor quote: output on, name unchanged",
                     "QuivenANSI FALSE\r\nQuivenANSI yes please\r\nQuivenText\r\n",
                     [](RunSettings& s) { s.text_output() = true; }},
        SettingsCase{"text after a NUL is not seen", std::string("QuivenANSI \0 FALSE\r\n", 20), [](RunSettings&) {}},
        SettingsCase{"one-way switches turn once and stay",
                     "QuivenBulletin TRUE\r\nQuivenBulletin FALSE\r\nQuivenIndex FALSE\r\nQuivenIndex TRUE\r\n"
                     "QuivenRealName true\r\nQuivenRealName false\r\nQuivenScore TRUE\r\nQuivenScore FALSE\r\n",
                     [](RunSettings& s) {
                         // These keys react to one word only, so the second line of each pair,
                         // with the opposite word, changes nothing.
                         s.bulletin_format = true;
                         s.include_index = false;
                         s.real_name_markers = true;
                         s.score_column = true;
                         // Two spaces, five letters and the terminator fill the 8 bytes of the
                         // heading, as wide as the Net/Reg it replaces. The loader sets it
                         // together with score_column, so a wanted value needs both.
                         std::memcpy(s.last_column_heading, "  Score", 8);
                     }},
        SettingsCase{"the page: TRUE, a name, FALSE wins, the last line wins",
                     "QuivenHtml TRUE\r\nQuivenHtml \"WWW/SCORES.HTM\"\r\nQuivenHtml \"x.htm\" FALSE\r\n"
                     "QuivenHtml FALSE\r\nQuivenHtml TRUE\r\n",
                     [](RunSettings& s) {
                         s.html_output() = true;
                         // The third line holds FALSE, so its x.htm is not taken and the name from
                         // the second line is still there when the last line turns the page on.
                         set_name(s.html_file_name(), "WWW/SCORES.HTM");
                     }},
        SettingsCase{"the page's key and the bulletins' keys stay apart",
                     "QuivenANSI \"SCORES.HTM\"\r\nQuivenText TRUE\r\nQuivenHtml \"PAGE.HTM\"\r\n"
                     "QuivenHtml QuivenUtf8\r\nQuivenIndex\r\n",
                     [](RunSettings& s) {
                         // The fourth line has neither a word nor a quote, so QuivenHtml turns the
                         // page on and keeps PAGE.HTM. QuivenUtf8 on the same line and QuivenIndex
                         // after it need a word and change nothing without one.
                         s.text_output() = true;
                         s.html_output() = true;
                         set_name(s.ansi_file_name(), "SCORES.HTM");
                         set_name(s.html_file_name(), "PAGE.HTM");
                     }},
        SettingsCase{"the history: TRUE keeps QUIVEN.DB, a name, FALSE wins, the last line wins",
                     "QuivenHistory TRUE\r\nQuivenHistory \"nights\\league.db\"\r\nQuivenHistory \"x.db\" FALSE\r\n"
                     "QuivenHistory FALSE\r\nQuivenHistory TRUE\r\n",
                     [](RunSettings& s) {
                         s.history_output() = true;
                         set_name(s.history_file_name(), "NIGHTS\\LEAGUE.DB");
                     }},
        SettingsCase{"the history's key and the page's stay apart",
                     "QuivenHtml \"HISTORY.HTM\"\r\nQuivenHistory \"QUIVEN.DB\"\r\n",
                     [](RunSettings& s) {
                         // Keys are matched with their QUIVEN in front, so HISTORY inside the
                         // page's name is not the history's key. The history's name given here
                         // equals its default and needs no set_name.
                         s.html_output() = true;
                         s.history_output() = true;
                         set_name(s.html_file_name(), "HISTORY.HTM");
                     }},
        SettingsCase{"the JSON document: TRUE writes QUIVEN.JSON, a name, FALSE wins, the last line wins",
                     "QuivenJson TRUE\r\nQuivenJson \"web\\league.json\"\r\nQuivenJson \"x.json\" FALSE\r\n"
                     "QuivenJson FALSE\r\nquivenjson true\r\n",
                     [](RunSettings& s) {
                         s.json_output() = true;
                         set_name(s.json_file_name(), "WEB\\LEAGUE.JSON");
                     }},
        SettingsCase{"the JSON document's key and the others stay apart",
                     "QuivenHistory \"JSON.DB\"\r\nQuivenJson \"HISTORY.JSON\"\r\nQuivenHtml \"JSON.HTM\"\r\n",
                     [](RunSettings& s) {
                         s.history_output() = true;
                         s.json_output() = true;
                         s.html_output() = true;
                         set_name(s.history_file_name(), "JSON.DB");
                         set_name(s.json_file_name(), "HISTORY.JSON");
                         set_name(s.html_file_name(), "JSON.HTM");
                     }},
        SettingsCase{"the standings: TRUE and FALSE turn them on and off, a name alone turns nothing on",
                     "QuivenStandings TRUE\r\nQuivenStandings FALSE\r\nQuivenStandAnsi \"league.ans\"\r\n"
                     "QuivenStandText \"nights\\league.txt\" ; beside QUIVEN.TXT\r\n",
                     [](RunSettings& s) {
                         // The standings' two names have no switch of their own, so the outputs
                         // stay as the FALSE line left them. LEAGUE.ANS gets no directory because
                         // the default ANSI bulletin has none, and LEAGUE.TXT keeps the one it was
                         // given.
                         set_name(s.standings_ansi_file_name(), "LEAGUE.ANS");
                         set_name(s.standings_text_file_name(), "NIGHTS\\LEAGUE.TXT");
                     }},
        // No key holds another, so each line sets its own key alone.
        SettingsCase{"the standings' keys stay apart from the bulletins'",
                     "QuivenStandAnsi \"S.ANS\"\r\nQuivenStandText \"S.TXT\"\r\nQuivenStandings TRUE\r\n",
                     [](RunSettings& s) {
                         // STAND stands between QUIVEN and ANSI or TEXT in the standings' keys, so
                         // a search for QUIVENANSI or QUIVENTEXT fails on these lines and the
                         // bulletins' names and switches stay at their defaults.
                         s.set_standings_output(true);
                         set_name(s.standings_ansi_file_name(), "S.ANS");
                         set_name(s.standings_text_file_name(), "S.TXT");
                     }},
        SettingsCase{"UTF-8: FALSE wins, the last line wins, a line without a word changes nothing",
                     "QuivenUtf8 TRUE\r\nQuivenUtf8 \"yes\"\r\nquivenutf8 true\r\nQuivenUtf8 TRUE or FALSE\r\n"
                     "QuivenUtf8 TRUE\r\n",
                     [](RunSettings& s) { s.utf8_bulletins = true; }},
        SettingsCase{"UTF-8 turned off again", "QuivenUtf8 TRUE\r\nQuivenUtf8 FALSE\r\n", [](RunSettings&) {}},
        SettingsCase{"one-way switches ignore the other word",
                     "QuivenBulletin FALSE\r\nQuivenIndex TRUE\r\nQuivenRealName FALSE\r\nQuivenScore yes\r\n",
                     [](RunSettings&) {}}));

// A key inside another would be set by the other's lines too.
TEST(SettingsKeys, NoKeyHoldsAnother) {
    // The two loops take each pair in both orders, since the shorter key may stand before or after
    // the longer one in the list.
    for (int i = 0; i < kSettingsKeyCount; ++i) {
        for (int j = 0; j < kSettingsKeyCount; ++j) {
            // A key holds itself, so it is not compared with itself.
            if (i == j) continue;
            EXPECT_EQ(std::strstr(kSettingsKeys[i], kSettingsKeys[j]), nullptr) << kSettingsKeys[i];
        }
        // Each key is read: a line of it alone, with TRUE, FALSE or a name, changes the defaults.
        const RunSettings defaults;
        bool read = false;
        // No one value works for all keys. QuivenIndex reacts only to FALSE, the one-way switches
        // such as QuivenScore only to TRUE, and the standings' names and QuivenPageUrl only to a
        // quoted text. X is no web address, but that is checked in settings_refusal, which
        // load_from does not call.
        for (const char* value : {" TRUE", " FALSE", " \"X\""}) {
            const RunSettings got = load_from(std::string(kSettingsKeys[i]) + value + "\r\n");
            // One value that changes something is enough; the others may leave the defaults as
            // they are.
            read = read || std::memcmp(&got, &defaults, sizeof got) != 0;
        }
        EXPECT_TRUE(read) << kSettingsKeys[i];
    }
}

// Guards the fixture that other tests can build their settings files with: settings turned into
// lines and loaded again must come back equal.
TEST(SettingsFixture, LinesReadBackAsTheSettingsTheyWereMadeFrom) {
    RunSettings wanted;
    // The values set here differ from the defaults, so a line the fixture left out or misspelled
    // would show as a difference after loading.
    wanted.ansi_output() = false;
    wanted.text_output() = true;
    wanted.bulletin_format = true;
    wanted.include_index = false;
    wanted.score_column = true;
    std::memcpy(wanted.last_column_heading, "  Score", 8);
    set_name(wanted.text_file_name(), "BULLETS\\SCORES.TXT");
    wanted.html_output() = true;
    wanted.utf8_bulletins = true;
    set_name(wanted.html_file_name(), "WWW\\SCORES.HTM");
    wanted.history_output() = true;
    set_name(wanted.history_file_name(), "NIGHTS.DB");
    wanted.set_standings_output(true);
    // Both standings names carry a directory. Without one, the loader would move LEAGUE.TXT beside
    // the text bulletin, giving BULLETS\LEAGUE.TXT, and the result would no longer equal what was
    // written.
    set_name(wanted.standings_ansi_file_name(), "BULLETS\\LEAGUE.ANS");
    set_name(wanted.standings_text_file_name(), "BULLETS\\LEAGUE.TXT");
    expect_same(load_from(testing::resource_dat_text(testing::resource_dat_lines(wanted))), wanted);
}

// An input that must stop the load, with the whole message expected. The message spells the key in
// the mixed case of the outputs' table, whatever the line's own spelling.
struct TooLongNameCase {
    const char* title;
    std::string file;
    const char* message;
};

void PrintTo(const TooLongNameCase& c, std::ostream* out) { *out << c.title; }

class SettingsTooLongNameTest : public ::testing::TestWithParam<TooLongNameCase> {};

// A quoted name still open where the 80-character limit cut a line that goes on.
TEST_P(SettingsTooLongNameTest, StopsTheRunNamingTheKey) {
    // Only the message is checked. The settings that load_from returns are dropped, because the
    // load stops at the offending piece: earlier lines are applied, later ones are not, and the
    // standings have not been placed.
    const char* stop = nullptr;
    load_from(GetParam().file, &stop);
    ASSERT_NE(stop, nullptr);
    EXPECT_STREQ(stop, GetParam().message);
}

// The closest case has 12 + 68 = 80 characters, so the closing quote is the 81st, and the piece
// that begins with it is no line end. A lone CR followed by x is none either. With two keys on a
// line, the message belongs to the output listed first in kOutputs, not to the key written first.
// The second-piece case stops before its last line, so the FALSE there cannot save it.
INSTANTIATE_TEST_SUITE_P(
    Names, SettingsTooLongNameTest,
    ::testing::Values(
        TooLongNameCase{"a name of 100 characters", "QuivenText \"" + std::string(100, 'n') + "\"\r\n",
                        "QuivenText file name too long"},
        TooLongNameCase{"the closing quote one character past the limit", "QuivenAnsi \"" + kName68 + "\"\r\n",
                        "QuivenAnsi file name too long"},
        TooLongNameCase{"an unclosed name on a line that goes on", "QuivenHtml \"" + kName68 + "x\n",
                        "QuivenHtml file name too long"},
        TooLongNameCase{"a history name past the limit", "QuivenHistory \"" + std::string(70, 'n') + "\"\r\n",
                        "QuivenHistory file name too long"},
        TooLongNameCase{"a JSON name past the limit", "QuivenJson \"" + std::string(70, 'n') + "\"\r\n",
                        "QuivenJson file name too long"},
        TooLongNameCase{"a standings name past the limit", "QuivenStandText \"" + std::string(70, 'n') + "\"\r\n",
                        "QuivenStandText file name too long"},
        TooLongNameCase{"an unclosed quote at the start of a longer line",
                        "\"QUIVENTEXT" + std::string(69, 'x') + "rest\r\n", "QuivenText file name too long"},
        TooLongNameCase{"two keys on the line: the first is named",
                        "QuivenAnsi QuivenText \"" + std::string(60, 'n') + "\"\r\n", "QuivenAnsi file name too long"},
        TooLongNameCase{"in the second piece of a line, after good lines, before a FALSE",
                        "QuivenAnsi \"A.ANS\"\r\n" + kPad80 + "QuivenText \"" + kName68 + "\"\r\nQuivenText FALSE\r\n",
                        "QuivenText file name too long"},
        TooLongNameCase{"a lone CR does not end the line", "QuivenText \"" + kName68 + "\rx\r\n",
                        "QuivenText file name too long"}));

// A change to default settings and the message that must refuse them; nullptr marks settings that
// can run.
struct RefusalCase {
    const char* title;
    std::function<void(RunSettings&)> change;
    const char* refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.title; }

class SettingsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SettingsRefusalTest, RefusesContradictions) {
    // The settings are built in memory, without a file, so a case can hold states that loading
    // would not produce.
    RunSettings settings;
    GetParam().change(settings);
    const char* refusal = settings_refusal(settings);
    // EXPECT_STREQ compares the text, not the pointer, since the expected message is this file's
    // own copy.
    if (GetParam().refusal) {
        ASSERT_NE(refusal, nullptr);
        EXPECT_STREQ(refusal, GetParam().refusal);
    } else {
        EXPECT_EQ(refusal, nullptr) << refusal;
    }
}

// Meets the three conditions of the refusal at once: real names, bulletin format and one name for
// both bulletins. The cases below take one of them away at a time to show that all are needed.
void real_names_in_one_bulletin(RunSettings& s) {
    s.real_name_markers = true;
    s.bulletin_format = true;
    // QUIVEN.TXT is the text bulletin's default name, so setting the ANSI name to it makes the two
    // equal. The text output stays off: the refusal goes by the names, not by which outputs are
    // on.
    set_name(s.ansi_file_name(), "QUIVEN.TXT");
}

INSTANTIATE_TEST_SUITE_P(Checks, SettingsRefusalTest,
                         ::testing::Values(RefusalCase{"defaults", [](RunSettings&) {}, nullptr},
                                           RefusalCase{"both outputs off",
                                                       [](RunSettings& s) { s.ansi_output() = false; }, kBothOff},
                                           RefusalCase{"both bulletins off, the page on",
                                                       [](RunSettings& s) {
                                                           s.ansi_output() = false;
                                                           // Any one of the ANSI, text and page outputs is
                                                           // enough for a run, so the page replaces both
                                                           // bulletins here.
                                                           s.html_output() = true;
                                                       },
                                                       nullptr},
                                           RefusalCase{"both off comes first",
                                                       [](RunSettings& s) {
                                                           // Both refusals apply to these settings. The one for
                                                           // no output is tested first, and its message is the
                                                           // one given.
                                                           real_names_in_one_bulletin(s);
                                                           s.ansi_output() = false;
                                                       },
                                                       kBothOff},
                                           RefusalCase{"real names, bulletin, equal names, one output on",
                                                       real_names_in_one_bulletin, kRealNameOnOneFile},
                                           RefusalCase{"real names and bulletin with the default names",
                                                       [](RunSettings& s) {
                                                           // The default names, QUIVEN.ANS and QUIVEN.TXT,
                                                           // differ, so real names in bulletin format are
                                                           // accepted even with both outputs on.
                                                           s.real_name_markers = true;
                                                           s.bulletin_format = true;
                                                           s.text_output() = true;
                                                       },
                                                       nullptr},
                                           RefusalCase{"equal names without bulletin format",
                                                       [](RunSettings& s) {
                                                           real_names_in_one_bulletin(s);
                                                           s.bulletin_format = false;
                                                       },
                                                       nullptr},
                                           RefusalCase{"equal names without real names",
                                                       [](RunSettings& s) {
                                                           real_names_in_one_bulletin(s);
                                                           s.real_name_markers = false;
                                                       },
                                                       nullptr},
                                           RefusalCase{"names differing in letter case only",
                                                       [](RunSettings& s) {
                                                           real_names_in_one_bulletin(s);
                                                           // Loading turns this field into capitals, so a file
                                                           // cannot bring about this state; the same name read
                                                           // from RESOURCE.DAT is refused, as
                                                           // RefusedSettingsGiveTheirMessage shows.
                                                           set_name(s.ansi_file_name(), "quiven.txt");
                                                       },
                                                       nullptr}));

// Runs read_settings and then settings_refusal, in the order a run needs them, on files a test
// puts into its own scratch directory.
class ReadSettingsTest : public ::testing::Test {
protected:
    // The refusal of the settings read in the scratch directory, nullptr when they can run.
    const char* read_in_scratch(RunSettings& settings) {
        // read_settings opens RESOURCE.DAT by that bare name, so the file is looked for in the
        // working directory.
        testing::WorkingDirectory inside(scratch_.path());
        int error_number = 0;
        const char* stop = nullptr;
        // The outcome is absent exactly when defaults_used is set. The flag is set and not cleared
        // by reading, so a caller has to pass new settings for each read.
        EXPECT_EQ(read_settings(settings, error_number, stop) == InputOutcome::absent, settings.defaults_used);
        // A load that was stopped left its settings half applied, so its message comes before any
        // judgement of them.
        if (stop) return stop;
        return settings_refusal(settings);
    }

    // GoogleTest makes a new fixture object for each test, so files do not carry over between
    // tests, though they do stay from one step of a test to the next.
    testing::ScratchDirectory scratch_;
};

TEST_F(ReadSettingsTest, MissingFileOrDirectoryLeavesTheDefaults) {
    for (const bool directory : {false, true}) {
        // The second round makes RESOURCE.DAT a directory, which is no regular file and counts as
        // absent. The missing file has to be tried first because both rounds share the scratch
        // directory. The line in the inner file would turn the ANSI output off if it were read.
        if (directory) scratch_.write("RESOURCE.DAT/inside", "QuivenANSI FALSE\r\n");
        RunSettings settings;
        EXPECT_EQ(read_in_scratch(settings), nullptr);
        RunSettings want;
        want.defaults_used = true;
        expect_same(settings, want);
    }
}

TEST_F(ReadSettingsTest, AnExistingFileInAnyLetterCaseIsRead) {
    // The name is in small letters while read_settings asks for capitals. The text output is off
    // by default, so finding it on proves that this file was read.
    scratch_.write("resource.dat", "QuivenText TRUE\r\n");
    RunSettings settings;
    EXPECT_EQ(read_in_scratch(settings), nullptr);
    EXPECT_FALSE(settings.defaults_used);
    EXPECT_TRUE(settings.text_output());
}

TEST_F(ReadSettingsTest, RefusedSettingsGiveTheirMessage) {
    // The ANSI bulletin is the only output on by default, so turning it off alone leaves the run
    // with none.
    scratch_.write("RESOURCE.DAT", "QuivenANSI FALSE\r\n");
    RunSettings settings;
    EXPECT_STREQ(read_in_scratch(settings), kBothOff);

    // The name in small letters becomes QUIVEN.TXT on loading and so equals the text bulletin's
    // default, although the text output is not on.
    scratch_.write("RESOURCE.DAT", "QuivenRealName TRUE\r\nQuivenBulletin TRUE\r\nQuivenANSI \"quiven.txt\"\r\n");
    // New settings are needed: the first ones still have the ANSI output off and would be refused
    // for that instead.
    RunSettings other;
    EXPECT_STREQ(read_in_scratch(other), kRealNameOnOneFile);

    // A name of 90 characters runs past the piece, and the load stops before the text output is
    // turned on. With the ANSI output off as well, settings_refusal would complain of no output,
    // so this also shows that the loader's message is the one that counts.
    scratch_.write("RESOURCE.DAT", "QuivenANSI FALSE\r\nQuivenText \"" + std::string(90, 'n') + "\"\r\n");
    RunSettings too_long;
    EXPECT_STREQ(read_in_scratch(too_long), "QuivenText file name too long");
}

}  // namespace
}  // namespace quiven

namespace quiven {
namespace {

TEST(SettingsFileNames, KeepTheSpellingAsWrittenBesideTheCapitals) {
    // The second case has spaces before the key and no closing quote. The name is cut out of the
    // line in capitals and out of the original at the same offset, so the two spellings differ
    // only in letter case.
    const struct {
        const char* lines;
        const char* ansi_capitals;
        const char* ansi_as_written;
        const char* text_capitals;
        const char* text_as_written;
    } cases[] = {
        {"QuivenAnsi \"/srv/www/scores.ans\"\r\n", "/SRV/WWW/SCORES.ANS", "/srv/www/scores.ans", "QUIVEN.TXT",
         "QUIVEN.TXT"},
        {"  quiventext   \"Bul\\Scores.Txt\r\n", "QUIVEN.ANS", "QUIVEN.ANS", "BUL\\SCORES.TXT", "Bul\\Scores.Txt"},
        // A later line without a name turns the output on and keeps both spellings.
        {"QuivenAnsi \"a.ans\"\r\nQuivenAnsi on\r\n", "A.ANS", "a.ans", "QUIVEN.TXT", "QUIVEN.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const RunSettings got = load_from(c.lines);
        EXPECT_STREQ(got.ansi_file_name(), c.ansi_capitals);
        EXPECT_STREQ(got.ansi_file_name_as_written(), c.ansi_as_written);
        EXPECT_STREQ(got.text_file_name(), c.text_capitals);
        EXPECT_STREQ(got.text_file_name_as_written(), c.text_as_written);
    }
}

// A standings bulletin named without a directory goes where its bulletin goes; one named with
// a directory of its own stays there.
TEST(SettingsFileNames, StandingsGoBesideTheirBulletins) {
    // 1 + 60 + 1 = 62 characters. The bulletin's line then has 12 + 62 + 5 = 79 characters before
    // its closing quote, the 80th, so it is read whole. The message in the last case thus comes
    // from placing the standings, where 62 + 20 = 82 exceeds 80, and not from a cut line.
    const std::string long_directory = "/" + std::string(60, 'd') + "/";
    const struct {
        std::string lines;
        const char* standings_ansi_as_written;
        const char* standings_text_as_written;
        const char* stop;  // the message that stops the run, or nullptr
    } cases[] = {
        {"", "STANDINGS.ANS", "STANDINGS.TXT", nullptr},
        {"QuivenAnsi \"/home/bbs/text/Quiven.ans\"\r\nQuivenText \"Text\\Quiven.txt\"\r\n",
         "/home/bbs/text/STANDINGS.ANS", "Text\\STANDINGS.TXT", nullptr},
        // The example's lines, which name the default names, do the same.
        {"QuivenAnsi \"/home/bbs/text/QUIVEN.ANS\"\r\nQuivenStandAnsi \"League.ans\"\r\n", "/home/bbs/text/League.ans",
         "STANDINGS.TXT", nullptr},
        {"QuivenAnsi \"/home/bbs/text/QUIVEN.ANS\"\r\nQuivenStandAnsi \"other/League.ans\"\r\n", "other/League.ans",
         "STANDINGS.TXT", nullptr},
        // 62 characters of directory and 20 of name are more than a name holds.
        {"QuivenAnsi \"" + long_directory + "Q.ANS\"\r\nQuivenStandAnsi \"" + std::string(16, 's') + ".ANS\"\r\n", "",
         "", "QuivenStandAnsi file name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        const char* stop = nullptr;
        const RunSettings got = load_from(c.lines, &stop);
        // A stopped load gives no finished names to compare; the empty names in such a case only
        // fill the row.
        if (c.stop) {
            EXPECT_STREQ(stop, c.stop);
            continue;
        }
        EXPECT_EQ(stop, nullptr);
        EXPECT_STREQ(got.standings_ansi_file_name_as_written(), c.standings_ansi_as_written);
        EXPECT_STREQ(got.standings_text_file_name_as_written(), c.standings_text_as_written);
        // The name in capitals is moved separately, with the directory of the bulletin's name in
        // capitals, so it is checked as well: /home/bbs/text/League.ans must also be
        // /HOME/BBS/TEXT/LEAGUE.ANS.
        std::string capitals = c.standings_ansi_as_written;
        // toupper is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast to unsigned char.
        for (char& letter : capitals) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        EXPECT_EQ(got.standings_ansi_file_name(), capitals);
    }
}

// The words that look like keys and are none, with their lines: outside double quotes, of
// letters and digits, beginning with QUIVEN in any case, longer than it, holding no key.
TEST(SettingsUnknownWords, AreFoundWithTheirLines) {
    const struct {
        std::string lines;
        std::vector<std::string> found;  // "LINE WORD"
    } cases[] = {
        {"QuivenHistroy TRUE\r\nQuivenStanding TRUE\r\n", {"1 QuivenHistroy", "2 QuivenStanding"}},
        // A key inside a longer word still works, so it is no unknown word; nor are a quoted
        // name, QUIVEN alone and a word that only holds it later.
        {"QuivenAnsiX TRUE\r\nQuivenText \"QuivenScores.txt\"\r\nQuiven's settings, AQuivenFoo\r\n", {}},
        {"; quiven2 and QUIVENHTM\n\nx \"open quote QuivenNo\r\nQuivenYes\r\n",
         {"1 quiven2", "1 QUIVENHTM", "4 QuivenYes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        testing::ScratchDirectory scratch;
        scratch.write("RESOURCE.DAT", c.lines);
        InputFile file;
        ASSERT_TRUE(open_input_file(file, scratch.file("RESOURCE.DAT").c_str(), false));
        RunSettings settings;
        UnknownSettingWords unknown{};
        // Called directly because load_from passes no place for unknown words, and without one the
        // loader does not look for them.
        load_settings(file, settings, &unknown);
        close_input_file(file);
        std::vector<std::string> found;
        // count also includes words beyond the 16 that are kept, so it may serve as the limit here
        // only because the cases hold far fewer. A case with more than 16 would need a lower
        // limit.
        for (int i = 0; i < unknown.count; ++i) {
            found.push_back(std::to_string(unknown.kept[i].line) + " " + unknown.kept[i].word);
        }
        // The words are noted as the file is read, so the expected list has to follow their order
        // in it.
        EXPECT_EQ(found, c.found);
    }
}

}  // namespace
}  // namespace quiven
