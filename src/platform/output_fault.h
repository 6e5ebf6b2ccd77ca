// Where the bulletin output file asks whether this write or close is to fail. The shipped
// program links output_fault_off.cpp, which always says no; the tests and the fault-injection
// program link output_fault_armed.cpp, which a test arms.
#pragma once

namespace quiven {

// Asked before every low-level bulletin write.
bool output_write_fails();
// Asked at every bulletin close.
bool output_close_fails();

// Armed seam only: the failing_write-th write from now fails with ENOSPC (0: none), and the
// next close fails with EIO when failing_close is set.
void set_output_fault_for_tests(int failing_write, bool failing_close);

}  // namespace quiven
