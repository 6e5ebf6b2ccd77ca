// How the process ends after its one run.
#pragma once

namespace quiven {

// A fatal error's message first goes to standard error as one line, when the screen is not
// painted on a terminal or standard error is no terminal; it comes before the dump, so that a
// log has it even when the dump cannot be written. Then the screen is finished (the last frame,
// or the dump), and a screen that could not be written is said on standard error and makes the
// status 1. failure_message is null or empty after a complete run.
[[noreturn]] void end_process_after_run(int status, const char* failure_message);

}  // namespace quiven
