// A real terminal for end-to-end tests: a private tmux server with one window, 80 x 25 unless
// a test asks for another size.
#pragma once

#include <string>

namespace quiven::testing {

class TmuxSession {
public:
    // Starts command (a shell command line) in directory; the pane keeps its screen after
    // the command has exited.
    TmuxSession(const std::string& directory, const std::string& command, int columns = 80, int rows = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Waits until the command has exited; false on timeout. Its status is then exit_status().
    bool wait_for_exit(int timeout_milliseconds);
    int exit_status() const { return exit_status_; }

    // What a person sees: the pane's rows as text (trailing blanks trimmed), or with
    // escape sequences for the colours when with_colours is set.
    std::string capture(bool with_colours = false) const;
    // The cursor's column and row (from 1) and whether the terminal shows it.
    void cursor(int& column, int& row, bool& visible) const;

    // Whether the terminal wraps at the right margin.
    bool autowrap() const;
    // Writes bytes straight to the pane's terminal, as another program on it would.
    void write_to_terminal(const std::string& bytes) const;

    void send_keys(const std::string& keys) const;
    // Gives the window a new size, as a user dragging the terminal's corner does.
    void resize(int columns, int rows);
    // The pid of the shell that runs the command.
    int pane_pid() const;
    // The pid of the command's program, a child of that shell, once it runs; 0 if none comes.
    int program_pid() const;

private:
    std::string tmux(const std::string& arguments) const;
    std::string socket_;
    std::string status_file_;
    int exit_status_ = -1;
    int rows_ = 25;
};

bool tmux_available();

}  // namespace quiven::testing
