/*
 * Rewrites a path in place, one link a round, until its last component is no symbolic link. When
 * only trusted links may be followed, each round checks the directories again before the last
 * component, because the link just followed may have brought in new directories. Both checks rest
 * on link_is_trusted.
 */
#include "platform/symbolic_links.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_file.h"

namespace quiven {
namespace {

// Bounds the rounds, so that two links naming each other end in ELOOP. A chain of 39 links still
// resolves: the 40th round finds the real name.
constexpr int kMaxSymbolicLinks = 40;

bool copy_path(char* destination, const char* source, std::size_t capacity) {
    const std::size_t length = std::strlen(source);
    if (length + 1 > capacity) return false;
    std::memcpy(destination, source, length + 1);
    return true;
}

// path[0..length) names a symbolic link, described by link_info.
bool link_is_trusted(const char* path, std::size_t length, const struct stat& link_info) {
    char directory[kPathCapacity];
    // Cuts back to just after the last slash: "/tmp/x" gives "/tmp/", "/x" gives "/", and a bare
    // "x" gives nothing, which stands for the current directory.
    std::size_t directory_length = length;
    while (directory_length > 0 && path[directory_length - 1] != '/') --directory_length;
    if (directory_length == 0) {
        std::memcpy(directory, ".", 2);
    } else {
        std::memcpy(directory, path, directory_length);
        directory[directory_length] = '\0';
    }
    struct stat directory_info;
    // A directory that cannot be examined counts against the link.
    if (stat(directory, &directory_info) != 0) return false;
    // Both bits are needed, as in a /tmp of mode 1777.
    const bool shared = (directory_info.st_mode & S_ISVTX) != 0 && (directory_info.st_mode & S_IWOTH) != 0;
    return !shared || link_info.st_uid == geteuid() || link_info.st_uid == directory_info.st_uid;
}

// Every symbolic link among path's directories: each is followed by the kernel on the way.
bool directories_are_trusted(const char* path) {
    char prefix[kPathCapacity];
    const std::size_t length = std::strlen(path);
    if (length + 1 > sizeof prefix) return false;
    // Starts at 1 to pass over the root's slash. "/a//b/c" has "/a" and "/a//b" examined; the last
    // component is left to the caller.
    for (std::size_t end = 1; end < length; ++end) {
        if (path[end] != '/' || path[end - 1] == '/') continue;
        std::memcpy(prefix, path, end);
        prefix[end] = '\0';
        struct stat info;
        if (lstat(prefix, &info) != 0) return true;  // the rest does not exist either
        if (S_ISLNK(info.st_mode) && !link_is_trusted(prefix, end, info)) return false;
    }
    return true;
}

}  // namespace

bool follow_symbolic_links(char* path, std::size_t capacity, bool only_trusted_links) {
    for (int depth = 0; depth < kMaxSymbolicLinks; ++depth) {
        if (only_trusted_links && !directories_are_trusted(path)) {
            errno = EACCES;
            return false;
        }
        struct stat info;
        // A name that lstat cannot find is a success, since the file may yet be created there.
        if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        if (only_trusted_links && !link_is_trusted(path, std::strlen(path), info)) {
            errno = EACCES;
            return false;
        }
        char link[kPathCapacity];
        const ssize_t length = readlink(path, link, sizeof link - 1);
        if (length <= 0) return false;
        link[length] = '\0';
        if (link[0] == '/') {
            if (!copy_path(path, link, capacity)) return false;
            continue;
        }
        // A relative link counts from the link's own directory: "/b/x" naming "../y" becomes
        // "/b/../y". Without a slash the whole path is replaced.
        char* slash = std::strrchr(path, '/');
        const std::size_t directory_length = slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
        if (directory_length + static_cast<std::size_t>(length) + 1 > capacity) return false;
        std::memcpy(path + directory_length, link, static_cast<std::size_t>(length) + 1);
    }
    errno = ELOOP;
    return false;
}

}  // namespace quiven
