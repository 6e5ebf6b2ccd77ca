/*
 * Answers false to each question, and its stop point returns at once.
 */
#include "platform/output_fault.h"

namespace quiven {

bool output_write_fails() { return false; }
bool output_close_fails() { return false; }
bool output_file_sync_fails() { return false; }
bool output_directory_sync_fails() { return false; }
void output_stop_point(OutputStop) {}

}  // namespace quiven
