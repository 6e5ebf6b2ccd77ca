#include "run/settings_file.h"

#include <cstddef>
#include <cstring>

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

}  // namespace

const char* load_settings(InputFile& file, RunSettings& settings) {
    // Each piece is read before the one ahead of it is applied: whether the limit cut a piece
    // shows only in what follows it.
    char pieces[2][kLineLimit] = {};
    std::size_t lengths[2] = {};
    char line[kLineLimit];
    int current = 0;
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
        if (const char* message = apply_settings_line(line, original_line, cut_by_the_limit, settings)) {
            return message;
        }
        current = ahead;
        have_piece = have_ahead;
    }
    return nullptr;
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

InputOutcome read_settings(RunSettings& settings, int& error_number, const char*& message) {
    message = nullptr;
    const InputOutcome outcome = read_input_file("RESOURCE.DAT", false, error_number,
                                                 [&](InputFile& file) { message = load_settings(file, settings); });
    if (outcome == InputOutcome::absent) settings.defaults_used = true;
    settings.names_lead_to_one_file =
        names_same_file(settings.ansi_file_name_as_written(), settings.text_file_name_as_written());
    return outcome;
}

}  // namespace quiven
