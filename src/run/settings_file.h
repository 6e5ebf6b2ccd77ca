// Reads RESOURCE.DAT into RunSettings and refuses contradictory settings.
#pragma once

#include "bulletin/run_settings.h"
#include "platform/dos_file.h"

namespace quiven {

// Applies every line of an open settings file, read in pieces of 80 characters. Stops and
// returns the message that ends the run when a quoted file name is still open at the end of a
// piece the limit cut ("QuivenText file name too long"); nullptr otherwise.
const char* load_settings(InputFile& file, RunSettings& settings);

// The message that refuses these settings, or nullptr when they can run.
const char* settings_refusal(const RunSettings& settings);

// Opens RESOURCE.DAT (a missing file leaves the defaults and sets defaults_used) and loads it,
// returning load_settings' message; settings_refusal then says whether the run may go on.
const char* read_settings(RunSettings& settings);

}  // namespace quiven
