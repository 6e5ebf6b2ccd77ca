// The screen on a POSIX terminal: frames as escape sequences on the terminal opened anew,
// non-blocking, and signal handlers that give the terminal back however the run ends.
#include "platform/screen_device.h"
#include "platform/screen_size.h"
#include "platform/signal_log_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/posix/ending_signals.h"
#include "platform/standard_error.h"
#include "platform/temporary_files.h"
#include "platform/terminal_painter.h"

namespace quiven {
namespace {

// How long a handler waits for a terminal, or standard error, that takes no bytes (paused by
// Ctrl-S): the rest is dropped rather than hold off the end of the run.
constexpr int kHandlerWaitMilliseconds = 400;
// How often a frame that waits for a paused terminal looks for a signal come meanwhile.
constexpr int kSignalLookMilliseconds = 50;

struct SignalName {
    int number;
    const char* name;
};
constexpr SignalName kSignalNames[] = {
    {SIGHUP, "SIGHUP"},       {SIGINT, "SIGINT"},   {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"},
    {SIGALRM, "SIGALRM"},     {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGVTALRM, "SIGVTALRM"},
    {SIGPROF, "SIGPROF"},     {SIGXCPU, "SIGXCPU"}, {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},
    {SIGFPE, "SIGFPE"},       {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"}, {SIGSYS, "SIGSYS"},
#ifdef SIGPOLL
    {SIGPOLL, "SIGPOLL"},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, "SIGSTKFLT"},
#endif
#ifdef SIGPWR
    {SIGPWR, "SIGPWR"},
#endif
};

// The frames go here: the terminal opened anew, non-blocking, so that a paused terminal never
// holds a write (and the signals held while a frame goes out) without end; or the output's
// descriptor where that cannot be had. -1 when the screen is not painted.
int g_paint_descriptor = -1;
// The terminal opened anew by screen_device_choose, or -1.
int g_own_terminal_descriptor = -1;
char g_paint_bytes[kMaxPaintBytes + 64];

// Read by the signal handlers: the descriptor being painted, or -1; whether a signal that ends
// the run is told on standard error (when there is no painted screen to show it).
volatile std::sig_atomic_t g_interrupt_descriptor = -1;
volatile std::sig_atomic_t g_report_ending_signal = 0;
// Set by the handlers when the terminal may no longer show what was painted.
volatile std::sig_atomic_t g_repaint_wanted = 0;

// Every signal with a handler of the screen's; they wait while a frame goes out.
sigset_t g_handled_signals;

// Composed before any signal comes, since a handler may only copy bytes.
struct SignalLine {
    char text[112];
    std::size_t length;
};
SignalLine g_signal_lines[NSIG];
// The same, dated, for the log; written only once ready says they are whole.
struct SignalLogLine {
    char text[160];
    std::size_t length;
};
SignalLogLine g_signal_log_lines[NSIG];
volatile std::sig_atomic_t g_signal_log_lines_ready = 0;

// False, with errno set, when not every byte went out.
bool write_all(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            if (written == 0) errno = EIO;  // no byte taken: trying again would never end
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

long long monotonic_milliseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Async-signal-safe: writes what the descriptor takes within the milliseconds given, waiting
// for it to take bytes before each write. False when not every byte went out.
bool write_within(int descriptor, const char* bytes, std::size_t length, int milliseconds) {
    const long long deadline = monotonic_milliseconds() + milliseconds;
    while (length > 0) {
        const long long left = deadline - monotonic_milliseconds();
        if (left <= 0) return false;
        pollfd ready{descriptor, POLLOUT, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        const ssize_t written = write(descriptor, bytes, length);
        if (written <= 0) {
            if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool handled_signal_pending() {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&g_handled_signals, signal_number) == 1 && sigismember(&pending, signal_number) == 1) {
            return true;
        }
    }
    return false;
}

// Waits for the terminal while it takes no bytes (paused by Ctrl-S), as any program's output
// does; but a handled signal that comes meanwhile drops the rest of the frame, so that it is
// acted on at once, and the whole screen is painted again if the run goes on. Returns the
// bytes written.
std::size_t write_frame_bytes(const char* bytes, std::size_t length, ScreenOutput& output) {
    std::size_t written_bytes = 0;
    while (written_bytes < length) {
        pollfd ready{g_paint_descriptor, POLLOUT, 0};
        const int polled = poll(&ready, 1, kSignalLookMilliseconds);
        if (polled == 0 || (polled < 0 && errno == EINTR)) {
            if (handled_signal_pending()) {
                g_repaint_wanted = 1;
                break;
            }
            continue;
        }
        const ssize_t written = write(g_paint_descriptor, bytes + written_bytes, length - written_bytes);
        if (written > 0) {
            written_bytes += static_cast<std::size_t>(written);
        } else if (written < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        } else {
            note_screen_error(output, written < 0 ? errno : EIO);
            break;
        }
    }
    return written_bytes;
}

// The handled signals wait while a frame goes out, so a handler's sequence never lands
// inside one of the frame's sequences.
void write_frame(const char* bytes, std::size_t length, ScreenOutput& output) {
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &g_handled_signals, &previous);
    output.painted_bytes += write_frame_bytes(bytes, length, output);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void set_action(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void give_terminal_back() {
    const int descriptor = g_interrupt_descriptor;
    if (descriptor >= 0) {
        write_within(descriptor, kTerminalInterruptSequence, sizeof kTerminalInterruptSequence - 1,
                     kHandlerWaitMilliseconds);
    }
}

extern "C" void end_interrupted_run(int signal_number) {
    give_terminal_back();
    if (g_interrupt_descriptor < 0 && g_report_ending_signal && signal_number > 0 && signal_number < NSIG) {
        const SignalLine& line = g_signal_lines[signal_number];
        std::size_t prefix_length = 0;
        const char* prefix = standard_error_line_prefix(prefix_length);
        // A dated standard error is one log with standard output: the log line says it once.
        if (prefix_length == 0 || !g_signal_log_lines_ready) {
            if (prefix_length > 0) write_within(STDERR_FILENO, prefix, prefix_length, kHandlerWaitMilliseconds);
            write_within(STDERR_FILENO, line.text, line.length, kHandlerWaitMilliseconds);
        }
        if (g_signal_log_lines_ready) {
            const SignalLogLine& log_line = g_signal_log_lines[signal_number];
            write_within(STDOUT_FILENO, log_line.text, log_line.length, kHandlerWaitMilliseconds);
        }
    }
    remove_temporary_file_now();
    set_action(signal_number, SIG_DFL, 0);
    // Delivered when the handler returns, so the exit status names the signal.
    raise(signal_number);
}

// A stop gives the terminal to the shell as an exit would; the run repaints when continued.
extern "C" void stop_run(int signal_number) {
    const int saved_errno = errno;
    give_terminal_back();
    set_action(signal_number, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stops here until SIGCONT
    set_action(signal_number, stop_run, SA_RESTART);
    g_repaint_wanted = 1;
    errno = saved_errno;
}

// Also after a SIGSTOP, which cannot be caught: whatever the shell drew is painted over. A
// resized terminal may have moved or dropped what was painted, so it is repainted whole too.
extern "C" void continue_run(int) { g_repaint_wanted = 1; }

void compose_signal_line(int signal_number) {
    const char* name = nullptr;
    for (const SignalName& known : kSignalNames) {
        if (known.number == signal_number) name = known.name;
    }
    SignalLine& line = g_signal_lines[signal_number];
    const char* kept = "bulletins not yet replaced keep their previous contents";
    const int length =
        name ? std::snprintf(line.text, sizeof line.text, "quiven: stopped by %s; %s\n", name, kept)
             : std::snprintf(line.text, sizeof line.text, "quiven: stopped by signal %d; %s\n", signal_number, kept);
    line.length = length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace

void set_signal_log_line_start(const char* dated_start) {
    g_signal_log_lines_ready = 0;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        const SignalLine& line = g_signal_lines[signal_number];
        SignalLogLine& log_line = g_signal_log_lines[signal_number];
        const int length = std::snprintf(log_line.text, sizeof log_line.text, "%s%.*s", dated_start,
                                         static_cast<int>(line.length), line.text);
        log_line.length = length > 0 ? std::min(static_cast<std::size_t>(length), sizeof log_line.text - 1) : 0;
    }
    g_signal_log_lines_ready = 1;
}

namespace {

bool is_ignored(int signal_number) {
    struct sigaction current;
    sigaction(signal_number, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

void install_signal_handlers() {
    sigemptyset(&g_handled_signals);
    sigset_t ending;
    sigemptyset(&ending);
    add_run_ending_signals(ending);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (!sigismember(&ending, signal_number)) continue;
        compose_signal_line(signal_number);
        sigaddset(&g_handled_signals, signal_number);
        // A run started with the signal ignored (nohup, a background job) keeps it ignored.
        if (!is_ignored(signal_number)) set_action(signal_number, end_interrupted_run, 0);
    }
    // The crash signals' handler puts the terminal right as well, but only where nothing else (a
    // sanitizer) has claimed them, so that its report still comes.
    for (const int signal_number : kCrashSignals) {
        compose_signal_line(signal_number);
        struct sigaction current;
        sigaction(signal_number, nullptr, &current);
        if (current.sa_handler == SIG_DFL) set_action(signal_number, end_interrupted_run, 0);
    }
    sigaddset(&g_handled_signals, SIGTSTP);
    sigaddset(&g_handled_signals, SIGCONT);
    sigaddset(&g_handled_signals, SIGWINCH);
    if (!is_ignored(SIGTSTP)) set_action(SIGTSTP, stop_run, SA_RESTART);
    if (!is_ignored(SIGCONT)) set_action(SIGCONT, continue_run, SA_RESTART);
    set_action(SIGWINCH, continue_run, SA_RESTART);
    // A reader that went away and a file-size limit become write errors the run reports.
    set_action(SIGPIPE, SIG_IGN, 0);
    set_action(SIGXFSZ, SIG_IGN, 0);
}

// A standard descriptor that came closed is held on /dev/null, read-only: no file the run
// opens can take its number, and a write to it fails instead of going astray.
void hold_closed_standard_descriptors() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != descriptor) close(held);
    }
}

bool standard_output_is_a_capable_terminal() {
    if (!isatty(STDOUT_FILENO)) return false;
    const char* term = std::getenv("TERM");
    return term && *term && std::strcmp(term, "dumb") != 0;
}

// The terminal's size, or false when the descriptor is no terminal that knows it.
bool terminal_size(int descriptor, int& columns, int& rows) {
    struct winsize size;
    if (ioctl(descriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
}

// A frame cut by a small terminal would mislead, so the run shows its screen as the dump; and
// says so on standard error. False for a descriptor that is no terminal that knows its size.
bool terminal_is_too_small(int descriptor) {
    int columns = 0;
    int rows = 0;
    return terminal_size(descriptor, columns, rows) && !screen_holds_the_frame("terminal", columns, rows);
}

// The terminal's rows, 0 when the descriptor is no terminal that knows them.
int terminal_rows(int descriptor) {
    int columns = 0;
    int rows = 0;
    return terminal_size(descriptor, columns, rows) ? rows : 0;
}

// The dump's way of showing the screen: nothing painted, and a signal that ends the run told
// on standard error, since no screen shows it.
void show_screen_as_dump() {
    g_interrupt_descriptor = -1;
    g_report_ending_signal = 1;
}

// The terminal of standard output opened anew, non-blocking, or standard output itself.
int open_own_terminal_descriptor() {
    if (g_own_terminal_descriptor < 0) {
        const char* name = ttyname(STDOUT_FILENO);
        if (name) g_own_terminal_descriptor = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    return g_own_terminal_descriptor >= 0 ? g_own_terminal_descriptor : STDOUT_FILENO;
}

}  // namespace

ScreenDeviceChoice screen_device_choose(bool quiet) {
    hold_closed_standard_descriptors();
    const bool paint = !quiet && standard_output_is_a_capable_terminal() && !terminal_is_too_small(STDOUT_FILENO);
    return ScreenDeviceChoice{paint, paint ? open_own_terminal_descriptor() : -1};
}

void screen_device_start(bool paint, int paint_descriptor, ScreenOutput& output) {
    g_paint_descriptor = paint ? paint_descriptor : -1;
    g_repaint_wanted = 0;
    g_interrupt_descriptor = g_paint_descriptor;
    g_report_ending_signal = paint ? 0 : 1;
    install_signal_handlers();
    if (paint) write_frame(kTerminalStartSequence, sizeof kTerminalStartSequence - 1, output);
}

ScreenPaintStart screen_device_begin_paint(ScreenOutput& output) {
    if (!g_repaint_wanted) return ScreenPaintStart::kChanges;
    g_repaint_wanted = 0;
    // A resize, or a continue after which it came, may have left too small a terminal: it is
    // given back, cleared of the cut frame, and not painted again.
    if (terminal_is_too_small(g_paint_descriptor)) {
        write_frame(kTerminalReleaseSequence, sizeof kTerminalReleaseSequence - 1, output);
        show_screen_as_dump();
        return ScreenPaintStart::kStopPainting;
    }
    write_frame(kTerminalStartSequence, sizeof kTerminalStartSequence - 1, output);
    return ScreenPaintStart::kWhole;
}

bool screen_device_wants_repaint() { return g_repaint_wanted != 0; }

bool screen_device_paint(const ScreenCells& cells, const ScreenCells* painted, ScreenOutput& output) {
    TextSink out = text_sink_over(g_paint_bytes, sizeof g_paint_bytes);
    append_paint(cells, painted, out);
    if (out.length == 0) return false;
    write_frame(out.bytes, out.length, output);
    return true;
}

void screen_device_finish(const Console& console, bool painting, ScreenOutput& output) {
    g_report_ending_signal = 0;
    if (!painting) return;
    TextSink out = text_sink_over(g_paint_bytes, sizeof g_paint_bytes);
    append_finish(console, out, terminal_rows(g_paint_descriptor));
    write_frame(out.bytes, out.length, output);
    g_interrupt_descriptor = -1;
}

void screen_device_write_output(int descriptor, const char* bytes, std::size_t length, ScreenOutput& output) {
    if (!write_all(descriptor, bytes, length)) note_screen_error(output, errno);
}

}  // namespace quiven
