#include "read_input.h"

#include <climits>
#include <emscripten.h>

// Standard input comes from the host that runs the program: the page's
// terminal, a line at a time, or a pipe under Node. The program waits for
// it without holding up the page, and an empty answer is the end of input.
// The host's names are quoted, as they are the page's: the loader's
// optimizer renames all else.
EM_ASYNC_JS(int, read_from_host, (char *buffer, int size), {
    const bytes = await Module["host"]["read"](size);
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

std::size_t read_input(char *buffer, std::size_t size)
{
    return static_cast<std::size_t>(read_from_host(buffer, size < INT_MAX ? size : INT_MAX));
}
