#include "platform/output_fault.h"

namespace quiven {

bool output_write_fails() { return false; }
bool output_close_fails() { return false; }

}  // namespace quiven
