// quiven --check: the setup as a night would find it, said before the night.
#pragma once

#include "platform/console_model.h"
#include "run/run_state.h"

namespace quiven {

// Reads RESOURCE.DAT and the inputs as a run does and prints, on standard output, the words of
// RESOURCE.DAT that look like keys and are none, what would stop a run, each output the run
// would write with its full path and whether it can be written there now, and the history's
// state. Writes no output: to learn that one can be written it makes and removes the temporary
// file a run would make beside it (which, as in a run, also clears a killed run's leftovers).
// Ends the process, 0 when all is well and 1 otherwise.
[[noreturn]] void carry_out_setup_check(RunState& run, Console& console);

}  // namespace quiven
