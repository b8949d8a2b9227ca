#include "wait_for_key.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "whole_key.h"

// There is no PAUSE command here, so the program waits by itself: at a
// terminal for one key press, otherwise for one more byte of input.
//
// At a terminal it behaves as careful full-screen programs do. Whatever ends
// the wait, the terminal's modes go back to what they were; Ctrl-Z hands the
// terminal back to the shell as it was found, and `fg` takes up the wait
// again. The signal handlers call only async-signal-safe functions, and so
// does the rest of this file, so that any function here is safe in them.

namespace {

constexpr char wait_line[] = "Appuyez sur une touche pour continuer...";

// The terminal's modes as found, and the single-key modes of the wait.
termios saved_modes;
termios key_modes;

// Whether the terminal is in the single-key modes, set by us.
volatile std::sig_atomic_t key_modes_set = 0;

// What Ctrl-Z does during the wait; its handler sets it again after the stop.
struct sigaction stop_action;

void write_out(const char *text, std::size_t size)
{
    while (size > 0) {
        const ssize_t count = write(STDOUT_FILENO, text, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        text += count;
        size -= static_cast<std::size_t>(count);
    }
}

// Takes single keys without echo and shows what is awaited. Keys typed
// before the line is shown do not count. In the background the terminal is
// the shell's: it is left alone, and `fg` will bring SIGCONT.
void enter_key_modes()
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground != -1 && foreground != getpgrp())
        return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &key_modes);
    key_modes_set = 1;
    write_out(wait_line, sizeof wait_line - 1);
}

// Puts the modes found back. TCSANOW keeps what the user has typed for the
// shell; TCSAFLUSH drops what is left of the key that ended the wait.
void leave_key_modes(int when)
{
    if (key_modes_set != 0) {
        tcsetattr(STDIN_FILENO, when, &saved_modes);
        key_modes_set = 0;
    }
}

extern "C" void restore_and_end(int signal_number)
{
    leave_key_modes(TCSANOW);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

extern "C" void restore_and_stop(int)
{
    const int saved_errno = errno;
    leave_key_modes(TCSANOW);

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    signal(SIGTSTP, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Continued: the SIGCONT handler has already taken the terminal again,
    // unless the shell left us in the background. Where no shell could
    // take the job, the stop was discarded and there was no SIGCONT.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &stop_action, nullptr);
    if (key_modes_set == 0)
        enter_key_modes();
    errno = saved_errno;
}

extern "C" void take_terminal_again(int)
{
    const int saved_errno = errno;
    enter_key_modes();
    errno = saved_errno;
}

// Reads what is ready, at least one byte; returns the count, 0 at end of
// input, or -1 on an error.
ssize_t read_some(char *buffer, std::size_t size)
{
    ssize_t count;
    do
        count = read(STDIN_FILENO, buffer, size);
    while (count < 0 && errno == EINTR);
    return count;
}

} // namespace

void wait_for_key()
{
    // Piped or redirected input: nobody to press a key, so wait for one more
    // byte and end at once at end of input, as the Windows command does.
    if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) {
        char byte;
        read_some(&byte, 1);
        return;
    }
    key_modes = saved_modes;
    key_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_modes.c_cc[VMIN] = 1;
    key_modes.c_cc[VTIME] = 0;

    // The signals that end a program waiting at a terminal, and those of
    // job control. A signal that was ignored stays ignored.
    struct sigaction ending = {};
    ending.sa_handler = restore_and_end;
    stop_action.sa_handler = restore_and_stop;
    struct sigaction continuing = {};
    continuing.sa_handler = take_terminal_again;
    struct {
        int number;
        const struct sigaction *action;
        struct sigaction previous;
    } handled[] = {{SIGINT, &ending, {}},  {SIGTERM, &ending, {}},      {SIGHUP, &ending, {}},
                   {SIGQUIT, &ending, {}}, {SIGTSTP, &stop_action, {}}, {SIGCONT, &continuing, {}}};

    // Each handler blocks the others, so that none sees the modes half set;
    // only the stop lets SIGCONT's handler run inside it.
    sigset_t all_handled;
    sigemptyset(&all_handled);
    for (const auto &handled_signal : handled)
        sigaddset(&all_handled, handled_signal.number);
    ending.sa_mask = all_handled;
    continuing.sa_mask = all_handled;
    stop_action.sa_mask = all_handled;
    sigdelset(&stop_action.sa_mask, SIGCONT);

    // Set up with the signals held back, so that a Ctrl-Z comes either
    // before the wait has begun or once it is fully in place.
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &all_handled, &old_mask);
    for (auto &handled_signal : handled) {
        sigaction(handled_signal.number, nullptr, &handled_signal.previous);
        if (handled_signal.previous.sa_handler != SIG_IGN)
            sigaction(handled_signal.number, handled_signal.action, nullptr);
    }
    enter_key_modes();
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);

    // One key. Keep reading while it is the start of an escape sequence
    // whose other bytes are still on their way, so that none of them
    // reaches the program that reads the terminal next. A tenth of a second
    // between its bytes is plenty for a terminal, and too short to notice
    // when Esc is pressed on its own.
    char key[32];
    std::size_t count = 0;
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    do {
        const ssize_t got = read_some(key + count, sizeof key - count);
        if (got <= 0)
            break;
        count += static_cast<std::size_t>(got);
    } while (count < sizeof key && !holds_whole_key(key, count) && poll(&input, 1, 100) > 0);

    // Flushing drops whatever else came with the key.
    sigprocmask(SIG_BLOCK, &all_handled, &old_mask);
    leave_key_modes(TCSAFLUSH);
    for (const auto &handled_signal : handled)
        sigaction(handled_signal.number, &handled_signal.previous, nullptr);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);

    write_out("\n", 1);
}
