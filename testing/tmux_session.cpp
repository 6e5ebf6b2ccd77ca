/*
 * Runs a command in a detached tmux server of its own and lets a test watch and drive it. Every
 * question and order is a tmux command line passed through popen, its printed reply parsed as
 * text. The command's exit status travels apart from that, through a file in /tmp that the pane's
 * shell writes when the command ends and wait_for_exit polls. The row count is remembered here
 * because capture needs it.
 */
#include "testing/tmux_session.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace quiven::testing {
namespace {

std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // No escape works inside single quotes, so the quote is closed, an escaped one added
            // and a new one opened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string command_output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed: " + command);
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
    pclose(pipe);
    return output;
}

}  // namespace

void TmuxSession::resize(int columns, int rows) {
    rows_ = rows;
    tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool tmux_available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& directory, const std::string& command, int columns, int rows)
    : rows_(rows) {
    static int counter = 0;
    // The pid separates test processes running at once, the counter the sessions within one
    // process.
    socket_ = "quiven-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    status_file_ = "/tmp/" + socket_ + ".status";
    // A file left by an earlier process with the same pid would make wait_for_exit report an old
    // status.
    std::remove(status_file_.c_str());
    // The shell stays after the command, silently, so the pane keeps its final screen and
    // cursor; tmux's own "Pane is dead" line would scroll it.
    const std::string wrapped = command + "; echo $? > " + shell_quote(status_file_) + "; exec sleep 600";
    // The empty configuration keeps the user's own tmux settings out. The escaped semicolon
    // reaches tmux instead of ending the shell's command, and the status line goes off so that the
    // program gets all the rows.
    tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c " +
         shell_quote(directory) + " -e TERM=xterm-256color " + shell_quote(wrapped) + " \\; set-option -g status off");
}

TmuxSession::~TmuxSession() {
    tmux("kill-server");
    std::remove(status_file_.c_str());
}

std::string TmuxSession::tmux(const std::string& arguments) const {
    return command_output("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

bool TmuxSession::wait_for_exit(int timeout_milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (FILE* status = std::fopen(status_file_.c_str(), "r")) {
            // The shell creates the file before echo fills it, so an empty one means try again.
            const int got = std::fscanf(status, "%d", &exit_status_);
            std::fclose(status);
            if (got == 1) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string TmuxSession::capture(bool with_colours) const {
    // Visible rows count from 0, so 25 rows are 0 to 24.
    return tmux(std::string("capture-pane -p") + (with_colours ? " -e" : "") + " -S 0 -E " + std::to_string(rows_ - 1));
}

void TmuxSession::cursor(int& column, int& row, bool& visible) const {
    const std::string state = tmux("display-message -p '#{cursor_x} #{cursor_y} #{cursor_flag}'");
    int x = 0, y = 0, flag = 0;
    std::sscanf(state.c_str(), "%d %d %d", &x, &y, &flag);
    // tmux counts from 0. With no reply the zeros stand, giving column 1, row 1, hidden.
    column = x + 1;
    row = y + 1;
    visible = flag != 0;
}

bool TmuxSession::autowrap() const { return std::atoi(tmux("display-message -p '#{wrap_flag}'").c_str()) != 0; }

void TmuxSession::write_to_terminal(const std::string& bytes) const {
    // The reply ends in a newline, which would otherwise become part of the device's name.
    std::string terminal = tmux("display-message -p '#{pane_tty}'");
    while (!terminal.empty() && terminal.back() == '\n') terminal.pop_back();
    std::ofstream(terminal, std::ios::binary) << bytes;
}

// The shell splits keys at blanks, so "Down Enter" sends two keys.
void TmuxSession::send_keys(const std::string& keys) const { tmux("send-keys " + keys); }

int TmuxSession::pane_pid() const { return std::atoi(tmux("display-message -p '#{pane_pid}'").c_str()); }

int TmuxSession::program_pid() const {
    const int shell = pane_pid();
    // The shell may not have started its child yet; 200 tries 25 ms apart allow about 5 s.
    for (int attempt = 0; attempt < 200; ++attempt) {
        std::ifstream children("/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children");
        int child = 0;
        if (children >> child && child > 0) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return 0;
}

}  // namespace quiven::testing
