// A stand-in for read() that the key-wait tests preload into the program:
// the wait's first read of the terminal (the first read with the terminal
// taking single keys) is held back until the test lets it go. It creates
// the file that $LATE_READ_HOLD names, and reads once the test has removed
// it: in the meantime the test types Ctrl-Z, or has another program take
// the key, just as the wait is about to read.

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

// Holds the first read of the terminal in single keys, as told above.
static void hold_the_first_key_read(int fd)
{
    static bool held = false;
    const char *hold = std::getenv("LATE_READ_HOLD");
    termios modes;
    if (!held && hold != nullptr && tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) == 0) {
        held = true;
        close(open(hold, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        const timespec moment = {0, 5'000'000};
        while (access(hold, F_OK) == 0)
            nanosleep(&moment, nullptr);
    }
}

extern "C" ssize_t read(int fd, void *buffer, std::size_t size)
{
    hold_the_first_key_read(fd);
    return syscall(SYS_read, fd, buffer, size);
}

// The release builds, fortified, call the read through glibc's checked
// form, which knows the buffer's size.
extern "C" ssize_t __read_chk(int fd, void *buffer, std::size_t size, std::size_t buffer_size)
{
    if (size > buffer_size)
        std::abort();
    hold_the_first_key_read(fd);
    return syscall(SYS_read, fd, buffer, size);
}
