// Where a name leads on a POSIX system: an existing file by its device and inode (letter case,
// "." and "..", hard and symbolic links all lead there); a file not there yet by its
// directory's device and inode and its last name, letters compared as DOS does.
#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

#include "platform/dos_text.h"
#include "platform/posix/path_walk.h"

namespace quiven {

// By the same walk a bulletin's creation takes.
bool identify_dos_name(const char* dos_name, FileIdentity& identity) {
    char path[kPathCapacity];
    if (!resolve_dos_path(dos_name, path, sizeof path)) return false;
    WalkedPath walked;
    if (walk_path(path, LinkTrust::any, walked) != 0) return false;
    struct stat directory;
    const bool known = walked.exists || fstat(walked.directory, &directory) == 0;
    ::close(walked.directory);
    if (!known) return false;
    const struct stat& info = walked.exists ? walked.file : directory;
    identity.exists = walked.exists;
    identity.device = static_cast<unsigned long long>(info.st_dev);
    identity.file = static_cast<unsigned long long>(info.st_ino);
    static_assert(sizeof walked.name <= sizeof identity.path, "a last name fits a path");
    std::memcpy(identity.path, walked.name, sizeof walked.name);
    identity.last_name = identity.path;
    return true;
}

bool same_last_name(const char* name, const char* other_name) { return equal_ignoring_letter_case(name, other_name); }

bool identify_standard_stream(int stream, FileIdentity& identity) {
    struct stat log;
    if (fstat(stream == 2 ? STDERR_FILENO : STDOUT_FILENO, &log) != 0 || !S_ISREG(log.st_mode)) return false;
    identity.exists = true;
    identity.device = static_cast<unsigned long long>(log.st_dev);
    identity.file = static_cast<unsigned long long>(log.st_ino);
    identity.last_name = nullptr;
    return true;
}

}  // namespace quiven
