// The end of a run that is not interrupted.
#pragma once

namespace quiven {

// Removes a registered temporary file, flushes and closes every open stream and ends the
// process.
[[noreturn]] void exit_process(int status);

}  // namespace quiven
