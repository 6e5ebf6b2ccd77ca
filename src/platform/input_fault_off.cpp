/*
 * Lets each read go ahead by answering 0 for any input.
 */
#include "platform/input_fault.h"

namespace quiven {

int input_read_fault(const char*) { return 0; }

}  // namespace quiven
