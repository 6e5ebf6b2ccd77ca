// Where a DOS name leads, as each system tells it (posix/file_identity.cpp,
// windows/file_identity.cpp): what same_file.cpp compares.
#pragma once

#include "platform/dos_file.h"

namespace quiven {

// The system's spelling of a file name: bytes on POSIX systems, UTF-16 on Windows.
#ifdef _WIN32
using FileNameChar = wchar_t;
#else
using FileNameChar = char;
#endif

// An existing file by its identity; a file not there yet by its directory's identity and its
// last name as the system will create it.
struct FileIdentity {
    bool exists;
    unsigned long long device;      // the device or volume: the file's, or its directory's
    unsigned long long file;        // the inode or file index within it
    const FileNameChar* last_name;  // inside path, when the file does not exist
    FileNameChar path[kPathCapacity];
};

// Where the name leads, by the same resolution a bulletin's creation takes, every link
// followed. False when that cannot be told.
bool identify_dos_name(const char* dos_name, FileIdentity& identity);

// Whether two last names name one entry of a directory, letters compared as the system's
// file names compare them.
bool same_last_name(const FileNameChar* name, const FileNameChar* other_name);

// The regular file standard output (stream 1) or standard error (stream 2) goes to; false
// when it goes to no regular file.
bool identify_standard_stream(int stream, FileIdentity& identity);

}  // namespace quiven
