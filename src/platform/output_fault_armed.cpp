#include "platform/output_fault.h"

namespace quiven {
namespace {

// Counted down by every low-level write; 0 means no fault is armed.
int g_writes_until_fault = 0;
bool g_close_fault = false;

}  // namespace

bool output_write_fails() { return g_writes_until_fault > 0 && --g_writes_until_fault == 0; }

bool output_close_fails() {
    const bool fails = g_close_fault;
    g_close_fault = false;
    return fails;
}

void set_output_fault_for_tests(int failing_write, bool failing_close) {
    g_writes_until_fault = failing_write > 0 ? failing_write : 0;
    g_close_fault = failing_close;
}

}  // namespace quiven
