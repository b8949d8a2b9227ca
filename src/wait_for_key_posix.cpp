#include "wait_for_key.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "wait_line.h"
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

// The terminal's modes as found, and the single-key modes of the wait.
termios saved_modes;
termios key_modes;

// Whether the terminal is in the single-key modes, set by us.
volatile std::sig_atomic_t key_modes_set = 0;

// How many times the wait has begun: once, and again after each stop. What
// was read before it last began does not count as the key.
volatile std::sig_atomic_t wait_begun = 0;

// Where the program's own stop (Ctrl-Z) stands, so that the continuing that
// ends it is left to the stop's handler.
enum : std::sig_atomic_t { not_stopping, stopping, continued };
volatile std::sig_atomic_t stop_state = not_stopping;

// What the wait does with the signals it handles: end the run with the
// terminal put back, hand the terminal back for a stop (Ctrl-Z), and take
// it again after one. The stop's handler sets its own action again after
// the stop. A handler that ends the run or stops it sets the signal's
// default action, and sends the signal again.
struct sigaction ending_action;
struct sigaction stop_action;
struct sigaction continue_action;
struct sigaction default_action;

// What each signal did when the wait began, and whether the wait handles
// it, by number.
struct sigaction found_actions[NSIG];
bool handled[NSIG];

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

// Whether the terminal is ours to set. It is not while a shell has put the
// program in the background. Where the terminal is not the program's
// controlling terminal, there is no job control, and tcgetpgrp fails.
bool in_foreground()
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground == -1 || foreground == getpgrp();
}

// Takes single keys without echo and shows what is awaited. Keys typed
// before the line is shown do not count. In the background the terminal is
// the shell's: it is left alone, and `fg` will bring SIGCONT.
void begin_wait()
{
    if (!in_foreground())
        return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &key_modes);
    key_modes_set = 1;
    wait_begun = wait_begun + 1;
    write_out(wait_line, sizeof wait_line - 1);
}

// Takes single keys again, keeping what was typed and showing nothing: the
// wait goes on as it was.
void resume_key_modes()
{
    if (!in_foreground())
        return;
    tcsetattr(STDIN_FILENO, TCSANOW, &key_modes);
    key_modes_set = 1;
}

// Puts the modes found back. TCSANOW keeps what the user has typed for the
// shell; TCSAFLUSH drops what is left of the key that ended the wait. Even
// in the background: with SIGTTOU held back, the terminal lets a process
// there set its modes instead of stopping it.
void leave_key_modes(int when)
{
    if (key_modes_set == 0)
        return;
    sigset_t output_stop;
    sigset_t old_mask;
    sigemptyset(&output_stop);
    sigaddset(&output_stop, SIGTTOU);
    sigprocmask(SIG_BLOCK, &output_stop, &old_mask);
    tcsetattr(STDIN_FILENO, when, &saved_modes);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    key_modes_set = 0;
}

extern "C" void restore_and_end(int signal_number)
{
    leave_key_modes(TCSANOW);
    sigaction(signal_number, &default_action, nullptr);
    raise(signal_number);
}

extern "C" void restore_and_stop(int)
{
    const int saved_errno = errno;
    leave_key_modes(TCSANOW);

    // SIGCONT has been held back since the handler began, so that a stray
    // one cannot set the single-key modes again before the stop; from here
    // on its handler only records that the stop is over.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigaddset(&stop, SIGCONT);
    stop_state = stopping;
    sigaction(SIGTSTP, &default_action, nullptr);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Ready for another Ctrl-Z before the wait is shown again.
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &stop_action, nullptr);
    const bool was_continued = stop_state == continued;
    stop_state = not_stopping;

    if (was_continued)
        begin_wait();
    else
        // No stop: in a process group that no shell looks after, the
        // terminal discards it.
        resume_key_modes();
    errno = saved_errno;
}

extern "C" void take_terminal_again(int)
{
    const int saved_errno = errno;
    if (stop_state != not_stopping)
        stop_state = continued; // the stop's handler takes it from here
    else if (key_modes_set == 0)
        begin_wait(); // `fg`, after the wait was left in the background
    else
        // Not our stop (kill -STOP, or a SIGCONT from elsewhere): the shell
        // may have set its own modes meanwhile.
        resume_key_modes();
    errno = saved_errno;
}

// The wait's action for a signal, or none for those it leaves alone: the
// ones that do not end a process by default (ignored unless caught, or the
// terminal's stops for a read or a write from the background, which are
// the shell's to handle), and the two that no program can catch. Every
// other signal, from 1 to SIGRTMAX, ends the process by default, whether a
// user, another program, a timer or a limit sends it.
const struct sigaction *wait_action(int number)
{
    switch (number) {
    case SIGTSTP:
        return &stop_action;
    case SIGCONT:
        return &continue_action;
    case SIGCHLD:
    case SIGURG:
    case SIGWINCH:
    case SIGTTIN:
    case SIGTTOU:
    case SIGKILL:
    case SIGSTOP:
        return nullptr;
    default:
        return &ending_action;
    }
}

