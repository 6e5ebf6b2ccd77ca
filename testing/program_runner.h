// Runs the built program as a user's scheduler would: in a directory, output captured.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testing/scratch_directory.h"

namespace quiven::testing {

struct ProgramResult {
    int exit_status = -1;  // -1 when it did not exit normally
    int signal = 0;        // the signal that ended it, if one did
    std::string standard_output;
    std::string standard_error;
};

// The program under test: the one this build made, or $QUIVEN_BINARY.
std::string quiven_binary();
// The source tree this build came from, or $QUIVEN_SOURCE_DIR.
std::string source_directory();

// The program with a bulletin fault armed from QUIVEN_FAULT (testing/fault_injection_main.cpp).
std::string fault_injection_binary();

// Runs program with its standard output and error on pipes and no standard input.
ProgramResult run_program(const std::string& program, const std::string& directory,
                          const std::vector<std::string>& environment = {});

// The fault-injection program in directory on the date (YYYY-MM-DD, QUIVEN_DATE), with a fault
// armed from fault (QUIVEN_FAULT) unless it is empty.
ProgramResult run_fault_injection_on(const std::string& directory, const std::string& date,
                                     const std::string& fault = "");
// The same in the league's scratch directory: a night's run as the history's tests make them.
inline ProgramResult run_on(const ScratchDirectory& league, const std::string& date, const std::string& fault = "") {
    return run_fault_injection_on(league.path(), date, fault);
}

// What a test arranges around one run: in the child once its standard streams are set and
// before the program starts (async-signal-safe calls only: descriptors, limits), and in a
// thread of the test, given the program's pid, while the program runs.
struct RunArrangements {
    std::function<void()> in_child;
    std::function<void(int pid)> while_running;
    unsigned time_limit_seconds = 0;            // SIGALRM to the program once they have passed
    std::vector<std::string> arguments = {};    // after the program's name
    std::vector<std::string> environment = {};  // NAME=VALUE settings added to the program's
};
ProgramResult run_program_arranged(const std::string& program, const std::string& directory,
                                   const RunArrangements& arrangements);

// Waits until the process has stopped itself (SIGSTOP at one of the fault program's stop
// points, QUIVEN_FAULT=stop:...), at most timeout_milliseconds; false when it did not.
bool wait_until_stopped(int pid, int timeout_milliseconds = 20000);

// The same, as another user (the process must be root to switch): the group and user are
// set in the child before the program starts.
constexpr unsigned kNobodyId = 65534;
ProgramResult run_program_as_user(const std::string& program, const std::string& directory, unsigned user_id,
                                  unsigned group_id);

// The same, with SIGALRM sent to the program once seconds have passed: for runs that could hang.
ProgramResult run_program_for_at_most(const std::string& program, const std::string& directory, unsigned seconds);

// Copies a directory tree (the bundled sample league, say) into target.
void copy_tree(const std::string& from, const std::string& target);

// The lines of a text, without their "\n".
std::vector<std::string> split_lines(const std::string& text);

// Whether part stands anywhere in text (a screen, an output, a message).
inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace quiven::testing
