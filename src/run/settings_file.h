// Reads RESOURCE.DAT into RunSettings and refuses contradictory settings.
#pragma once

#include "bulletin/run_settings.h"
#include "platform/dos_file.h"

namespace quiven {

// Applies every line of an open settings file.
void load_settings(InputFile& file, RunSettings& settings);

// The message that refuses these settings, or nullptr when they can run.
const char* settings_refusal(const RunSettings& settings);

// Opens RESOURCE.DAT (a missing file leaves the defaults and sets defaults_used) and loads it;
// settings_refusal then says whether the run may go on.
void read_settings(RunSettings& settings);

}  // namespace quiven
