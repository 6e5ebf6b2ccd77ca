// The working directory, which a run may be asked to change before it reads anything.
#pragma once

namespace quiven {

// Makes path the working directory: 0, or the system's error code of the failure.
int change_directory(const char* path);

}  // namespace quiven
