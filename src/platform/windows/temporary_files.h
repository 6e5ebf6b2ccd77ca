// The temporary files bulletins are written into on Windows: named as on every system so that
// a later run knows its own kind, locked (LockFileEx) for as long as the run holds one open, and
// removed by a later run when a killed one left them.
#pragma once

#include <windows.h>

#include <cstddef>

namespace quiven {

// Removes the running user's temporary files in the directory that starts target (a full path,
// last its last name) which no live run holds, left there by killed runs. Each is removed
// through the handle it was checked by, never by its name again.
void remove_leftover_temporary_files(const wchar_t* target, const wchar_t* last);

// Creates a new temporary file beside target, ".NAME.quiven-XXXXXX", open for writing and
// shared for reading and for deletion (the console control handler removes it while the run's
// thread holds it), and locked while that handle is open. Its full path goes to temporary.
// The handle, or INVALID_HANDLE_VALUE with the reason in GetLastError.
HANDLE create_temporary_file(const wchar_t* target, const wchar_t* last, wchar_t* temporary, std::size_t capacity);

// Removes the registered temporary file (the registry of temporary_files.h, for the end of an
// interrupted run); the caller holds the ending events back.
void remove_temporary_file_while_held();

// Whether the temporary file registered last is still there for the run: false once the
// interrupted run's ending removed it (or it was forgotten). Asked with ending signals held.
bool temporary_file_still_registered();

}  // namespace quiven
