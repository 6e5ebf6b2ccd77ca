// A bulletin file being written: buffered, in text mode ("\n" becomes "\r\n"), into a
// temporary file beside its target that replaces the target only once it is complete.
#pragma once

#include <cstddef>

#include "platform/dos_file.h"

namespace quiven {

constexpr std::size_t kOutputBufferSize = 64 * 1024;

struct OutputFile {
    int descriptor;
    bool failed;             // a write failed; the file will not replace its target
    bool replaces_target;    // written to a temporary file that is renamed over the target
    std::size_t buffered;
    char target_path[kPathCapacity];
    char temporary_path[kPathCapacity];
    char buffer[kOutputBufferSize];
};

// Starts a new file for the DOS name: false when it cannot be opened ("Can't open").
bool output_create(OutputFile& file, const char* dos_name);
// Reopens a file that output_close left pending, to append to it.
bool output_reopen_for_append(OutputFile& file);

// Text-mode write of length bytes; a failure is remembered, not reported here.
void output_write(OutputFile& file, const char* data, std::size_t length);

// Flushes and closes. With commit, the finished file replaces its target; without it, the
// file stays pending for output_reopen_for_append. False when any write, the close or the
// replacement failed ("Can't write"); the target is then left as it was and no temporary
// file is left behind.
bool output_close(OutputFile& file, bool commit);

}  // namespace quiven
