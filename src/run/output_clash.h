// Refuses, before anything is written, an output over an input, over another output or a file
// another output writes beside its own, or over the log.
#pragma once

#include "bulletin/run_settings.h"

namespace quiven {

// A name and the longest suffix an output's other files add to it.
constexpr int kClashNameCapacity = kFileNameCapacity + 16;

struct OutputClash {
    char name[kClashNameCapacity];             // the refused file, in capitals
    char name_as_written[kClashNameCapacity];  // and as RESOURCE.DAT spells it
    // "an input file", "the log" or the other output's words; nullptr for a name that leads to
    // a device or a stream, which is no file to replace ("Can't open NAME", as its open would be).
    const char* over_what;
};

// The first clash among the outputs the run writes: every output named as a device or a
// stream (NUL, AUX.DB, QUIVEN.DB:S on Windows), then every output against the inputs, then
// every pair of outputs, the later one in the settings' order refused unless only the earlier
// one's own name leads to one of the later one's other files, then every output against the
// log. False when there is none.
bool find_output_clash(const RunSettings& settings, OutputClash& clash);

// What a file the run itself does not write (a copy of the history) would be written over,
// named as written: an input, an output the settings write or a file beside one, or the log,
// in the words a refusal of an output uses; nullptr when it is over none of them.
const char* find_file_clash(const RunSettings& settings, const char* name_as_written);

}  // namespace quiven
