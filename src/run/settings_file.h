// Reads RESOURCE.DAT into RunSettings and refuses contradictory settings.
#pragma once

#include "bulletin/run_settings.h"
#include "platform/dos_file.h"

namespace quiven {

// Every key the settings know, in capitals. A key is found anywhere in a line, so no key may
// hold another: a line with the longer one would also set the shorter.
extern const char* const kSettingsKeys[];
extern const int kSettingsKeyCount;

// Applies every line of an open settings file, read in pieces of 80 characters. Stops and
// returns the message that ends the run when a quoted file name is still open at the end of a
// piece the limit cut ("QuivenText file name too long"); nullptr otherwise.
const char* load_settings(InputFile& file, RunSettings& settings);

// The message that refuses these settings, or nullptr when they can run.
const char* settings_refusal(const RunSettings& settings);

// Opens RESOURCE.DAT and loads it, storing load_settings' message in message; settings_refusal
// then says whether the run may go on. A file that does not exist or is no regular file leaves
// the defaults and sets defaults_used (the outcome is absent); one that exists but cannot be
// opened or read is cannot_open or cannot_read, with the system call's error in error_number,
// since its settings are unknown.
InputOutcome read_settings(RunSettings& settings, int& error_number, const char*& message);

}  // namespace quiven
