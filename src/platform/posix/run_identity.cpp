/*
 * Moves a run whose effective user is root over to the user who owns the working directory or,
 * where root owns that, RESOURCE.DAT. The owner's account gives the group and supplementary
 * groups; these are set before the user, and the result is then read back from the kernel. Any
 * failure leaves its reason in the caller's buffer and returns false, possibly with some
 * identities already changed.
 */
#include "platform/run_identity.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_file.h"

namespace quiven {
namespace {

constexpr int kMostGroups = 256;

// Always returns false, so a caller can report and fail in one statement. An error_number of 0
// leaves out the system's error text.
bool refuse(char* refusal, std::size_t capacity, const char* words, unsigned owner, int error_number) {
    if (error_number != 0) {
        std::snprintf(refusal, capacity, "root's run cannot become the game directory's owner (user %u): %s: %s", owner,
                      words, std::strerror(error_number));
    } else {
        std::snprintf(refusal, capacity, "root's run cannot become the game directory's owner (user %u): %s", owner,
                      words);
    }
    return false;
}

// Whether every identity the process has is the user's, and root's can no longer be had back.
bool became(uid_t user, gid_t group, int group_count, const gid_t* groups) {
    uid_t real = 0, effective = 0, saved = 0;
    gid_t real_group = 0, effective_group = 0, saved_group = 0;
    if (getresuid(&real, &effective, &saved) != 0 || getresgid(&real_group, &effective_group, &saved_group) != 0) {
        return false;
    }
    if (real != user || effective != user || saved != user) return false;
    if (real_group != group || effective_group != group || saved_group != group) return false;
    gid_t now[kMostGroups];
    const int count = getgroups(kMostGroups, now);
    // A failed getgroups gives -1, which matches no group count and so also fails here.
    if (count != group_count) return false;
    // The kernel keeps the groups sorted: each must be one of the user's.
    for (int i = 0; i < count; ++i) {
        bool found = false;
        for (int j = 0; j < group_count && !found; ++j) found = now[i] == groups[j];
        if (!found) return false;
    }
    // The user is never 0 here, so both calls have to fail.
    return setuid(0) != 0 && seteuid(0) != 0;
}

}  // namespace

bool take_directory_owners_identity(char* refusal, std::size_t capacity) {
    refusal[0] = '\0';
    if (geteuid() != 0) return true;
    struct stat directory;
    if (stat(".", &directory) != 0) return refuse(refusal, capacity, "the directory", 0, errno);
    uid_t owner = directory.st_uid;
    char settings_path[kPathCapacity];
    struct stat settings;
    // lstat takes a symbolic link's own owner, not its target's. A missing or root-owned file
    // leaves the directory's owner standing.
    if (resolve_dos_path("RESOURCE.DAT", settings_path, sizeof settings_path) && lstat(settings_path, &settings) == 0 &&
        settings.st_uid != 0) {
        // Directory 1000 and file 1001 is refused; directory 0 and file 1000 goes on as 1000.
        if (owner != 0 && owner != settings.st_uid) {
            return refuse(refusal, capacity, "RESOURCE.DAT belongs to yet another user", owner, 0);
        }
        owner = settings.st_uid;
    }
    if (owner == 0) return true;
    // getpwuid may return null without setting errno when there is no such user, so a stale value
    // must not be reported.
    errno = 0;
    const passwd* account = getpwuid(owner);
    if (!account) return refuse(refusal, capacity, "the user has no account", owner, errno);
    const gid_t group = account->pw_gid;
    gid_t groups[kMostGroups];
    int group_count = kMostGroups;
    if (getgrouplist(account->pw_name, group, groups, &group_count) < 0) {
        return refuse(refusal, capacity, "the user is in too many groups", owner, 0);
    }
    // Groups go first: once setresuid gives up root, neither setgroups nor setresgid would be
    // permitted.
    if (setgroups(static_cast<std::size_t>(group_count), groups) != 0) {
        return refuse(refusal, capacity, "setgroups", owner, errno);
    }
    if (setresgid(group, group, group) != 0) return refuse(refusal, capacity, "setresgid", owner, errno);
    if (setresuid(owner, owner, owner) != 0) return refuse(refusal, capacity, "setresuid", owner, errno);
    if (!became(owner, group, group_count, groups)) {
        return refuse(refusal, capacity, "root's identity is still there", owner, 0);
    }
    return true;
}

}  // namespace quiven
