// The Windows screen device's part in a run that a console control event ends.
#pragma once

namespace quiven {

// On the control handler's thread, in turn with the paints: the console as the user had it
// with the cursor below the frame when it is painted, or the event named on standard error
// when nothing is painted; nothing is painted after it.
void give_console_back_interrupted(const char* event_name);

}  // namespace quiven
