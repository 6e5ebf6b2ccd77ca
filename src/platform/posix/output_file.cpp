#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/output_descriptor.h"
#include "platform/output_fault.h"
#include "platform/process.h"
#include "platform/symbolic_links.h"

namespace quiven {
namespace {

// "dir/name" becomes "dir/.name.XXXXXX", "name" becomes "./.name.XXXXXX".
bool temporary_template_for(const char* target, char* result, std::size_t capacity) {
    const char* slash = std::strrchr(target, '/');
    int directory_length = slash ? static_cast<int>(slash - target) : 1;
    const char* directory = slash ? target : ".";
    const char* base = slash ? slash + 1 : target;
    if (slash == target) {  // a file in the root directory
        directory = "/";
        directory_length = 0;
    }
    const int written = std::snprintf(result, capacity, "%.*s/.%s.XXXXXX", directory_length, directory, base);
    return written > 0 && static_cast<std::size_t>(written) < capacity;
}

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

bool fail(OutputFile& file, int error_number) {
    output_note_failure(file, error_number);
    return false;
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

void discard_temporary(OutputFile& file) {
    if (file.pending) ::close(file.descriptor);
    if (file.temporary_path[0] != '\0') {
        hold_ending_signals();
        unlink(file.temporary_path);
        forget_temporary_file();
        release_ending_signals();
        file.temporary_path[0] = '\0';
    }
    file.pending = false;
}

// The name of the directory that holds path, in directory.
bool directory_of(const char* path, char* directory, std::size_t capacity) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) path = ".";  // a name without a directory is in the current one
    const std::size_t length = !slash || slash == path ? 1 : static_cast<std::size_t>(slash - path);
    if (length + 1 > capacity) return false;
    std::memcpy(directory, path, length);
    directory[length] = '\0';
    return true;
}

// After a rename, the directory entry itself must reach the disk for the new file to last.
bool flush_directory_of(const char* path) {
    char directory[kPathCapacity];
    if (!directory_of(path, directory, sizeof directory)) return false;
    const int descriptor = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool flushed = fsync(descriptor) == 0 || errno == EINVAL;  // a file system without it
    return ::close(descriptor) == 0 && flushed;
}

}  // namespace

int write_to_descriptor(const OutputFile& file, const char* data, std::size_t length) {
    if (file.descriptor < 0) return ENOBUFS;
    return write_all(file.descriptor, data, length) ? 0 : errno;
}

bool output_create(OutputFile& file, const char* dos_name) {
    output_reset(file);
    if (!resolve_dos_path(dos_name, file.target_path, sizeof file.target_path)) return fail(file, ENAMETOOLONG);
    // A refused link is the run's own judgement, not a failed call: no error number.
    if (!follow_symbolic_links(file.target_path, sizeof file.target_path, true)) return fail(file, 0);

    struct stat existing;
    const bool exists = stat(file.target_path, &existing) == 0;
    // A device or a FIFO would be written raw, or block the run: only a regular file is a
    // bulletin.
    if (exists && !S_ISREG(existing.st_mode)) return fail(file, S_ISDIR(existing.st_mode) ? EISDIR : 0);
    if (exists && access(file.target_path, W_OK) != 0) return fail(file, errno);

    if (!temporary_template_for(file.target_path, file.temporary_path, sizeof file.temporary_path)) {
        return fail(file, ENAMETOOLONG);
    }
    // A signal between creating the file and registering it would leave the file behind.
    hold_ending_signals();
    file.descriptor = mkstemp(file.temporary_path);
    const int create_error = errno;
    if (file.descriptor >= 0) register_temporary_file(file.temporary_path);
    release_ending_signals();
    if (file.descriptor < 0) {
        file.temporary_path[0] = '\0';
        return fail(file, create_error);
    }
    file.open = true;
    file.mode = exists ? static_cast<unsigned int>(existing.st_mode & 07777) : mode_for_new_files();
    if (exists) {
        // Keeping owner and group needs privileges the run may lack; the mode is what counts.
        if (fchown(file.descriptor, existing.st_uid, existing.st_gid) != 0) {
            // not permitted: the file then belongs to whoever runs the program
        }
    }
    if (fchmod(file.descriptor, static_cast<mode_t>(file.mode)) != 0) {
        output_note_failure(file, errno);
        ::close(file.descriptor);
        file.open = false;
        discard_temporary(file);
        return false;
    }
    return true;
}

bool replace_target_with_temporary(OutputFile& file) {
    // The data reaches the disk before the name does, so a power cut finds yesterday's
    // bulletin or the whole new one.
    if (!file.failed && fsync(file.descriptor) != 0) output_note_failure(file, errno);
    const bool closed = close_descriptor(file);
    if (!closed) output_note_failure(file, errno);
    if (file.failed) {
        discard_temporary(file);
        return false;
    }
    hold_ending_signals();
    const bool renamed = rename(file.temporary_path, file.target_path) == 0;
    const int rename_error = errno;
    if (renamed) forget_temporary_file();
    release_ending_signals();
    if (!renamed) {
        output_note_failure(file, rename_error);
        discard_temporary(file);
        return false;
    }
    file.temporary_path[0] = '\0';
    file.pending = false;
    if (!flush_directory_of(file.target_path)) return fail(file, errno);
    return true;
}

}  // namespace quiven
