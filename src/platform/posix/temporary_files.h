// The temporary files bulletins are written into before they replace their targets: named so
// that a later run knows its own kind, locked (flock) for as long as a run writes one, noted
// for removal by an interrupted run, and removed by a later run when a killed one left them.
#pragma once

#include <cstddef>

#include "platform/temporary_file_name.h"  // is_temporary_file_name: the names it makes

namespace quiven {

// Creates a new temporary file beside target in directory (a descriptor held open), locked for
// as long as the returned descriptor is open, and noted for removal by an interrupted run. Its
// name goes to name. When readable (directory may be listed), the running user's temporary
// files that no live run holds locked, left there by killed runs, are removed first. The
// descriptor, or -1 with errno set.
int create_temporary_file(int directory, bool readable, const char* target, char* name, std::size_t capacity);

// Takes the directory's lock shared, which keeps other runs' clean-up out while a file of this
// run is there unlocked; waits a second at most for a clean-up that holds it. False when it
// could not be taken (a file system without locks, or a lock held for longer).
bool lock_directory_shared(int directory);

// Notes the file called name in directory for removal by an interrupted run, in place of any
// noted before. The descriptor must stay open until the file is forgotten.
void register_temporary_file_at(int directory, const char* name);

}  // namespace quiven
