// The dated log line of a run that a signal ends: the handler that tells the signal on
// standard error also gives the log (standard output, when no screen is painted) its line,
// composed beforehand, since a handler may only copy bytes.
#pragma once

namespace quiven {

// dated_start is what the run's log line begins with ("2027-01-03 04:30:00 "); from now on
// a signal that ends the run writes that and "quiven: stopped by SIGTERM; ..." as the log line.
void set_signal_log_line_start(const char* dated_start);

}  // namespace quiven
