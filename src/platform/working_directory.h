// The working directory, which a run may be asked to change before it reads anything.
#pragma once

#include <cstddef>

namespace quiven {

// Makes path the working directory: 0, or the system's error code of the failure.
int change_directory(const char* path);

// The working directory's full path (UTF-8 on Windows) into path; false when it does not fit
// or cannot be told.
bool current_directory(char* path, std::size_t capacity);

}  // namespace quiven
