/*
 * Tells whether two DOS names lead to one file, or whether a name leads to the file that standard
 * output or error is written to. Both questions go through identify, which resolves the name,
 * walks the path and records device and inode, so different spellings and links compare equal.
 */
#include "platform/same_file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <initializer_list>

#include "platform/dos_file.h"
#include "platform/dos_text.h"
#include "platform/posix/path_walk.h"

namespace quiven {
namespace {

struct FileIdentity {
    bool exists;
    dev_t device;  // the file's, or its directory's when it does not exist
    ino_t inode;
    char name[kNameCapacity];  // the last name, when it does not exist
};

// Where the name leads, by the same walk a bulletin's creation takes, every link followed.
bool identify(const char* dos_name, FileIdentity& identity) {
    char path[kPathCapacity];
    if (!resolve_dos_path(dos_name, path, sizeof path)) return false;
    WalkedPath walked;
    if (walk_path(path, LinkTrust::any, walked) != 0) return false;
    struct stat directory;
    // A missing file has no inode, so its directory stands in for it; that must be read before the
    // descriptor is closed.
    const bool known = walked.exists || fstat(walked.directory, &directory) == 0;
    ::close(walked.directory);
    if (!known) return false;
    const struct stat& info = walked.exists ? walked.file : directory;
    identity.exists = walked.exists;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    std::memcpy(identity.name, walked.name, sizeof identity.name);
    return true;
}

}  // namespace

bool names_same_file(const char* dos_name, const char* other_dos_name) {
    if (std::strcmp(dos_name, other_dos_name) == 0) return true;
    static FileIdentity first;
    static FileIdentity second;
    // A name that cannot be resolved or walked counts as a different file.
    if (!identify(dos_name, first) || !identify(other_dos_name, second)) return false;
    if (first.exists != second.exists || first.device != second.device || first.inode != second.inode) return false;
    // Two missing files in one directory are the same when their names differ at most in letter
    // case.
    return first.exists || equal_ignoring_letter_case(first.name, second.name);
}

bool names_standard_output_or_error(const char* dos_name) {
    static FileIdentity named;
    if (!identify(dos_name, named) || !named.exists) return false;
    // Terminals, pipes and devices do not count, only a regular file the stream was redirected to.
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat log;
        if (fstat(stream, &log) == 0 && S_ISREG(log.st_mode) && log.st_dev == named.device &&
            log.st_ino == named.inode) {
            return true;
        }
    }
    return false;
}

}  // namespace quiven
