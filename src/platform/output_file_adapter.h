// What a bulletin file's adapter (posix/ or windows/) and the portable buffering of
// output_file.cpp give each other: the low-level write and the replacement of the target,
// and a record made ready for a new file.
#pragma once

#include <cstddef>

#include "platform/output_file.h"

namespace quiven {

// Writes all length bytes to the file's descriptor as they stand: 0, or the system's error
// code of the write that failed (one for "no buffer space" for a file in memory, which has no
// descriptor).
int write_to_descriptor(const OutputFile& file, const char* data, std::size_t length);

// Closed, unfailed, empty, in code page 437, with no target or temporary file yet.
void output_reset(OutputFile& file);

// The end of a committing close, once the buffer is out: the file's data reaches the disk, the
// descriptor is closed and the temporary file replaces the target. False, with the target left
// as it was and the temporary file removed, when any step or an earlier write failed.
bool replace_target_with_temporary(OutputFile& file);

}  // namespace quiven
