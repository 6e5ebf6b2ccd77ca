#include "platform/history_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/output_fault.h"
#include "platform/posix/path_walk.h"

namespace quiven {
namespace {

// What SQLite adds to the database's name for its rollback journal.
const char kJournalSuffix[] = "-journal";

// The names SQLite is given: this prefix, the held directory's descriptor, "/" and the file's
// name in it. SQLite's own file layer reaches the files only by the system calls replaced
// below, which take such a name to the held directory (openat and its kin): no name is
// resolved again, and /proc is not needed. No real path begins so, so a call left out would
// fail rather than reach another file.
const char kHeldPrefix[] = "/.quiven-held-directory/";

// The history's files are the board's own: made readable and writable by their owner only.
constexpr mode_t kHistoryFileMode = 0600;

// The directory and the name within it ("" for the directory itself) of a held name, or false
// for any other name.
bool held_name(const char* name, int& directory, const char*& rest) {
    const std::size_t prefix = sizeof kHeldPrefix - 1;
    if (std::strncmp(name, kHeldPrefix, prefix) != 0) return false;
    char* end = nullptr;
    const long number = std::strtol(name + prefix, &end, 10);
    if (end == name + prefix || number < 0 || (*end != '/' && *end != '\0')) return false;
    directory = static_cast<int>(number);
    rest = *end == '/' ? end + 1 : end;
    return true;
}

// A name in the held directory that is not a regular file is, to SQLite, no file at all: a
// FIFO or a device planted as the journal is never opened to see whether it is hot.
int look(int directory, const char* rest, struct stat* info) {
    if (fstatat(directory, rest[0] ? rest : ".", info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (rest[0] && !S_ISREG(info->st_mode)) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

extern "C" int history_open(const char* name, int flags, int mode) {
    int directory = -1;
    const char* rest = nullptr;
    if (!held_name(name, directory, rest)) return ::open(name, flags, static_cast<mode_t>(mode));
    if (!rest[0]) return openat(directory, ".", flags | O_DIRECTORY | O_CLOEXEC);
    // Opened without waiting and without following a link, then kept only when it is a
    // regular file: a FIFO planted at any moment cannot hold the run, nor a link lead it away.
    const int descriptor = openat(directory, rest, flags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                                  static_cast<mode_t>(mode) & kHistoryFileMode);
    if (descriptor < 0) return -1;
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        errno = EINVAL;
        return -1;
    }
    const int status = fcntl(descriptor, F_GETFL);
    if (status >= 0) fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK);
    return descriptor;
}

extern "C" int history_access(const char* name, int mode) {
    int directory = -1;
    const char* rest = nullptr;
    if (!held_name(name, directory, rest)) return ::access(name, mode);
    struct stat info;
    if (look(directory, rest, &info) != 0) return -1;
    return faccessat(directory, rest[0] ? rest : ".", mode, 0);
}

extern "C" int history_stat(const char* name, struct stat* info) {
    int directory = -1;
    const char* rest = nullptr;
    if (!held_name(name, directory, rest)) return ::stat(name, info);
    return look(directory, rest, info);
}

extern "C" int history_lstat(const char* name, struct stat* info) {
    int directory = -1;
    const char* rest = nullptr;
    if (!held_name(name, directory, rest)) return ::lstat(name, info);
    return look(directory, rest, info);
}

extern "C" int history_unlink(const char* name) {
    int directory = -1;
    const char* rest = nullptr;
    if (!held_name(name, directory, rest)) return ::unlink(name);
    const int result = unlinkat(directory, rest, 0);
    const std::size_t length = std::strlen(rest);
    const std::size_t suffix = sizeof kJournalSuffix - 1;
    if (result == 0 && length > suffix && std::strcmp(rest + length - suffix, kJournalSuffix) == 0) {
        output_stop_point(OutputStop::journal_deleted);
    }
    return result;
}

// SQLite gives a file it has just made the mode it wants (its default 0644, or the database's
// for a journal); the history's files get only their owner's bits of it.
extern "C" int history_fchmod(int descriptor, mode_t mode) { return ::fchmod(descriptor, mode & kHistoryFileMode); }

bool replace_system_calls() {
    sqlite3_vfs* unix_vfs = sqlite3_vfs_find(nullptr);
    if (!unix_vfs || unix_vfs->iVersion < 3 || !unix_vfs->xSetSystemCall) return false;
    struct Replacement {
        const char* name;
        sqlite3_syscall_ptr call;
    };
    const Replacement replacements[] = {
        {"open", reinterpret_cast<sqlite3_syscall_ptr>(history_open)},
        {"access", reinterpret_cast<sqlite3_syscall_ptr>(history_access)},
        {"stat", reinterpret_cast<sqlite3_syscall_ptr>(history_stat)},
        {"lstat", reinterpret_cast<sqlite3_syscall_ptr>(history_lstat)},
        {"unlink", reinterpret_cast<sqlite3_syscall_ptr>(history_unlink)},
        {"fchmod", reinterpret_cast<sqlite3_syscall_ptr>(history_fchmod)},
    };
    for (const Replacement& replacement : replacements) {
        if (unix_vfs->xSetSystemCall(unix_vfs, replacement.name, replacement.call) != SQLITE_OK) return false;
    }
    return true;
}

int refuse(HistoryPath& path, int error_number) {
    release_history_path(path);
    return error_number;
}

// An existing history others can write is not the board's; one others can read is made the
// board's alone by its owner's run.
int make_history_the_boards(int directory, const char* name, const struct stat& file, bool writing) {
    if ((file.st_mode & S_IWOTH) != 0) return kReasonOthersCanWrite;
    if (!writing || (file.st_mode & S_IRWXO) == 0 || file.st_uid != geteuid()) return 0;
    const int descriptor = openat(directory, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return errno;
    struct stat opened;
    int error = 0;
    if (fstat(descriptor, &opened) != 0) {
        error = errno;
    } else if (opened.st_dev != file.st_dev || opened.st_ino != file.st_ino) {
        error = kReasonFileReplaced;
    } else if (::fchmod(descriptor, opened.st_mode & 07770 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0) {
        error = errno;
    }
    ::close(descriptor);
    return error;
}

}  // namespace

int check_history_path(const char* dos_name, HistoryAccess access, HistoryPath& path) {
    path.directory = -1;
    path.sqlite_name[0] = '\0';
    static const bool replaced = replace_system_calls();
    if (!replaced) return ENOSYS;
    char resolved[kPathCapacity];
    if (!resolve_dos_path(dos_name, resolved, sizeof resolved)) return ENAMETOOLONG;
    WalkedPath walked;
    if (const int error = walk_path(resolved, LinkTrust::running_user_or_root, walked)) return error;
    path.directory = walked.directory;
    // Where others can write, they can plant a journal of their own (a regular file, which the
    // next open would play back into the history as a hot journal) or swap the history itself;
    // a sticky directory stops neither the planting nor a reader's rollback.
    struct stat directory;
    if (fstat(path.directory, &directory) != 0) return refuse(path, errno);
    if ((directory.st_mode & S_IWOTH) != 0) return refuse(path, kReasonOthersCanWriteDirectory);
    const bool writing = access == HistoryAccess::read_write;
    if (!walked.exists && !writing) return refuse(path, ENOENT);
    if (walked.exists && !S_ISREG(walked.file.st_mode)) {
        return refuse(path, S_ISDIR(walked.file.st_mode) ? EISDIR : EINVAL);
    }
    if (writing) {
        if (walked.exists && faccessat(path.directory, walked.name, W_OK, 0) != 0) return refuse(path, errno);
        if (faccessat(path.directory, ".", W_OK | X_OK, 0) != 0) return refuse(path, errno);
    }
    if (walked.exists) {
        if (const int error = make_history_the_boards(path.directory, walked.name, walked.file, writing)) {
            return refuse(path, error);
        }
    }
    // A journal that is not SQLite's own kind of file is never opened (the replaced calls see
    // to that at every open); one that is there says so before the run begins.
    char journal[kNameCapacity + sizeof kJournalSuffix];
    std::snprintf(journal, sizeof journal, "%s%s", walked.name, kJournalSuffix);
    struct stat journal_file;
    if (fstatat(path.directory, journal, &journal_file, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(journal_file.st_mode)) return refuse(path, kReasonJournalNotRegularFile);
        if ((journal_file.st_mode & S_IWOTH) != 0) return refuse(path, kReasonOthersCanWrite);
    }
    const int length =
        std::snprintf(path.sqlite_name, sizeof path.sqlite_name, "%s%d/%s", kHeldPrefix, path.directory, walked.name);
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
