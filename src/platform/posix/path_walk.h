// Walking a path one name at a time from a directory held open, the way a careful root program
// must: every symbolic link met, in the path as written and in each link's target, is judged
// before it is followed, and what is then created, renamed or removed goes by the directory
// held at the end, never by the path again, so a link swapped in meanwhile changes nothing.
#pragma once

#include <sys/stat.h>

#include <cstddef>

#include "platform/failure_reason.h"

namespace quiven {

// The longest name one directory entry can have, and its NUL.
constexpr std::size_t kNameCapacity = 256;

enum class LinkTrust {
    any,  // to tell where a name leads, nothing is written there
    // Followed only when the link belongs to the running user or to root, and, in a sticky
    // world-writable directory (/tmp), to the running user or the directory's owner.
    running_user_or_root,
};

struct WalkedPath {
    int directory;             // the directory holding the last name: an O_PATH descriptor, the caller's to close
    char name[kNameCapacity];  // the last name, links followed
    bool exists;
    struct stat file;  // what the last name is, when it exists (never a link)
};

// Walks path (relative to the working directory, or absolute) to its directory and last name,
// following links as trust allows: 0, or the error number of what failed (ENOENT for a missing
// directory, ELOOP, ENAMETOOLONG, or
// kReasonLinkOfAnotherUser for a link the trust refused). No descriptor is left open on failure.
int walk_path(const char* path, LinkTrust trust, WalkedPath& walked);

}  // namespace quiven
