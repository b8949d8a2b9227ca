#include "read_input.h"

#include <climits>
#include <io.h>

std::size_t read_input(char *buffer, std::size_t size)
{
    // Standard input stays in text mode: a console or a file gives CR LF as
    // LF, and a Ctrl-Z ends the input, as users of the console expect.
    const auto count = _read(0, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}
