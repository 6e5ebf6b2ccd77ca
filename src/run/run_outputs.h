// The run's outputs, one row each: how the settings name it, what a refusal calls it, the other
// names its file stands for, its share of the gauge, its place in the run and its writer. A new
// output is a row and a writer.
#pragma once

#include "bulletin/run_settings.h"
#include "platform/console_model.h"

namespace quiven {

struct RunState;

enum class WriteOutcome : unsigned char { written, cannot_open, cannot_read, cannot_write };

// What a writer did: the system call's error behind a failure (0 for none), or a library's
// reason as text (SQLite's for the history; nullptr when error_number says it).
struct WriteResult {
    WriteOutcome outcome;
    int error_number;
    const char* reason_words;
};

// Writes the output whole, its file replacing yesterday's, and says what went wrong; the run
// driver alone paints the error box.
using OutputWriter = WriteResult (*)(RunState& run, Console& console, Output output);

enum class GaugeSteps : unsigned char {
    none,
    one_per_node,
    one,
    one_without_bulletins,  // the page: the gauge's one step when no bulletin is written
};

enum class FailureEnds : unsigned char {
    the_run,
    // the history: the outputs after it are still written, without its parts (tonight's page,
    // standings and JSON document, one night's set), and then its failure ends the run
    the_run_after_the_rest,
};

constexpr int kMostOtherNames = 3;

struct OutputRow {
    Output output;
    const char* key;            // RESOURCE.DAT's key, in capitals
    const char* name_too_long;  // the message when the key's quoted name is cut by the line limit
    bool key_switches;          // TRUE and FALSE turn it on and off; otherwise the key only names it
    const char* refusal_words;  // what "Can't write NAME over ..." calls it
    // What its writer appends to its name for the other files it writes beside it.
    const char* other_names[kMostOtherNames];
    bool shares_a_file_with_bulletins;  // the two bulletins of one name go into one file
    GaugeSteps gauge_steps;
    int place;                  // in the run's order
    bool in_passes;             // written by run_passes, which allocate nothing
    bool error_box_clears_log;  // its error box hides the log window's lines
    FailureEnds failure_ends;
    OutputWriter write;
};

// Indexed by Output.
extern const OutputRow kOutputs[kOutputCount];

inline const OutputRow& output_row(Output output) { return kOutputs[static_cast<int>(output)]; }

// The row at a place in the run's order.
const OutputRow& output_at_place(int place);

}  // namespace quiven
