// On Windows the events that end a run come to the console control handler on a thread of
// its own: holding them back is holding that thread out, by a lock the handler's ending takes.
#include <windows.h>

#include "platform/ending_signals.h"

namespace quiven {
namespace {

SRWLOCK g_hold_lock = SRWLOCK_INIT;

}  // namespace

void hold_ending_signals() { AcquireSRWLockExclusive(&g_hold_lock); }
void release_ending_signals() { ReleaseSRWLockExclusive(&g_hold_lock); }

}  // namespace quiven
