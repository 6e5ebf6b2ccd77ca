// The operating system's words for its error codes.
#pragma once

namespace quiven {

// The words for a system error code: an errno value on POSIX systems, a GetLastError code on
// Windows (as the error_number of a file record holds it), in UTF-8.
const char* system_error_text(int error_number);

}  // namespace quiven