// A description of standard input's terminal of the wait's own, whose reads
// never sleep (O_NONBLOCK), or -1. The flag belongs to the description: set
// on standard input's, which the shell shares, it would make the shell's
// own reads fail too, for good if the program were killed before it could
// clear it. Only the controlling terminal can be opened again without its
// name, as /dev/tty; tcgetpgrp() tells whether standard input is that one.
int open_own_description()
{
    if (tcgetpgrp(STDIN_FILENO) == -1)
        return -1;
    return open("/dev/tty", O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

} // namespace

void wait_for_key()
{
    // Piped or redirected input: nobody to press a key, so wait for one more
    // byte and end at once at end of input, as the Windows command does.
    if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) {
        char byte;
        while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
        }
        return;
    }
    key_modes = saved_modes;
    key_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // A read sleeps until there is a byte, as in a terminal's usual
    // single-key modes: if the program is killed where no handler runs
    // (SIGKILL), a shell that reads the terminal in the modes left behind
    // still gets what is typed, where with no least count of bytes it would
    // read the end of its input at once, and end.
    key_modes.c_cc[VMIN] = 1;
    key_modes.c_cc[VTIME] = 0;

    // Every signal that ends a process by default puts the terminal back
    // before it ends the run, and Ctrl-Z hands it back for the stop. A
    // signal that was ignored stays ignored. Signal numbers the C library
    // keeps for itself (glibc's first two real-time ones), and any past the
    // last one the system has (SIGRTMAX), are refused by sigaction(), and
    // left alone.
    ending_action.sa_handler = restore_and_end;
    stop_action.sa_handler = restore_and_stop;
    continue_action.sa_handler = take_terminal_again;
    default_action.sa_handler = SIG_DFL;
    sigset_t all_handled;
    sigemptyset(&all_handled);
    for (int number = 1; number < NSIG; ++number) {
        handled[number] = wait_action(number) != nullptr &&
                          sigaction(number, nullptr, &found_actions[number]) == 0 &&
                          found_actions[number].sa_handler != SIG_IGN;
        if (handled[number])
            sigaddset(&all_handled, number);
    }

    // Each handler blocks the others, so that none sees the modes half set;
    // only the stop itself lets SIGCONT's handler run inside it.
    ending_action.sa_mask = all_handled;
    continue_action.sa_mask = all_handled;
    stop_action.sa_mask = all_handled;

    // The signals are held back from here on but while the wait sleeps in
    // pselect(), or in a read that must be able to sleep (below): a handler
    // runs there or nowhere. So a Ctrl-Z comes either before the wait has
    // begun or once it is fully in place, and no stop can come between a
    // look at the terminal and the read that follows it, where the wait
    // would begin again after the look and the read would then take a key
    // typed after the new beginning for an old one.
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &all_handled, &old_mask);
    for (int number = 1; number < NSIG; ++number) {
        if (handled[number])
            sigaction(number, wait_action(number), nullptr);
    }
    const int own_terminal = open_own_description();
    begin_wait();

    // One key: the rest of an escape sequence or of a UTF-8 character is
    // read too, a tenth of a second allowed between bytes, so that none of it
    // is left for the next reader. A stop begins the wait afresh. With the
    // signals held back, the read after pselect() must not sleep, and another
    // reader may have taken what pselect() saw: the wait reads through its own
    // description, which never sleeps, or else standard input with the
    // signals let through.
    char key[32];
    std::size_t count = 0;
    for (;;) {
        const std::sig_atomic_t begun = wait_begun;
        const bool single_keys = key_modes_set != 0 && in_foreground();
        if (single_keys) {
            fd_set input;
            FD_ZERO(&input);
            FD_SET(STDIN_FILENO, &input);
            timespec tenth = {0, 100'000'000};
            const int ready = pselect(STDIN_FILENO + 1, &input, nullptr, nullptr,
                                      count > 0 ? &tenth : nullptr, &old_mask);
            // A signal that came with what is there runs before it is read:
            // a Ctrl-C or a Ctrl-Z typed before a key comes first.
            sigprocmask(SIG_SETMASK, &old_mask, nullptr);
            sigprocmask(SIG_BLOCK, &all_handled, nullptr);
            if (wait_begun != begun) {
                count = 0;
                continue;
            }
            if ((ready < 0 && errno == EINTR) || key_modes_set == 0 || !in_foreground())
                continue;
            // A lone escape, or an error.
            if (ready <= 0)
                break;
        }
        ssize_t got = 0;
        if (single_keys && own_terminal >= 0) {
            got = read(own_terminal, key + count, sizeof key - count);
            if (got < 0 && errno == EAGAIN)
                continue;
        } else {
            // In the background the terminal is the shell's: a read stops
            // the program there until `fg`, whose SIGCONT begins the wait
            // again, or takes single keys again, and ends the read. The
            // signals are let through for that, and for a read of standard
            // input at the wait, which may sleep.
            sigprocmask(SIG_SETMASK, &old_mask, nullptr);
            got = read(STDIN_FILENO, key + count, sizeof key - count);
            sigprocmask(SIG_BLOCK, &all_handled, nullptr);
            if (wait_begun != begun) {
                count = 0;
                continue;
            }
        }
        if (got < 0 && errno == EINTR)
            continue;
        // The end of input, a terminal that hung up, or an error.
        if (got <= 0)
            break;
        count += static_cast<std::size_t>(got);
        if (count == sizeof key || holds_whole_key(key, count))
            break;
    }

    // Flushing drops whatever else came with the key.
    leave_key_modes(TCSAFLUSH);
    for (int number = 1; number < NSIG; ++number) {
        if (handled[number])
            sigaction(number, &found_actions[number], nullptr);
    }
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (own_terminal >= 0)
        close(own_terminal);

    write_out("\n", 1);
}
