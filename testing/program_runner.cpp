/*
 * Starts a program in a child process, collects its two output streams and reports how it ended.
 * The public run functions differ only in the environment, user, time limit or hooks they pass to
 * run_child, which does the forking, reading and reaping. Paths of the programs come from the
 * environment first and from the build otherwise. The remaining helpers copy trees, split captured
 * text and poll a process's state.
 */
#include "testing/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "testing/eventually.h"

namespace quiven::testing {
namespace {

// The build records where they are; the environment may point elsewhere.
std::string setting(const char* name, const char* built_in) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value && *value ? value : built_in;
}

}  // namespace

std::string quiven_binary() { return setting("QUIVEN_BINARY", QUIVEN_BINARY_PATH); }
std::string source_directory() { return setting("QUIVEN_SOURCE_DIR", QUIVEN_SOURCE_PATH); }

#ifndef QUIVEN_FAULT_INJECTION_PATH
#define QUIVEN_FAULT_INJECTION_PATH ""
#endif
std::string fault_injection_binary() { return setting("QUIVEN_FAULT_INJECTION_BINARY", QUIVEN_FAULT_INJECTION_PATH); }

namespace {

// The largest unsigned value, used as a mark that the child keeps the user it was started with.
constexpr unsigned kSameUser = static_cast<unsigned>(-1);

// Forks, prepares the child step by step and replaces it with program, while the parent reads both
// pipes to their end before it reaps. A child that cannot get as far as the program exits with 125
// (user switch), 126 (directory) or 127 (start), so these show up as exit_status and not as
// exceptions.
ProgramResult run_child(const std::string& program, const std::string& directory,
                        const std::vector<std::string>& environment, unsigned user_id, unsigned group_id,
                        const RunArrangements& arrangements = {}) {
    int out_pipe[2];
    int err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // Reads from standard input meet end of file at once, so a program that asks for input
        // does not wait on the tester's terminal.
        const int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close(out_pipe[0]);
        close(err_pipe[0]);
        // Runs before the user switch and the change of directory, so it still has the test's own
        // rights and working directory.
        if (arrangements.in_child) arrangements.in_child();
        if (user_id != kSameUser) {
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups.
            if (setgroups(0, nullptr) != 0 || setgid(group_id) != 0 || setuid(user_id) != 0) _exit(125);
        }
        // Comes after the switch, so the new user needs access to directory. A relative program
        // path is then looked up from here.
        if (chdir(directory.c_str()) != 0) _exit(126);
        if (arrangements.time_limit_seconds > 0) alarm(arrangements.time_limit_seconds);  // the timer outlives exec
        // putenv keeps the pointer and makes no copy; the strings belong to environment, which
        // outlives the execv call below.
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arrangements.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output that
        // the child inherited from the test process.
        _exit(127);
    }
    // The parent must give up its copies of the write ends, or the reads below would never see end
    // of file.
    close(out_pipe[1]);
    close(err_pipe[1]);
    std::thread observer;
    if (arrangements.while_running) observer = std::thread(arrangements.while_running, static_cast<int>(child));

    ProgramResult result;
    pollfd streams[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.standard_output, &result.standard_error};
    int open_streams = 2;
    // Both pipes are drained together: reading one to its end first could leave the program
    // blocked on the other once that pipe is full.
    while (open_streams > 0) {
        if (poll(streams, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // A pipe whose writers are gone may report POLLHUP without POLLIN; the read then
            // returns 0 and closes the stream here.
            if (streams[i].fd < 0 || !(streams[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[65536];
            const ssize_t got = read(streams[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<std::size_t>(got));
            } else {
                close(streams[i].fd);
                // poll skips negative descriptors, so the finished stream no longer wakes the
                // loop.
                streams[i].fd = -1;
                --open_streams;
            }
        }
    }
    // The observer may still signal the child, so it is reaped only afterwards.
    if (observer.joinable()) observer.join();
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    // A program killed by the time limit has signal SIGALRM and keeps exit_status at -1.
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

}  // namespace

ProgramResult run_program(const std::string& program, const std::string& directory,
                          const std::vector<std::string>& environment) {
    return run_child(program, directory, environment, kSameUser, kSameUser);
}

ProgramResult run_fault_injection_on(const std::string& directory, const std::string& date, const std::string& fault) {
    std::vector<std::string> environment = {"QUIVEN_DATE=" + date};
    if (!fault.empty()) environment.push_back("QUIVEN_FAULT=" + fault);
    return run_program(fault_injection_binary(), directory, environment);
}

ProgramResult run_program_arranged(const std::string& program, const std::string& directory,
                                   const RunArrangements& arrangements) {
    return run_child(program, directory, arrangements.environment, kSameUser, kSameUser, arrangements);
}

ProgramResult run_program_as_user(const std::string& program, const std::string& directory, unsigned user_id,
                                  unsigned group_id) {
    return run_child(program, directory, {}, user_id, group_id);
}

ProgramResult run_program_for_at_most(const std::string& program, const std::string& directory, unsigned seconds) {
    RunArrangements arrangements;
    arrangements.time_limit_seconds = seconds;
    return run_child(program, directory, {}, kSameUser, kSameUser, arrangements);
}

void copy_tree(const std::string& from, const std::string& target) {
    // Files of the same name are replaced; other entries already in target stay.
    std::filesystem::copy(from, target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// A final newline starts no further line: "a\n\nb\n" gives "a", "" and "b", and an empty text
// gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Reopens the stat file at each try, since its content is a snapshot. A process that is gone
// yields an empty line and counts as not stopped.
bool wait_until_stopped(int pid, int timeout_milliseconds) {
    const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
    return eventually(
        [&] {
            std::ifstream stat_file(stat_path);
            std::string line;
            std::getline(stat_file, line);
            // The state follows the command's closing parenthesis; 'T' is stopped.
            const std::size_t end = line.rfind(')');
            // In "42 (a) b) T 1" the last parenthesis ends the command, and the state stands two
            // characters after it.
            return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T';
        },
        timeout_milliseconds);
}

}  // namespace quiven::testing
