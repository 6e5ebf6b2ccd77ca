// Whether two DOS names lead to one file, however they are spelled, and whether a name leads
// to the run's own log.
#pragma once

#include "platform/file_identity.h"

namespace quiven {

// Where one name or standard stream leads, told once so that it can be compared with many
// others without asking the system again.
struct KnownFile {
    bool known;  // false when where it leads could not be told: it is then no other name's file
    FileIdentity identity;
};

// Where the DOS name leads, by the same resolution a bulletin's creation takes.
void know_file(const char* dos_name, KnownFile& file);

// The regular file standard output (stream 1) or standard error (stream 2) goes to; not known
// when it goes to no regular file.
void know_standard_stream(int stream, KnownFile& file);

// True when both lead to the same file: an existing file by its device and inode (letter case,
// "." and "..", hard and symbolic links all lead there); a file not there yet by its
// directory's device and inode and its last name, letters compared as DOS does, since the
// second name would find the file the first one creates.
bool same_file(const KnownFile& file, const KnownFile& other);

// The same for two names, either spelled alike or leading to one file.
bool names_same_file(const char* dos_name, const char* other_dos_name);

// True when the name leads to the regular file standard output or standard error goes to:
// the log a cron line appends to, which a bulletin must not replace.
bool names_standard_output_or_error(const char* dos_name);

// True when standard output and standard error go to one regular file: cron's
// `>> quiven.log 2>&1`, where both streams' lines meet in one log.
bool standard_output_and_error_are_one_file();

}  // namespace quiven
