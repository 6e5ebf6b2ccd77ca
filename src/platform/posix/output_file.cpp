#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>  // renameat
#include <cstring>

#include "platform/ending_signals.h"
#include "platform/failure_reason.h"
#include "platform/output_fault.h"
#include "platform/output_file_adapter.h"
#include "platform/posix/path_walk.h"
#include "platform/posix/temporary_files.h"
#include "platform/temporary_files.h"

namespace quiven {
namespace {

unsigned int mode_for_new_files() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned int>(mask);
}

bool write_all(int descriptor, const char* data, std::size_t length) {
    while (length > 0) {
        if (output_write_fails()) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t written = ::write(descriptor, data, length);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            // No byte taken and no reason given: trying again would never end.
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

void release_directory(OutputFile& file) {
    if (file.directory >= 0) ::close(file.directory);
    file.directory = -1;
    file.directory_readable = false;
}

bool fail(OutputFile& file, int error_number) {
    output_note_failure(file, error_number);
    return false;
}

// The flush to disk: 0, or the error number.
int synchronise(int descriptor, bool (*fault)()) {
    if (fault()) return EIO;
    return fsync(descriptor) == 0 || errno == EINVAL ? 0 : errno;  // EINVAL: a file system without it
}

bool close_descriptor(OutputFile& file) {
    file.open = false;
    const bool closed = ::close(file.descriptor) == 0;
    if (output_close_fails()) {
        errno = EIO;
        return false;
    }
    return closed;
}

// Removes the temporary file by its name in the held directory, unless it was forgotten.
void discard_temporary(OutputFile& file) {
    if (file.pending || file.open) ::close(file.descriptor);
    file.open = false;
    if (file.temporary_path[0] != '\0') {
        hold_ending_signals();
        unlinkat(file.directory, file.temporary_path, 0);
        forget_temporary_file();
        release_ending_signals();
        file.temporary_path[0] = '\0';
    }
    file.pending = false;
    release_directory(file);
}

bool in_sticky_directory(const OutputFile& file) {
    struct stat holder;
    return fstat(file.directory, &holder) != 0 || (holder.st_mode & S_ISVTX) != 0;
}

// A replaced file keeps its permissions, never privileges: the read, write and execute bits
// and the group (a 0640 bulletin stays readable by the board's group), and its owner only
// where nobody could have planted it: a file of one link, the running user's, or in a
// directory without the sticky bit when root runs. A failure to keep the group is no fault.
bool take_permissions(OutputFile& file, const WalkedPath& walked) {
    if (!walked.exists) {
        file.mode = mode_for_new_files();
    } else {
        const struct stat& old = walked.file;
        file.mode = static_cast<unsigned int>(old.st_mode & 0777);
        const uid_t user = geteuid();
        const bool keeps_owner = old.st_nlink == 1 && (old.st_uid == user || (user == 0 && !in_sticky_directory(file)));
        if (fchown(file.descriptor, keeps_owner ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0) {
            // not permitted: the file then belongs to the running user's group
        }
    }
    return fchmod(file.descriptor, static_cast<mode_t>(file.mode)) == 0;
}

bool names_the_file_written(const OutputFile& file) {
    struct stat written;
    struct stat named;
    return fstat(file.descriptor, &written) == 0 &&
           fstatat(file.directory, file.temporary_path, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           written.st_dev == named.st_dev && written.st_ino == named.st_ino;
}

}  // namespace

int write_to_descriptor(const OutputFile& file, const char* data, std::size_t length) {
    if (file.descriptor < 0) return ENOBUFS;
    return write_all(file.descriptor, data, length) ? 0 : errno;
}

bool output_create(OutputFile& file, const char* dos_name) {
    output_reset(file);
    char path[kPathCapacity];
    if (!resolve_dos_path(dos_name, path, sizeof path)) return fail(file, ENAMETOOLONG);
    WalkedPath walked;
    if (const int error = walk_path(path, LinkTrust::running_user_or_root, walked)) return fail(file, error);
    file.directory = walked.directory;
    std::memcpy(file.target_path, walked.name, std::strlen(walked.name) + 1);

    // A device or a FIFO would be written raw, or block the run: only a regular file is a
    // bulletin.
    const bool regular = !walked.exists || S_ISREG(walked.file.st_mode);
    if (!regular || (walked.exists && faccessat(file.directory, file.target_path, W_OK, 0) != 0)) {
        const int error = regular ? errno : S_ISDIR(walked.file.st_mode) ? EISDIR : 0;
        release_directory(file);
        return fail(file, error);
    }
    // Read permission lets the run flush the directory and clean up after killed runs; one
    // that may only be entered and written is used without.
    const int readable = openat(file.directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) {
        ::close(file.directory);
        file.directory = readable;
        file.directory_readable = true;
    }

    output_stop_point(OutputStop::before_create);
    file.descriptor = create_temporary_file(file.directory, file.directory_readable, file.target_path,
                                            file.temporary_path, sizeof file.temporary_path);
    if (file.descriptor < 0) {
        const int create_error = errno;
        file.temporary_path[0] = '\0';
        release_directory(file);
        return fail(file, create_error);
    }
    file.open = true;
    if (!take_permissions(file, walked)) {
        output_note_failure(file, errno);
        discard_temporary(file);
        return false;
    }
    return true;
}

bool replace_target_with_temporary(OutputFile& file) {
    // The data reaches the disk before the name does, so a power cut finds yesterday's
    // bulletin or the whole new one.
    if (!file.failed) {
        if (const int error = synchronise(file.descriptor, output_file_sync_fails)) output_note_failure(file, error);
    }
    output_stop_point(OutputStop::before_replace);
    // A file swapped in under the temporary name is not installed, nor removed: it is not ours.
    if (!file.failed && !names_the_file_written(file)) {
        output_note_failure(file, kReasonTemporaryFileReplaced);
        forget_temporary_file();
        file.temporary_path[0] = '\0';
    }
    // Unlocked from its close to its rename, the file is kept from other runs' clean-up by
    // the directory's lock, which their clean-up takes alone.
    const bool locked = file.directory_readable && lock_directory_shared(file.directory);
    const bool closed = close_descriptor(file);
    if (!closed) output_note_failure(file, errno);
    if (file.failed) {
        discard_temporary(file);
        return false;
    }
    hold_ending_signals();
    const bool renamed = renameat(file.directory, file.temporary_path, file.directory, file.target_path) == 0;
    const int rename_error = errno;
    if (renamed) forget_temporary_file();
    release_ending_signals();
    if (locked) flock(file.directory, LOCK_UN);
    if (!renamed) {
        output_note_failure(file, rename_error);
        discard_temporary(file);
        return false;
    }
    file.temporary_path[0] = '\0';
    file.pending = false;
    file.replaced = true;
    // After the rename the directory's entry must reach the disk too for the new file to last.
    const int directory_error = file.directory_readable ? synchronise(file.directory, output_directory_sync_fails) : 0;
    release_directory(file);
    return directory_error == 0 || fail(file, directory_error);
}

}  // namespace quiven
