// What Windows says a name leads to, from a handle: only a regular file on a disk is read as
// an input or replaced by a bulletin. A device (NUL, CON, COM1), a pipe or a directory would
// never end, block the run or take the bytes raw.
#pragma once

#include <windows.h>

namespace quiven {

// "An operation is not supported on a directory", for a directory named as a file (missing
// from older headers).
constexpr DWORD kDirectoryNotSupported = 336;

// A handle that asks nothing of the file but its attributes, so that any file, directory or
// device opens, and other programs keep every access. With open_link_itself, a reparse point
// (symbolic link, junction) is opened itself instead of what it leads to.
HANDLE open_for_attributes(const wchar_t* path, bool open_link_itself);

// A regular disk file: no directory, device, pipe or (opened itself) reparse point.
bool is_regular_file(HANDLE handle);

// Why a name that opened is no regular file, as a GetLastError code: a directory's own code,
// or 0 for a device, a pipe or a link, which the program refuses of its own accord.
DWORD not_regular_file_error(HANDLE handle);

// The GetLastError code of an open of path that just failed; a directory, which Windows opens
// for reading or writing only as "access denied", gets its own code.
DWORD error_of_failed_open(const wchar_t* path);

}  // namespace quiven
