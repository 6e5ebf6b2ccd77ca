// Reads RESOURCE.DAT into RunSettings and refuses contradictory settings.
#pragma once

#include "bulletin/run_settings.h"
#include "platform/dos_file.h"

namespace quiven {

// Every key the settings know, in capitals. A key is found anywhere in a line, so no key may
// hold another: a line with the longer one would also set the shorter.
extern const char* const kSettingsKeys[];
extern const int kSettingsKeyCount;

// The words of the settings that look like keys and are none, such as "QuivenHistroy": a word
// outside double quotes, of letters and digits only, that begins with QUIVEN in any letter
// case, is longer than QUIVEN and holds no key. It sets nothing; the run warns of it.
constexpr int kUnknownSettingWordsKept = 16;
struct UnknownSettingWords {
    int count;  // every one found, also those beyond the ones kept
    struct {
        int line;  // from 1
        char word[kFileNameCapacity + 1];
    } kept[kUnknownSettingWordsKept];
};

// Applies every line of an open settings file, read in pieces of 80 characters, noting the
// unknown words in unknown when it is given. Stops and returns the message that ends the run
// when a quoted file name is still open at the end of a piece the limit cut ("QuivenText file
// name too long"); nullptr otherwise.
const char* load_settings(InputFile& file, RunSettings& settings, UnknownSettingWords* unknown = nullptr);

// The message that refuses these settings, or nullptr when they can run.
const char* settings_refusal(const RunSettings& settings);

// Opens RESOURCE.DAT and loads it, storing load_settings' message in message; settings_refusal
// then says whether the run may go on. A file that does not exist or is no regular file leaves
// the defaults and sets defaults_used (the outcome is absent); one that exists but cannot be
// opened or read is cannot_open or cannot_read, with the system call's error in error_number,
// since its settings are unknown.
InputOutcome read_settings(RunSettings& settings, int& error_number, const char*& message,
                           UnknownSettingWords* unknown = nullptr);

}  // namespace quiven
