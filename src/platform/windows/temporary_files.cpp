// The temporary file an interrupted run removes, on Windows: removed by the console control
// handler too, which runs on a thread of its own, so the removal holds the ending events back
// while a file and its registration come and go together.
#include <windows.h>

#include "platform/ending_signals.h"
#include "platform/temporary_files.h"
#include "platform/windows/temporary_files.h"
#include "platform/windows/wide_path.h"

namespace quiven {
namespace {

wchar_t g_temporary_path[4096];
volatile LONG g_temporary_registered = 0;

}  // namespace

void register_temporary_file(const char* path) {
    InterlockedExchange(&g_temporary_registered, 0);
    // The path as the output file keeps it, UTF-8 of the full path. A name cut to fit would be
    // another file's name, and removing that is worse than leaving a temporary file behind.
    if (!wide_path_from_utf8(path, g_temporary_path, sizeof g_temporary_path / sizeof g_temporary_path[0])) return;
    InterlockedExchange(&g_temporary_registered, 1);
}

void forget_temporary_file() { InterlockedExchange(&g_temporary_registered, 0); }

void remove_temporary_file_while_held() {
    if (InterlockedExchange(&g_temporary_registered, 0)) DeleteFileW(g_temporary_path);
}

void remove_temporary_file_now() {
    hold_ending_signals();
    remove_temporary_file_while_held();
    release_ending_signals();
}

}  // namespace quiven
