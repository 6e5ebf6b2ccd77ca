// The Windows side of the temporary-file registry, for the end of an interrupted run.
#pragma once

namespace quiven {

// Removes the registered temporary file; the caller holds the ending events back.
void remove_temporary_file_while_held();

}  // namespace quiven
