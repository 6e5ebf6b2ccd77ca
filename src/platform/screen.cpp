// Scaffold: keeps the model only. The terminal painter and the text dump replace this.
#include "platform/screen.h"

namespace quiven {
namespace {
Console g_console;
}

Console& process_console() { return g_console; }
void screen_start() { console_reset(g_console); }
void screen_refresh() {}
void screen_refresh_now() {}
void screen_finish() {}
bool screen_is_painting() { return false; }

}  // namespace quiven
