// A stand-in for write() that the short-write test preloads into the
// program: it fails its first call with EINTR, as a write interrupted by a
// signal does, and then writes one byte a call, as a write to a busy
// terminal may. The program's output must come out whole all the same.
// (The C library's own output functions call the system directly, so only
// the program's own calls of write() come here.)

#include <cerrno>
#include <cstddef>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" ssize_t write(int fd, const void *buffer, std::size_t size)
{
    static bool interrupted = false;
    if (!interrupted) {
        interrupted = true;
        errno = EINTR;
        return -1;
    }
    return syscall(SYS_write, fd, buffer, size < 1 ? size : 1);
}
