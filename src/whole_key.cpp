#include "whole_key.h"

namespace {

// Whether the parameters of an escape sequence have been followed by its
// final byte, one from @ to ~.
bool has_final_byte(const char *bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] >= '@' && bytes[i] <= '~')
            return true;
    return false;
}

} // namespace

bool holds_whole_key(const char *bytes, std::size_t count)
{
    if (count == 0)
        return false;
    if (bytes[0] != '\033')
        return true;
    // A lone escape is the Esc key only if nothing follows it soon.
    if (count == 1)
        return false;

    switch (bytes[1]) {
    case '[':
        // The Linux console sends F1 to F5 as ESC [ [ and one letter.
        if (count > 2 && bytes[2] == '[')
            return count > 3;
        // Otherwise parameters, then the final byte.
        return has_final_byte(bytes + 2, count - 2);
    case 'O':
        // xterm's F1 to F4 and keypad keys: ESC O and one letter, after a
        // modifier's digit in some terminals (ESC O 2 P is Shift+F1).
        return has_final_byte(bytes + 2, count - 2);
    default:
        // A key typed with Alt.
        return true;
    }
}
