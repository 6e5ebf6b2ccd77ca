// Where the reading of an input file asks whether this read is to fail. The shipped program
// links input_fault_off.cpp, which always says no; the tests and the fault-injection program
// link input_fault_armed.cpp, which a test arms.
#pragma once

namespace quiven {

// Asked before every low-level read of the input opened as dos_name: the error the read is
// to fail with, 0 when it is to go ahead.
int input_read_fault(const char* dos_name);

// Armed seam only: the failing_read-th read of the input named dos_name (letter case and
// all) from now fails with error_number; failing_read 0 arms nothing.
void set_input_fault_for_tests(const char* dos_name, int failing_read, int error_number);

}  // namespace quiven
