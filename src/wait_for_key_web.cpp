#include "wait_for_key.h"

#include <cstdio>
#include <emscripten.h>

#include "read_input.h"
#include "wait_line.h"

// At the page's terminal, the wait shows its line and takes one key, as at
// a Linux terminal; the page drops the keys typed before the line came.
// With piped input (under Node) there is nobody to press a key: the
// program waits for one more byte of input, as on Linux.

EM_JS(int, input_is_terminal, (), { return Module["host"]["isTerminal"]() ? 1 : 0; });

EM_ASYNC_JS(void, take_one_key, (), { await Module["host"]["key"](); });

void wait_for_key()
{
    if (input_is_terminal() == 0) {
        char byte;
        read_input(&byte, 1);
        return;
    }
    std::fputs(wait_line, stdout);
    std::fflush(stdout);
    take_one_key();
    std::fputs("\n", stdout);
    std::fflush(stdout);
}
