#include "wait_for_key.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// There is no PAUSE command here, so the program waits by itself: at a
// terminal for one key press, otherwise for one more byte of input.

namespace {

// The terminal's modes as found, put back however the wait ends.
termios saved_modes;

// The signals that end a program waiting at a terminal.
const int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restore_and_end(int signal_number)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
    signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// Reads what is ready, at least one byte; 0 at end of input or on an error.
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

    // Until the modes are back, a signal that ends the program puts them
    // back first. A signal that was ignored stays ignored.
    struct sigaction restore = {};
    restore.sa_handler = restore_and_end;
    sigemptyset(&restore.sa_mask);
    for (const int signal_number : ending_signals)
        sigaddset(&restore.sa_mask, signal_number);
    struct sigaction previous[std::size(ending_signals)];
    for (std::size_t i = 0; i < std::size(ending_signals); ++i) {
        sigaction(ending_signals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN)
            sigaction(ending_signals[i], &restore, nullptr);
    }

    // One key, taken as soon as it is pressed and not echoed. Keys typed
    // before the question is shown do not count; any key after it does.
    termios key_modes = saved_modes;
    key_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key_modes.c_cc[VMIN] = 1;
    key_modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &key_modes);
    std::fputs("Appuyez sur une touche pour continuer...", stdout);
    std::fflush(stdout);

    char key[32];
    if (read_some(key, sizeof key) == 1 && key[0] == '\033') {
        // A lone escape may begin an arrow or function key whose other
        // bytes are still on their way: give them a moment to arrive.
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        poll(&input, 1, 50);
    }

    // Flushing drops whatever is left of the key, so that none of it
    // reaches the program that reads the terminal next.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
    for (std::size_t i = 0; i < std::size(ending_signals); ++i)
        sigaction(ending_signals[i], &previous[i], nullptr);

    std::fputc('\n', stdout);
    std::fflush(stdout);
}
