#include "platform/posix/path_walk.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/dos_file.h"

namespace quiven {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows before ELOOP

// A descriptor that only names a directory needs no read permission on it.
#ifdef O_PATH
constexpr int kLookupOnly = O_PATH;
#else
constexpr int kLookupOnly = O_RDONLY;
#endif

int open_directory(int at, const char* name) {
    return openat(at, name, kLookupOnly | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Moves the walk into next, an opened directory or -1: 0, or the error number.
int enter(int& directory, int next) {
    if (next < 0) return errno;
    ::close(directory);
    directory = next;
    return 0;
}

bool link_is_trusted(int directory, const struct stat& link) {
    const uid_t user = geteuid();
    if (link.st_uid != user && link.st_uid != 0) return false;
    struct stat holder;
    if (fstat(directory, &holder) != 0) return false;
    const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == user || link.st_uid == holder.st_uid;
}

// Puts the target of the link called name in directory in place of what path holds up to
// end: the walk goes on from the start of path, in "/" for an absolute target. 0, or the
// error number.
int splice_link(int& directory, const char* name, char* path, std::size_t end) {
    char spliced[kPathCapacity];
    const ssize_t length = readlinkat(directory, name, spliced, sizeof spliced);
    if (length < 0) return errno;
    const std::size_t rest = std::strlen(path + end);
    if (length == 0) return ENOENT;
    if (static_cast<std::size_t>(length) + rest + 1 > sizeof spliced) return ENAMETOOLONG;
    std::memcpy(spliced + length, path + end, rest + 1);
    std::memcpy(path, spliced, static_cast<std::size_t>(length) + rest + 1);
    if (spliced[0] == '/') return enter(directory, open_directory(AT_FDCWD, "/"));
    return 0;
}

int walk_from(int& directory, char* path, LinkTrust trust, WalkedPath& walked) {
    std::size_t at = 0;
    for (int links = 0;;) {
        while (path[at] == '/') ++at;
        std::size_t length = 0;
        while (path[at + length] != '\0' && path[at + length] != '/') ++length;
        const std::size_t end = at + length;
        std::size_t next = end;
        while (path[next] == '/') ++next;
        const bool last = path[next] == '\0';
        const bool trailing_slash = last && next > end;

        char* name = walked.name;
        if (length >= kNameCapacity) return ENAMETOOLONG;
        std::memcpy(name, path + at, length);
        name[length] = '\0';
        if (length == 0) std::memcpy(name, ".", 2);  // "/" itself, or a path of slashes

        if (!last && std::strcmp(name, ".") == 0) {
            at = next;
            continue;
        }
        if (!last && std::strcmp(name, "..") == 0) {
            if (const int error = enter(directory, open_directory(directory, ".."))) return error;
            at = next;
            continue;
        }
        struct stat info;
        if (fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !last) return errno;
            walked.exists = false;
            return trailing_slash ? EISDIR : 0;
        }
        if (S_ISLNK(info.st_mode)) {
            if (trust == LinkTrust::running_user_or_root && !link_is_trusted(directory, info)) {
                return kReasonLinkOfAnotherUser;
            }
            if (++links > kMostLinks) return ELOOP;
            if (const int error = splice_link(directory, name, path, end)) return error;
            at = 0;
            continue;
        }
        if (last) {
            if (trailing_slash && !S_ISDIR(info.st_mode)) return ENOTDIR;
            walked.exists = true;
            walked.file = info;
            return 0;
        }
        // Opened without following: a link swapped in since the look above is not a directory.
        if (const int error = enter(directory, open_directory(directory, name))) return error;
        at = next;
    }
}

}  // namespace

int walk_path(const char* path, LinkTrust trust, WalkedPath& walked) {
    char rest[kPathCapacity];
    const std::size_t length = std::strlen(path);
    if (length + 1 > sizeof rest) return ENAMETOOLONG;
    std::memcpy(rest, path, length + 1);
    int directory = open_directory(AT_FDCWD, rest[0] == '/' ? "/" : ".");
    if (directory < 0) return errno;
    const int error = walk_from(directory, rest, trust, walked);
    if (error != 0) {
        ::close(directory);
        return error;
    }
    walked.directory = directory;
    return 0;
}

}  // namespace quiven
