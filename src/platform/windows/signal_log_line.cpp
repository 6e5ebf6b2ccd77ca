#include "platform/signal_log_line.h"

namespace quiven {

// The console control handler ends the run with its own line on standard error; the dated
// log line is not written there yet.
void set_signal_log_line_start(const char*) {}

}  // namespace quiven
