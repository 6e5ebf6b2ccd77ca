#include "platform/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/output_fault.h"
#include "platform/process.h"

namespace quiven {
namespace {

constexpr int kMaxSymbolicLinks = 40;

bool copy_path(char* destination, const char* source, std::size_t capacity) {
    const std::size_t length = std::strlen(source);
    if (length + 1 > capacity) return false;
    std::memcpy(destination, source, length + 1);
    return true;
}

// Follows symbolic links so that the bulletin replaces the real file, not the link. A
// dangling link leads to the file it names, which is then created.
bool follow_symbolic_links(char* path, std::size_t capacity) {
    for (int depth = 0; depth < kMaxSymbolicLinks; ++depth) {
        struct stat info;
        if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        char link[kPathCapacity];
        const ssize_t length = readlink(path, link, sizeof link - 1);
        if (length <= 0) return false;
        link[length] = '\0';
        if (link[0] == '/') {
            if (!copy_path(path, link, capacity)) return false;
            continue;
        }
        char* slash = std::strrchr(path, '/');
        const std::size_t directory_length = slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
        if (directory_length + static_cast<std::size_t>(length) + 1 > capacity) return false;
        std::memcpy(path + directory_length, link, static_cast<std::size_t>(length) + 1);
    }
    errno = ELOOP;
    return false;
}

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
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

void flush_buffer(OutputFile& file) {
    if (file.buffered == 0) return;
    if (file.open && !file.failed && !write_all(file.descriptor, file.buffer, file.buffered)) file.failed = true;
    file.buffered = 0;
}

void append_bytes(OutputFile& file, const char* data, std::size_t length) {
    if (file.buffered + length > kOutputBufferSize) {
        flush_buffer(file);
        if (length > kOutputBufferSize) {
            if (!file.failed && !write_all(file.descriptor, data, length)) file.failed = true;
            return;
        }
    }
    std::memcpy(file.buffer + file.buffered, data, length);
    file.buffered += length;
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
    if (file.temporary_path[0] != '\0') {
        unlink(file.temporary_path);
        forget_temporary_file();
        file.temporary_path[0] = '\0';
    }
    file.pending = false;
}

void reset(OutputFile& file) {
    file.open = false;
    file.failed = false;
    file.replaces_target = false;
    file.pending = false;
    file.mode = 0;
    file.buffered = 0;
    file.target_path[0] = '\0';
    file.temporary_path[0] = '\0';
}

}  // namespace

bool output_create(OutputFile& file, const char* dos_name) {
    reset(file);
    if (!resolve_dos_path(dos_name, file.target_path, sizeof file.target_path)) return false;
    if (!follow_symbolic_links(file.target_path, sizeof file.target_path)) return false;

    struct stat existing;
    const bool exists = stat(file.target_path, &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) return false;
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or FIFO is the destination itself; there is nothing to replace.
        file.descriptor = ::open(file.target_path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        file.open = file.descriptor >= 0;
        return file.open;
    }
    if (exists && access(file.target_path, W_OK) != 0) return false;

    if (!temporary_template_for(file.target_path, file.temporary_path, sizeof file.temporary_path)) return false;
    file.descriptor = mkstemp(file.temporary_path);
    if (file.descriptor < 0) {
        file.temporary_path[0] = '\0';
        return false;
    }
    register_temporary_file(file.temporary_path);
    file.open = true;
    file.replaces_target = true;
    file.mode = exists ? static_cast<unsigned int>(existing.st_mode & 07777) : mode_for_new_files();
    if (exists) {
        // Keeping owner and group needs privileges the run may lack; the mode is what counts.
        if (fchown(file.descriptor, existing.st_uid, existing.st_gid) != 0) {
            // not permitted: the file then belongs to whoever runs the program
        }
    }
    if (fchmod(file.descriptor, static_cast<mode_t>(file.mode)) != 0) {
        ::close(file.descriptor);
        file.open = false;
        discard_temporary(file);
        return false;
    }
    return true;
}

bool output_reopen_for_append(OutputFile& file) {
    if (file.open) return true;
    const char* path = file.replaces_target ? file.temporary_path : file.target_path;
    if (file.replaces_target && !file.pending) return false;
    if (path[0] == '\0') return false;
    file.descriptor = ::open(path, O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    file.open = file.descriptor >= 0;
    file.failed = false;
    file.buffered = 0;
    if (file.open) file.pending = false;
    return file.open;
}

void output_flush(OutputFile& file) { flush_buffer(file); }

void output_write(OutputFile& file, const char* data, std::size_t length) {
    if (!file.open || file.failed) return;
    while (length > 0) {
        const void* newline = std::memchr(data, '\n', length);
        const std::size_t run = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - data) : length;
        if (run > 0) append_bytes(file, data, run);
        if (!newline) return;
        append_bytes(file, "\r\n", 2);
        data += run + 1;
        length -= run + 1;
    }
}

bool output_close(OutputFile& file, bool commit) {
    if (!file.open) return false;
    flush_buffer(file);
    const bool closed = close_descriptor(file);
    if (file.failed || !closed) {
        file.failed = true;
        discard_temporary(file);
        return false;
    }
    if (!file.replaces_target) return true;
    if (!commit) {
        file.pending = true;
        return true;
    }
    if (rename(file.temporary_path, file.target_path) != 0) {
        discard_temporary(file);
        return false;
    }
    forget_temporary_file();
    file.temporary_path[0] = '\0';
    file.pending = false;
    return true;
}

}  // namespace quiven
