#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/history_file.h"
#include "platform/posix/path_walk.h"

namespace quiven {
namespace {

// What SQLite adds to the database's name for its rollback journal.
const char kJournalSuffix[] = "-journal";

int refuse(HistoryPath& path, int error_number) {
    release_history_path(path);
    return error_number;
}

}  // namespace

int check_history_path(const char* dos_name, HistoryAccess access, HistoryPath& path) {
    path.directory = -1;
    path.sqlite_name[0] = '\0';
    char resolved[kPathCapacity];
    if (!resolve_dos_path(dos_name, resolved, sizeof resolved)) return ENAMETOOLONG;
    WalkedPath walked;
    if (const int error = walk_path(resolved, LinkTrust::running_user_or_root, walked)) return error;
    path.directory = walked.directory;
    const bool writing = access == HistoryAccess::read_write;
    if (!walked.exists && !writing) return refuse(path, ENOENT);
    if (walked.exists && !S_ISREG(walked.file.st_mode)) {
        return refuse(path, S_ISDIR(walked.file.st_mode) ? EISDIR : EINVAL);
    }
    if (writing) {
        if (walked.exists && faccessat(path.directory, walked.name, W_OK, 0) != 0) return refuse(path, errno);
        if (faccessat(path.directory, ".", W_OK | X_OK, 0) != 0) return refuse(path, errno);
    }
    // SQLite follows a journal's name wherever it leads; only its own kind of file may be there.
    char journal[kNameCapacity + sizeof kJournalSuffix];
    std::snprintf(journal, sizeof journal, "%s%s", walked.name, kJournalSuffix);
    struct stat journal_file;
    if (fstatat(path.directory, journal, &journal_file, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(journal_file.st_mode)) {
        return refuse(path, EINVAL);
    }
    // Through the held directory: a link swapped into the path since the walk leads nowhere
    // new, and the journal is made beside the database.
    const int length =
        std::snprintf(path.sqlite_name, sizeof path.sqlite_name, "/proc/self/fd/%d/%s", path.directory, walked.name);
    if (length < 0 || static_cast<std::size_t>(length) + sizeof kJournalSuffix > sizeof path.sqlite_name) {
        return refuse(path, ENAMETOOLONG);
    }
    return 0;
}

void release_history_path(HistoryPath& path) {
    if (path.directory >= 0) ::close(path.directory);
    path.directory = -1;
}

}  // namespace quiven
