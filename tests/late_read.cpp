// A stand-in for read() that the key-wait test preloads into the program:
// before the wait's first read of the terminal (the first read with the
// terminal taking single keys) it sleeps a moment, so that a Ctrl-Z typed
// just after the wait line comes between the wait's look at the terminal
// and its read. The key typed after `fg` must still end the wait.

#include <cstddef>
#include <ctime>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

extern "C" ssize_t read(int fd, void *buffer, std::size_t size)
{
    static bool slept = false;
    termios modes;
    if (!slept && tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) == 0) {
        slept = true;
        const timespec moment = {1, 0};
        nanosleep(&moment, nullptr);
    }
    return syscall(SYS_read, fd, buffer, size);
}
