// A league directory as a run finds it on a board: the bundled sample league with yesterday's
// bulletins in place, and what the directory holds, for the tests that check what a run leaves.
#pragma once

#include <set>
#include <string>

#include "testing/scratch_directory.h"

namespace quiven::testing {

inline const std::string kOldAnsi = "Yesterday's ANSI scores\r\n";
inline const std::string kOldText = "Yesterday's plain scores\r\n";

// A copy of the sample league with kOldAnsi and kOldText as BRSCORES.ANS and BRSCORES.TXT.
void set_up_sample_league(const ScratchDirectory& league);

// A host identity with the built-in marks, which pauses 6.25 s in every full report.
void slow_down(const ScratchDirectory& league);

// Waits (up to 10 s) until a slowed run is inside its first report, with the ANSI bulletin
// half written in its temporary file; false if it never gets there.
bool wait_for_temporary_bulletin(const ScratchDirectory& league);

}  // namespace quiven::testing
