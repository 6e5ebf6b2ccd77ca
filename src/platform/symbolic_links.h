// Following the symbolic links in a path the way a careful root program must: a link that
// another user could have planted in a shared directory is not followed.
#pragma once

#include <cstddef>

namespace quiven {

// Replaces path's last component, while it is a symbolic link, by what the link names, so
// that a file written there replaces the real file and not the link; a dangling link leads to
// the file it names. With only_trusted_links, a link (there or among the directories on the
// way) is followed only on the kernel's protected_symlinks terms: it is not in a sticky
// world-writable directory, or it belongs to the effective user or to the directory's owner.
// False (errno EACCES) for a link refused so, a loop, or a result that does not fit.
bool follow_symbolic_links(char* path, std::size_t capacity, bool only_trusted_links);

}  // namespace quiven
