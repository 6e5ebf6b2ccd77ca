/*
 * Turns a DOS-style name into a path on a file system that tells letter case apart, and opens and
 * reads input files by it. resolve_dos_path splits the name at either slash, and append_component
 * matches each part against the directory built so far, so the parts must be taken left to right.
 * open_input_file resolves the name, walks the path, looks at the file and only then opens it; the
 * descriptor it stores is the kind the read and close functions take.
 */
#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/dos_file_adapter.h"
#include "platform/dos_text.h"
#include "platform/failure_reason.h"
#include "platform/posix/path_walk.h"

namespace quiven {
namespace {

// lstat does not follow a link, so a link that leads nowhere still counts as an entry and keeps
// its spelling.
bool entry_exists(const char* path) {
    struct stat info;
    return lstat(path, &info) == 0;
}

// Appends the directory entry that stands for component, in the directory named by
// path[0..directory_length). Returns the new length, or 0 when it does not fit.
std::size_t append_component(char* path, std::size_t directory_length, std::size_t capacity, const char* component,
                             std::size_t component_length) {
    const bool needs_separator = directory_length > 0 && path[directory_length - 1] != '/';
    const std::size_t start = directory_length + (needs_separator ? 1 : 0);
    // The last 1 is the terminating null: "/bbs" and "news" need 4 + 1 + 4 + 1 = 10 bytes.
    if (start + component_length + 1 > capacity) return 0;
    if (needs_separator) path[directory_length] = '/';
    std::memcpy(path + start, component, component_length);
    path[start + component_length] = '\0';
    // An exact spelling wins without a search, even when other entries differ from it only in
    // letter case.
    if (entry_exists(path) || std::strcmp(path + start, ".") == 0 || std::strcmp(path + start, "..") == 0) {
        return start + component_length;
    }

    char wanted[256];
    if (component_length >= sizeof wanted) return start + component_length;
    std::memcpy(wanted, component, component_length);
    wanted[component_length] = '\0';

    // Cuts the path back to the directory for opendir. This overwrites the separator or the
    // component's first byte, so both are written again after the search.
    path[directory_length] = '\0';
    DIR* directory = opendir(directory_length == 0 ? "." : path);
    char best[256] = "";
    if (directory) {
        while (const dirent* entry = readdir(directory)) {
            // Among several matches the lowest in byte order wins, so the choice does not hang on
            // the order readdir gives: for "readme", "README" comes before "Readme".
            if (equal_ignoring_letter_case(entry->d_name, wanted) &&
                (best[0] == '\0' || std::strcmp(entry->d_name, best) < 0)) {
                std::strncpy(best, entry->d_name, sizeof best - 1);
                best[sizeof best - 1] = '\0';
            }
        }
        closedir(directory);
    }
    if (needs_separator) path[directory_length] = '/';
    // With no match, or a directory that cannot be read, the typed spelling goes back, so a file
    // yet to be made keeps it. A match is copied by the component's length, which relies on both
    // being equally long.
    std::memcpy(path + start, best[0] ? best : wanted, component_length);
    path[start + component_length] = '\0';
    return start + component_length;
}

}  // namespace

bool resolve_dos_path(const char* dos_name, char* path, std::size_t path_capacity) {
    if (path_capacity == 0) return false;
    std::size_t length = 0;
    const char* cursor = dos_name;
    if (*cursor == '/' || *cursor == '\\') {
        if (path_capacity < 2) return false;
        path[length++] = '/';
        ++cursor;
    }
    path[length] = '\0';
    while (*cursor) {
        const char* end = cursor;
        while (*end && *end != '/' && *end != '\\') ++end;
        const std::size_t component_length = static_cast<std::size_t>(end - cursor);
        // Empty parts are skipped, so doubled or trailing slashes add nothing: "a\\b/" gives
        // "a/b".
        if (component_length > 0) {
            length = append_component(path, length, path_capacity, cursor, component_length);
            if (length == 0) return false;
        }
        cursor = *end ? end + 1 : end;
    }
    // Only an empty name gets here, since a leading slash already counts as length 1; it stands
    // for the current directory.
    if (length == 0) {
        if (path_capacity < 2) return false;
        path[0] = '.';
        path[1] = '\0';
    }
    return true;
}

bool open_input_file(InputFile& file, const char* dos_name, bool text_mode) {
    prepare_input_file(file, dos_name, text_mode);
    char path[kPathCapacity];
    if (!resolve_dos_path(dos_name, path, sizeof path)) {
        file.error_number = ENAMETOOLONG;
        return false;
    }
    // Links are judged as a bulletin's are, and what the name leads to is looked at before it
    // is opened to be read: a FIFO would hold the run, a device (a modem's port) must not even
    // be opened, and /dev/zero or a terminal never ends.
    WalkedPath walked;
    if (const int error = walk_path(path, LinkTrust::running_user_or_root, walked)) {
        file.error_number = error;
        file.absent = error == ENOENT;
        return false;
    }
    // O_PATH gives a descriptor that fstat accepts without opening the file itself for reading.
    const int held = walked.exists ? openat(walked.directory, walked.name, O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
    struct stat seen;
    if (held < 0 || fstat(held, &seen) != 0) {
        file.error_number = walked.exists ? errno : ENOENT;
        file.absent = file.error_number == ENOENT;
        if (held >= 0) ::close(held);
        ::close(walked.directory);
        return false;
    }
    ::close(held);
    if (!S_ISREG(seen.st_mode)) {
        // A FIFO or device has no system error to report, so its number is 0; absent is set
        // although something is there.
        file.error_number = S_ISDIR(seen.st_mode) ? EISDIR : 0;
        file.absent = true;
        ::close(walked.directory);
        return false;
    }
    // Opened without waiting, and the descriptor stays non-blocking, so that a read that would
    // wait fails instead; it must be the very file looked at.
    const int descriptor =
        openat(walked.directory, walked.name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    // Kept before the close below, which may change errno.
    const int open_error = errno;
    ::close(walked.directory);
    if (descriptor < 0) {
        file.error_number = open_error;
        file.absent = open_error == ENOENT;
        return false;
    }
    struct stat info;
    if (fstat(descriptor, &info) != 0 || info.st_dev != seen.st_dev || info.st_ino != seen.st_ino) {
        file.error_number = kReasonFileReplaced;
        ::close(descriptor);
        return false;
    }
    file.descriptor = descriptor;
    file.unread = info.st_size > 0 ? static_cast<unsigned long long>(info.st_size) : 0;
    return true;
}

long read_input_descriptor(int descriptor, void* buffer, std::size_t size, int& error_number) {
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, size);
        if (count >= 0) return static_cast<long>(count);
        // A read cut short by a signal is tried again; 0, the end of the file, is returned above
        // as a count, not an error.
        if (errno != EINTR) {
            error_number = errno;
            return -1;
        }
    }
}

void close_input_descriptor(int descriptor) { ::close(descriptor); }

}  // namespace quiven
