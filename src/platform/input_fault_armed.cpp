#include <cstring>

#include "platform/input_fault.h"

namespace quiven {
namespace {

char g_failing_input[256] = "";
// Counted down by every low-level read of that input; 0 means no fault is armed.
int g_reads_until_fault = 0;
int g_fault_error = 0;

}  // namespace

int input_read_fault(const char* dos_name) {
    if (g_reads_until_fault == 0 || !dos_name || std::strcmp(dos_name, g_failing_input) != 0) return 0;
    return --g_reads_until_fault == 0 ? g_fault_error : 0;
}

void set_input_fault_for_tests(const char* dos_name, int failing_read, int error_number) {
    std::strncpy(g_failing_input, dos_name ? dos_name : "", sizeof g_failing_input - 1);
    g_failing_input[sizeof g_failing_input - 1] = '\0';
    g_reads_until_fault = failing_read > 0 ? failing_read : 0;
    g_fault_error = error_number;
}

}  // namespace quiven
