#include <windows.h>

#include "platform/pauses_adapter.h"

namespace quiven {

// Nothing breaks a Sleep: the console's control handler runs on a thread of its own.
int sleep_milliseconds(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
    return 0;
}

}  // namespace quiven
