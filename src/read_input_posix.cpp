/*
 * Reads standard input directly, retrying when a signal interrupts.
 */
#include "read_input.h"

#include <cerrno>
#include <unistd.h>

std::size_t read_input(char *buffer, std::size_t size)
{
    ssize_t count;
    do
        count = read(STDIN_FILENO, buffer, size);
    while (count < 0 && errno == EINTR);
    // Cast unchecked, -1 would become a huge count.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}
