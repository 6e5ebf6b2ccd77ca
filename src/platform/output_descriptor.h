// What a bulletin file's adapter (posix/ or windows/) gives the portable buffering of
// output_buffer.cpp: the one low-level write, and a record made ready for a new file.
#pragma once

#include <cstddef>

#include "platform/output_file.h"

namespace quiven {

// Writes all length bytes to the file's descriptor as they stand: 0, or the error number of
// the write that failed (ENOBUFS for a file in memory, which has no descriptor).
int write_to_descriptor(const OutputFile& file, const char* data, std::size_t length);

// Closed, unfailed, empty, in code page 437, with no target or temporary file yet.
void output_reset(OutputFile& file);

// Marks the file failed, keeping the first failure's error number: later ones follow from it.
void output_note_failure(OutputFile& file, int error_number);

}  // namespace quiven
