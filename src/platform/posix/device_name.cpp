/*
 * Reports no name as a device or stream, whatever its spelling.
 */
#include "platform/device_name.h"

namespace quiven {

bool names_a_device_or_stream(const char*) { return false; }

}  // namespace quiven
