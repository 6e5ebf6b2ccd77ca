#include "run/settings_file.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "bulletin/atom_feed.h"
#include "platform/dos_text.h"
#include "platform/same_file.h"
#include "run/run_outputs.h"

namespace quiven {

const char* const kSettingsKeys[] = {
    "QUIVENANSI",  "QUIVENTEXT",     "QUIVENHTML",  "QUIVENHISTORY",   "QUIVENUTF8",      "QUIVENBULLETIN",
    "QUIVENINDEX", "QUIVENREALNAME", "QUIVENSCORE", "QUIVENSTANDINGS", "QUIVENSTANDANSI", "QUIVENSTANDTEXT",
    "QUIVENJSON",  "QUIVENNEWS",     "QUIVENFEED",  "QUIVENPAGEURL",
};
const int kSettingsKeyCount = static_cast<int>(sizeof kSettingsKeys / sizeof kSettingsKeys[0]);

namespace {

constexpr int kLineLimit = 81;  // 80 characters and the terminator
constexpr std::size_t kPieceCharacters = kLineLimit - 1;

const char kNoOutputAtAll[] = "You disabled ANSI and TEXT output...  You must enable one!";
const char kRealNameOnOneFile[] = "You can't use QuivenRealName for ANSI & TEXT with a BULLETIN!";
const char kNotAWebAddress[] = "QuivenPageUrl must be an http:// or https:// web address";

void upper_case_letters(char* text) {
    for (; *text; ++text) *text = upper_case_letter(*text);
}

bool contains(const char* line, const char* word) { return std::strstr(line, word) != nullptr; }

// The name between the line's first double quote and the next one; an unclosed name ends
// where the line does, before its CR or LF.
template <std::size_t Size>
void take_quoted_name(const char* opening_quote, char (&name)[Size]) {
    const char* start = opening_quote + 1;
    std::size_t length = 0;
    while (start[length] && start[length] != '"' && start[length] != '\r' && start[length] != '\n' &&
           length < Size - 1) {
        ++length;
    }
    std::memcpy(name, start, length);
    name[length] = '\0';
}

// Whether the name after the opening quote has no end within the piece: no closing quote and
// no line end before the piece's own end.
bool name_runs_to_piece_end(const char* opening_quote) {
    return opening_quote[1 + std::strcspn(opening_quote + 1, "\"\r\n")] == '\0';
}

// The line's quoted name, if it has one, in capitals and as the original line spells it. False,
// with nothing changed, when the name is still open where the 80-character limit cut the line.
template <std::size_t Size>
bool apply_name_key(const char* line, const char* original_line, bool cut_by_the_limit, char (&file_name)[Size],
                    char (&file_name_as_written)[Size]) {
    if (const char* quote = std::strchr(line, '"')) {
        if (cut_by_the_limit && name_runs_to_piece_end(quote)) return false;
        take_quoted_name(quote, file_name);
        take_quoted_name(original_line + (quote - line), file_name_as_written);
    }
    return true;
}

// FALSE over TRUE, as every switch reads; false, with the switch left alone, when the line
// says neither.
bool apply_switch(const char* line, bool& value) {
    if (contains(line, "FALSE")) {
        value = false;
    } else if (contains(line, "TRUE")) {
        value = true;
    } else {
        return false;
    }
    return true;
}

// A key of a file the run writes. An output's key is a switch over a quoted name: a line with
// neither still names the output, so it turns it on and leaves its file name alone. A key
// without a switch only names the file. The name is kept in capitals and as the original line
// spells it, at the same place. A name still open where the 80-character limit cut the line
// stops the run with the key's message: the name the file means is longer than the piece, and
// a file written under its first part would be the wrong one.
bool apply_file_key(const OutputRow& row, const char* line, const char* original_line, bool cut_by_the_limit,
                    RunSettings& settings) {
    OutputSetting& output = settings.output(row.output);
    if (row.key_switches && apply_switch(line, output.on)) return true;
    if (!apply_name_key(line, original_line, cut_by_the_limit, output.file_name, output.file_name_as_written))
        return false;
    if (row.key_switches) output.on = true;
    return true;
}

// line is the original line in capitals. Returns the message that stops the run, if the line
// holds a name too long to read.
const char* apply_settings_line(const char* line, const char* original_line, bool cut_by_the_limit,
                                RunSettings& settings) {
    for (const OutputRow& row : kOutputs) {
        if (contains(line, row.key) && !apply_file_key(row, line, original_line, cut_by_the_limit, settings))
            return row.name_too_long;
    }
    bool standings = settings.standings_output();
    if (contains(line, "QUIVENSTANDINGS") && apply_switch(line, standings)) settings.set_standings_output(standings);
    if (contains(line, "QUIVENUTF8")) apply_switch(line, settings.utf8_bulletins);
    if (contains(line, "QUIVENNEWS")) apply_switch(line, settings.news_output);
    // A web address, not a file: only its spelling as written counts.
    if (contains(line, "QUIVENPAGEURL") && !apply_name_key(line, original_line, cut_by_the_limit, settings.page_address,
                                                           settings.page_address_as_written)) {
        return "QuivenPageUrl web address too long";
    }
    if (contains(line, "QUIVENBULLETIN") && contains(line, "TRUE")) settings.bulletin_format = true;
    if (contains(line, "QUIVENINDEX") && contains(line, "FALSE")) settings.include_index = false;
    if (contains(line, "QUIVENREALNAME") && contains(line, "TRUE")) settings.real_name_markers = true;
    if (contains(line, "QUIVENSCORE") && contains(line, "TRUE")) {
        settings.score_column = true;
        std::memcpy(settings.last_column_heading, "  Score", sizeof settings.last_column_heading);
    }
    return nullptr;
}

// A piece that holds only a line end: "\n", "\r\n", or a "\r" that ends the file.
bool is_line_end(const char* piece, std::size_t length) {
    return (length == 1 && (piece[0] == '\n' || piece[0] == '\r')) ||
           (length == 2 && piece[0] == '\r' && piece[1] == '\n');
}

// The length of a name's directory part, up to and including its last "\\" or "/"; 0 for a
// name in the current directory.
std::size_t directory_part(const char* name) {
    std::size_t length = 0;
    for (std::size_t i = 0; name[i]; ++i) {
        if (name[i] == '\\' || name[i] == '/') length = i + 1;
    }
    return length;
}

// name becomes the same name in the directory of beside; false, with name left alone, when
// that would not fit.
bool move_beside(char (&name)[kFileNameCapacity + 1], const char* beside) {
    const std::size_t directory = directory_part(beside);
    const std::size_t length = std::strlen(name);
    if (directory + length > kFileNameCapacity) return false;
    std::memmove(name + directory, name, length + 1);
    std::memcpy(name, beside, directory);
    return true;
}

// A standings bulletin named without a directory (its default name, say) goes where its
// bulletin goes, so that a bulletin written into the board's text directory has its standings
// beside it. A name with a directory of its own stays as written.
const char* place_standings_beside_their_bulletins(RunSettings& settings) {
    for (const Output standings : {Output::standings_ansi, Output::standings_text}) {
        OutputSetting& own = settings.output(standings);
        const OutputSetting& bulletin = settings.output(bulletin_beside(standings));
        if (directory_part(own.file_name) != 0) continue;
        if (!move_beside(own.file_name, bulletin.file_name) ||
            !move_beside(own.file_name_as_written, bulletin.file_name_as_written)) {
            return standings == Output::standings_ansi ? "QuivenStandAnsi file name too long"
                                                       : "QuivenStandText file name too long";
        }
    }
    return nullptr;
}

bool is_letter_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool holds_a_key(const char* upper_word) {
    for (int i = 0; i < kSettingsKeyCount; ++i) {
        if (contains(upper_word, kSettingsKeys[i])) return true;
    }
    return false;
}

// Notes the unknown words of a piece of a line (in capitals and as written) outside double
// quotes; in_quotes carries a quote still open into the line's next piece.
void note_unknown_words(const char* line, const char* original_line, int line_number, bool& in_quotes,
                        UnknownSettingWords& unknown) {
    static constexpr char kPrefix[] = "QUIVEN";
    for (std::size_t i = 0; line[i];) {
        if (line[i] == '"') in_quotes = !in_quotes;
        if (in_quotes || !is_letter_or_digit(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (is_letter_or_digit(line[end])) ++end;
        const std::size_t length = end - i;
        char word[kLineLimit];
        std::memcpy(word, line + i, length);
        word[length] = '\0';
        if (length > sizeof kPrefix - 1 && std::strncmp(word, kPrefix, sizeof kPrefix - 1) == 0 && !holds_a_key(word)) {
            if (unknown.count < kUnknownSettingWordsKept) {
                auto& kept = unknown.kept[unknown.count];
                kept.line = line_number;
                std::memcpy(kept.word, original_line + i, length);
                kept.word[length] = '\0';
            }
            ++unknown.count;
        }
        i = end;
    }
}

}  // namespace

const char* load_settings(InputFile& file, RunSettings& settings, UnknownSettingWords* unknown) {
    // Each piece is read before the one ahead of it is applied: whether the limit cut a piece
    // shows only in what follows it.
    char pieces[2][kLineLimit] = {};
    std::size_t lengths[2] = {};
    char line[kLineLimit];
    int current = 0;
    int line_number = 1;
    bool in_quotes = false;
    if (unknown) unknown->count = 0;
    bool have_piece = read_line(file, pieces[current], kLineLimit, &lengths[current]);
    while (have_piece) {
        const int ahead = 1 - current;
        const bool have_ahead = read_line(file, pieces[ahead], kLineLimit, &lengths[ahead]);
        const char* original_line = pieces[current];
        const bool cut_by_the_limit = lengths[current] == kPieceCharacters &&
                                      original_line[kPieceCharacters - 1] != '\n' && have_ahead &&
                                      !is_line_end(pieces[ahead], lengths[ahead]);
        std::memcpy(line, original_line, sizeof line);
        upper_case_letters(line);
        if (unknown) note_unknown_words(line, original_line, line_number, in_quotes, *unknown);
        if (const char* message = apply_settings_line(line, original_line, cut_by_the_limit, settings)) {
            return message;
        }
        // A piece that ends its line ends it for the count, and for an open quote.
        if (std::memchr(original_line, '\n', lengths[current])) {
            ++line_number;
            in_quotes = false;
        }
        current = ahead;
        have_piece = have_ahead;
    }
    return place_standings_beside_their_bulletins(settings);
}

const char* settings_refusal(const RunSettings& settings) {
    // Only a run with no output at all: the page alone is a run's worth.
    if (!settings.text_output() && !settings.ansi_output() && !settings.html_output()) return kNoOutputAtAll;
    if (settings.real_name_markers && settings.bulletin_format && bulletin_names_are_equal(settings)) {
        return kRealNameOnOneFile;
    }
    if (settings.page_address_as_written[0] != '\0' && !is_feed_web_address(settings.page_address_as_written)) {
        return kNotAWebAddress;
    }
    return nullptr;
}

InputOutcome read_settings(RunSettings& settings, int& error_number, const char*& message,
                           UnknownSettingWords* unknown) {
    message = nullptr;
    if (unknown) unknown->count = 0;
    const InputOutcome outcome = read_input_file("RESOURCE.DAT", false, error_number, [&](InputFile& file) {
        message = load_settings(file, settings, unknown);
    });
    if (outcome == InputOutcome::absent) settings.defaults_used = true;
    settings.names_lead_to_one_file =
        names_same_file(settings.ansi_file_name_as_written(), settings.text_file_name_as_written());
    return outcome;
}

}  // namespace quiven
