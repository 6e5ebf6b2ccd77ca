#include "platform/posix/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "platform/dos_file.h"
#include "platform/ending_signals.h"
#include "platform/output_fault.h"
#include "platform/temporary_file_name.h"
#include "platform/temporary_files.h"

namespace quiven {
namespace {

// Read by the signal handlers too, so plain storage and a flag.
int g_registered_directory = -1;
char g_registered_name[kPathCapacity];
volatile std::sig_atomic_t g_temporary_registered = 0;

void make_unique_part(char* unique) {
    unsigned char entropy[kTemporaryUniqueLength];
    if (getentropy(entropy, sizeof entropy) != 0) {
        // No entropy source: the clock and the process still differ between tries and runs.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long mixed =
            static_cast<unsigned long>(now.tv_nsec) * 2654435761u ^ static_cast<unsigned long>(getpid());
        for (unsigned char& byte : entropy) {
            byte = static_cast<unsigned char>(mixed);
            mixed = mixed * 6364136223846793005u + 1442695040888963407u;
        }
    }
    fill_temporary_unique_part(unique, entropy);
}

// Removes the running user's temporary files in directory that no live run holds locked. Each
// is removed only while the name still leads to the file that was checked and locked.
void remove_leftovers(int directory) {
    const int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const uid_t user = geteuid();
    while (const dirent* entry = readdir(entries)) {
        if (!is_temporary_file_name(entry->d_name)) continue;
        const int left = openat(directory, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (left < 0) continue;
        struct stat held;
        struct stat named;
        if (fstat(left, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == user &&
            flock(left, LOCK_EX | LOCK_NB) == 0) {
            output_stop_point(OutputStop::leftover_locked);
            // Another file may have taken the name since it was opened: only the locked one goes.
            if (fstatat(directory, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
                named.st_ino == held.st_ino) {
                unlinkat(directory, entry->d_name, 0);
            }
        }
        ::close(left);
    }
    closedir(entries);
}

// Set once a lock has outlasted the wait: another program holds directories locked, and the
// run waits for such a lock once, not once per file.
bool g_directory_lock_outlasted_wait = false;

}  // namespace

bool lock_directory_shared(int directory) {
    // Another run's clean-up holds it for one listing; a lock held longer is no clean-up of
    // ours, and the run does not wait on it.
    const int most_tries = g_directory_lock_outlasted_wait ? 1 : 100;
    for (int tries = 0; tries < most_tries; ++tries) {
        if (flock(directory, LOCK_SH | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (tries + 1 == most_tries) break;
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    g_directory_lock_outlasted_wait = true;
    return false;
}

int create_temporary_file(int directory, bool readable, const char* target, char* name, std::size_t capacity) {
    char* unique = start_temporary_file_name(name, capacity, target);
    if (!unique) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // Another run's clean-up takes the directory's lock alone, so it never finds a file of a
    // live run in the moment between its creation and its lock.
    bool locked = false;
    if (readable) {
        locked = flock(directory, LOCK_EX | LOCK_NB) == 0;
        if (locked) {
            remove_leftovers(directory);
        } else {
            locked = lock_directory_shared(directory);
        }
    }
    int descriptor = -1;
    int error = EEXIST;
    for (int tries = 0; tries < 100 && descriptor < 0 && error == EEXIST; ++tries) {
        make_unique_part(unique);
        // A signal between creating the file and noting it would leave the file behind.
        hold_ending_signals();
        descriptor = openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        error = errno;
        if (descriptor >= 0) output_stop_point(OutputStop::temporary_made);
        if (descriptor >= 0) register_temporary_file_at(directory, name);
        release_ending_signals();
    }
    if (descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
        error = errno;
        hold_ending_signals();
        unlinkat(directory, name, 0);
        forget_temporary_file();
        release_ending_signals();
        ::close(descriptor);
        descriptor = -1;
    }
    if (locked) flock(directory, LOCK_UN);
    if (descriptor < 0) errno = error;
    return descriptor;
}

void register_temporary_file_at(int directory, const char* name) {
    g_temporary_registered = 0;
    // A name cut to fit would be another file's name, and removing that is worse than
    // leaving a temporary file behind.
    const int length = std::snprintf(g_registered_name, sizeof g_registered_name, "%s", name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof g_registered_name) return;
    g_registered_directory = directory;
    g_temporary_registered = 1;
}

void register_temporary_file(const char* path) { register_temporary_file_at(AT_FDCWD, path); }

void forget_temporary_file() { g_temporary_registered = 0; }

// Async-signal-safe: the screen's signal handler calls it before the process dies. The name
// goes by the directory held since the file was made, wherever a link now leads.
void remove_temporary_file_now() {
    if (g_temporary_registered) {
        unlinkat(g_registered_directory, g_registered_name, 0);
        g_temporary_registered = 0;
    }
}

}  // namespace quiven
