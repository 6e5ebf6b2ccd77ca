/*
 * Words an errno value through strerror, whose result later calls may overwrite.
 */
#include "platform/system_error_text.h"

#include <cstring>

namespace quiven {

const char* system_error_text(int error_number) { return std::strerror(error_number); }

}  // namespace quiven
