// The temporary file that must not outlive an interrupted or failed run: each system's output
// adapter registers the file a bulletin is written into until it replaces its target.
#pragma once

namespace quiven {

// A temporary file that an interrupted or failed run removes. One at a time is enough: the
// run writes one bulletin at a time.
void register_temporary_file(const char* path);
void forget_temporary_file();
// Async-signal-safe; for the handlers that end an interrupted run.
void remove_temporary_file_now();

}  // namespace quiven
