// Where the bulletin output file asks whether this write, close or flush to disk is to fail,
// and where a test may stop the run to change the file system under it. The shipped program
// links output_fault_off.cpp, which always says no and never stops; the tests and the
// fault-injection program link output_fault_armed.cpp, which a test arms.
#pragma once

namespace quiven {

// Asked before every low-level bulletin write, and every write to the history and its journal.
bool output_write_fails();
// Asked at every bulletin close.
bool output_close_fails();
// Asked at the flush to disk of a finished temporary file, and of its directory after the
// rename (POSIX only: Windows has no flush of a directory, so its adapter never asks); the
// first also at every flush of the history or its journal.
bool output_file_sync_fails();
bool output_directory_sync_fails();

// The moments of a bulletin's creation and replacement a test may stop the run at.
enum class OutputStop {
    none,
    before_create,    // the path is walked and checked; the temporary file is not made yet
    before_replace,   // the temporary file is complete and flushed; it is not checked or renamed yet
    history_written,  // the history's database file has taken its first write of the run, its journal on disk
    journal_deleted,  // the history's transaction is committed and its journal just deleted
    leftover_locked,  // a killed run's temporary file is opened and locked, its name not looked at again yet
    temporary_made,   // a temporary file is made, the ending signals held, its removal not yet arranged
};
// Armed seam only: at the armed moment the run stops itself (SIGSTOP) until continued; where
// there is no SIGSTOP it says so on standard error and waits until it is ended.
void output_stop_point(OutputStop reached);

// Armed seam only: the failing_write-th write from now fails with ENOSPC (0: none), and the
// next close fails with EIO when failing_close is set.
void set_output_fault_for_tests(int failing_write, bool failing_close);
// Armed seam only: the next flush to disk of a temporary file, or of a directory, fails with EIO.
void set_output_sync_fault_for_tests(bool failing_file_sync, bool failing_directory_sync);
// Armed seam only: the first time the run reaches stop, it stops there (OutputStop::none: never).
void set_output_stop_for_tests(OutputStop stop);

}  // namespace quiven
