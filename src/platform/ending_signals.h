// The signals (POSIX) or console control events (Windows) that end a run, held back while a
// temporary file and its registration come and go together.
#pragma once

namespace quiven {

// Holds back the signals that end the run; release_ending_signals lets any that arrived
// meanwhile through. Not nested.
void hold_ending_signals();
void release_ending_signals();

}  // namespace quiven
