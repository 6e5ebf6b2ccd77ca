#include "run/process_end.h"

#include "platform/process.h"
#include "platform/screen.h"

namespace quiven {

void end_process_after_run(int status, const char* failure_message) {
    const bool failed = failure_message && failure_message[0] != '\0';
    if (failed && (!screen_is_painting() || !standard_error_is_a_terminal())) {
        write_standard_error_line(failure_message);
    }
    screen_finish();
    if (const int error = screen_output_error()) {
        write_standard_error_line("quiven: write error: ", system_error_text(error));
        status = 1;
    }
    exit_process(status);
}

}  // namespace quiven
