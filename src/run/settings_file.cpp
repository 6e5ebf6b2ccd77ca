#include "run/settings_file.h"

#include <cstddef>
#include <cstring>

#include "platform/dos_text.h"
#include "platform/same_file.h"

namespace quiven {
namespace {

constexpr int kLineLimit = 81;  // 80 characters and the terminator

const char kNoOutputAtAll[] = "You disabled ANSI and TEXT output...  You must enable one!";
const char kRealNameOnOneFile[] = "You can't use QuivenRealName for ANSI & TEXT with a BULLETIN!";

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

// QUIVENANSI, QUIVENTEXT and QUIVENHTML: FALSE over TRUE over a quoted name. A line with none
// of the three still names the output, so it turns it on and leaves its file name alone. The
// name is kept in capitals and as the original line spells it, at the same place.
template <std::size_t Size>
void apply_output_key(const char* line, const char* original_line, bool& output, char (&file_name)[Size],
                      char (&file_name_as_written)[Size]) {
    if (contains(line, "FALSE")) {
        output = false;
    } else if (contains(line, "TRUE")) {
        output = true;
    } else {
        if (const char* quote = std::strchr(line, '"')) {
            take_quoted_name(quote, file_name);
            take_quoted_name(original_line + (quote - line), file_name_as_written);
        }
        output = true;
    }
}

// line is the original line in capitals.
void apply_settings_line(const char* line, const char* original_line, RunSettings& settings) {
    if (contains(line, "QUIVENANSI")) {
        apply_output_key(line, original_line, settings.ansi_output, settings.ansi_file_name,
                         settings.ansi_file_name_as_written);
    }
    if (contains(line, "QUIVENTEXT")) {
        apply_output_key(line, original_line, settings.text_output, settings.text_file_name,
                         settings.text_file_name_as_written);
    }
    if (contains(line, "QUIVENHTML")) {
        apply_output_key(line, original_line, settings.html_output, settings.html_file_name,
                         settings.html_file_name_as_written);
    }
    if (contains(line, "QUIVENUTF8")) {
        if (contains(line, "FALSE")) {
            settings.utf8_bulletins = false;
        } else if (contains(line, "TRUE")) {
            settings.utf8_bulletins = true;
        }
    }
    if (contains(line, "QUIVENBULLETIN") && contains(line, "TRUE")) settings.bulletin_format = true;
    if (contains(line, "QUIVENINDEX") && contains(line, "FALSE")) settings.include_index = false;
    if (contains(line, "QUIVENREALNAME") && contains(line, "TRUE")) settings.real_name_markers = true;
    if (contains(line, "QUIVENSCORE") && contains(line, "TRUE")) {
        settings.score_column = true;
        std::memcpy(settings.last_column_heading, "  Score", sizeof settings.last_column_heading);
    }
}

}  // namespace

void load_settings(InputFile& file, RunSettings& settings) {
    char original_line[kLineLimit] = {};
    char line[kLineLimit];
    while (read_line(file, original_line, kLineLimit)) {
        std::memcpy(line, original_line, sizeof line);
        upper_case_letters(line);
        apply_settings_line(line, original_line, settings);
    }
}

const char* settings_refusal(const RunSettings& settings) {
    // Only a run with no output at all: the page alone is a run's worth.
    if (!settings.text_output && !settings.ansi_output && !settings.html_output) return kNoOutputAtAll;
    if (settings.real_name_markers && settings.bulletin_format && bulletin_names_are_equal(settings)) {
        return kRealNameOnOneFile;
    }
    return nullptr;
}

void read_settings(RunSettings& settings) {
    InputFile file;
    if (open_input_file(file, "RESOURCE.DAT", false)) {
        load_settings(file, settings);
        close_input_file(file);
    } else {
        settings.defaults_used = true;
    }
    settings.names_lead_to_one_file =
        names_same_file(settings.ansi_file_name_as_written, settings.text_file_name_as_written);
}

}  // namespace quiven
