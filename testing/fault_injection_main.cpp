// quiven_fault_injection: the program with a failing bulletin write armed from the
// environment, for the end-to-end fault tests. The shipped program reads no environment.
// QUIVEN_FAULT holds one or more of these, separated by commas:
//
//   write:N                the N-th low-level bulletin write of the run fails (ENOSPC)
//   close                  the first bulletin close fails (EIO)
//   fsync                  the first flush to disk of a finished temporary file fails (EIO)
//   directory-fsync        the first flush to disk of a directory, after a rename, fails (EIO);
//                          Windows has no such flush, so quiven_fault_injection.exe never asks
//   stop:before-create     the run stops itself (SIGSTOP) once a bulletin's path is checked,
//                          before its temporary file is made
//   stop:before-replace    the run stops itself once a temporary file is complete and flushed,
//                          before it is checked and renamed
//   stop:history-written   the run stops itself once the history's database file takes its first
//                          write, its journal complete
//   stop:journal-deleted   the run stops itself once the history's commit has deleted the journal
//   stop:leftover-locked   the run stops itself once it has opened and locked a temporary file a
//                          killed run left, before it looks at the name again to remove it
//   stop:temporary-made    the run stops itself once it has made a temporary file (POSIX), the
//                          ending signals held, before it arranges the file's removal
//
// Writes and flushes to disk count those of the history and its journal too.
// QUIVEN_DATE=YYYY-MM-DD is the date the run takes for today, QUIVEN_TIME=HH:MM:SS its time of
// day (so that two runs' histories can be compared whole).
//
// QUIVEN_INPUT_FAULT=NAME:N:E makes the N-th low-level read of the input NAME (as the run opens
// it, "DATA\PLANET.BRE") fail with error number E.
//
// QUIVEN_SYSTEM_READ_FAULT=PATH:B:E (POSIX only) fails the system's own read, below the run's
// seams: once B bytes of the file at PATH (the file it is when the run starts) have been read,
// every read of it fails with error number E; a read across B returns the bytes up to it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#endif

#include "platform/input_fault.h"
#include "platform/local_date.h"
#include "platform/output_fault.h"
#include "platform/screen.h"
#include "run/process_end.h"
#include "run/run_driver.h"
#include "run/run_state.h"

#if !defined(_WIN32)
// The program is linked with --wrap=read: every read of the run, the adapters' included,
// comes here first.
namespace {

bool g_system_read_fault_armed = false;
dev_t g_system_read_fault_device = 0;
ino_t g_system_read_fault_inode = 0;
off_t g_system_read_fault_after = 0;
int g_system_read_fault_error = 0;

void arm_system_read_fault_from_environment() {
    const char* fault = std::getenv("QUIVEN_SYSTEM_READ_FAULT");
    if (!fault) return;
    const std::string armed = fault;
    const std::size_t error_colon = armed.rfind(':');
    const std::size_t bytes_colon = error_colon == std::string::npos ? error_colon : armed.rfind(':', error_colon - 1);
    if (bytes_colon == std::string::npos) return;
    struct stat info;
    if (stat(armed.substr(0, bytes_colon).c_str(), &info) != 0) return;
    g_system_read_fault_device = info.st_dev;
    g_system_read_fault_inode = info.st_ino;
    g_system_read_fault_after = std::atoll(armed.c_str() + bytes_colon + 1);
    g_system_read_fault_error = std::atoi(armed.c_str() + error_colon + 1);
    g_system_read_fault_armed = true;
}

}  // namespace

extern "C" ssize_t __real_read(int descriptor, void* buffer, size_t size);

extern "C" ssize_t __wrap_read(int descriptor, void* buffer, size_t size) {
    struct stat info;
    if (g_system_read_fault_armed && fstat(descriptor, &info) == 0 && info.st_dev == g_system_read_fault_device &&
        info.st_ino == g_system_read_fault_inode) {
        const off_t position = lseek(descriptor, 0, SEEK_CUR);
        if (position >= g_system_read_fault_after) {
            errno = g_system_read_fault_error;
            return -1;
        }
        const size_t left = static_cast<size_t>(g_system_read_fault_after - position);
        if (size > left) size = left;
    }
    return __real_read(descriptor, buffer, size);
}
#else
namespace {
void arm_system_read_fault_from_environment() {}
}  // namespace
#endif

namespace {

void arm_fault_from_environment() {
    const char* fault = std::getenv("QUIVEN_FAULT");
    if (!fault) return;
    int failing_write = 0;
    bool failing_close = false, failing_file_sync = false, failing_directory_sync = false;
    const std::string faults = fault;
    for (std::size_t start = 0; start <= faults.size();) {
        std::size_t end = faults.find(',', start);
        if (end == std::string::npos) end = faults.size();
        const std::string one = faults.substr(start, end - start);
        if (one.rfind("write:", 0) == 0) failing_write = std::atoi(one.c_str() + 6);
        failing_close = failing_close || one == "close";
        failing_file_sync = failing_file_sync || one == "fsync";
        failing_directory_sync = failing_directory_sync || one == "directory-fsync";
        if (one == "stop:before-create") quiven::set_output_stop_for_tests(quiven::OutputStop::before_create);
        if (one == "stop:before-replace") quiven::set_output_stop_for_tests(quiven::OutputStop::before_replace);
        if (one == "stop:history-written") quiven::set_output_stop_for_tests(quiven::OutputStop::history_written);
        if (one == "stop:journal-deleted") quiven::set_output_stop_for_tests(quiven::OutputStop::journal_deleted);
        if (one == "stop:leftover-locked") quiven::set_output_stop_for_tests(quiven::OutputStop::leftover_locked);
        if (one == "stop:temporary-made") quiven::set_output_stop_for_tests(quiven::OutputStop::temporary_made);
        start = end + 1;
    }
    quiven::set_output_fault_for_tests(failing_write, failing_close);
    quiven::set_output_sync_fault_for_tests(failing_file_sync, failing_directory_sync);
}

void arm_input_fault_from_environment() {
    const char* fault = std::getenv("QUIVEN_INPUT_FAULT");
    if (!fault) return;
    const char* name_end = std::strchr(fault, ':');
    if (!name_end) return;
    char name[256];
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(name_end - fault), fault);
    const char* error = std::strchr(name_end + 1, ':');
    quiven::set_input_fault_for_tests(name, std::atoi(name_end + 1), error ? std::atoi(error + 1) : 0);
}

void fix_date_from_environment() {
    const char* date = std::getenv("QUIVEN_DATE");
    int year = 0, month = 0, day = 0;
    if (!date || std::sscanf(date, "%d-%d-%d", &year, &month, &day) != 3) return;
    const quiven::CalendarDate today{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                                     static_cast<std::uint8_t>(day)};
    quiven::set_local_date_for_tests(&today);
}

void fix_time_from_environment() {
    const char* time = std::getenv("QUIVEN_TIME");
    int hour = 0, minute = 0, second = 0;
    if (!time || std::sscanf(time, "%d:%d:%d", &hour, &minute, &second) != 3) return;
    quiven::set_local_time_of_day_for_tests(hour, minute, second);
}

}  // namespace

int main() {
    fix_date_from_environment();
    fix_time_from_environment();
    arm_fault_from_environment();
    arm_input_fault_from_environment();
    arm_system_read_fault_from_environment();
    quiven::screen_start();
    const int status = quiven::run_quiven(quiven::the_run, quiven::process_console());
    quiven::end_process_after_run(status, quiven::the_run);
}
