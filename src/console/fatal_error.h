// The fatal error screen: an error box with one message over whatever the screen shows. The
// run driver paints it when it ends a run.
#pragma once

#include "platform/console_model.h"

namespace quiven {

// Paints the error box with its heading and the message (shown literally, "%" included);
// with clear_body, rows 5-23 first become the background pattern.
void paint_error_box(Console& console, const char* message, bool clear_body);

}  // namespace quiven
