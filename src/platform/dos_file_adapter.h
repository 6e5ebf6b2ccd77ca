// What each system's file adapter (posix/ or windows/) gives the portable reading of an input
// file in dos_file.cpp.
#pragma once

#include <cstddef>

#include "platform/dos_file.h"

namespace quiven {

// Sets every field of a file about to be opened as dos_name: nothing open, nothing read.
void prepare_input_file(InputFile& file, const char* dos_name, bool text_mode);

// Reads up to size bytes from an open input: the count, 0 at the end of the file, or -1 with
// the system's error in error_number.
long read_input_descriptor(int descriptor, void* buffer, std::size_t size, int& error_number);

void close_input_descriptor(int descriptor);

}  // namespace quiven
