// How the process ends after its one run.
#pragma once

#include <cstddef>

#include "platform/shown_text.h"
#include "run/run_state.h"

namespace quiven {

// Room for the longest log line: every file a run writes named with every byte shown as a
// three-byte glyph, or a message so shown with the system's reason.
constexpr std::size_t kLogLineCapacity = kMostWrittenFiles * shown_text_capacity(kFileNameCapacity + 32) + 64;

// Once the run's start is known: a signal that ends the run from now on writes the log line
// too, dated as the run's log line is; and where standard output and standard error are one
// file, every line standard error gets is dated so too.
void prepare_dated_lines(const RunState& run);

// The line a log keeps after the dump: "YYYY-MM-DD HH:MM:SS quiven: " and the run's start,
// then the bulletins written with their sizes ("wrote A.ANS (123 bytes), B.TXT (45 bytes)"),
// or "stopped: " and the message of the fatal error, with ": REASON" when a system call
// failed. Names are as RESOURCE.DAT spells them, in UTF-8 (append_shown_text). Cut to fit
// capacity.
void compose_log_line(const RunState& run, char* line, std::size_t capacity);

// A fatal error's message first goes to standard error as one line, "quiven: MESSAGE" and
// ": REASON" when a system call failed, when the screen is not painted on a terminal or
// standard error is no terminal; it comes before the dump, so that a log has it even when the
// dump cannot be written. Then the screen is finished (the last frame, or the dump and the
// log line), and a screen that could not be written is said on standard error and makes the
// status 1.
[[noreturn]] void end_process_after_run(int status, const RunState& run);

}  // namespace quiven
