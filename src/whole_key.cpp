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

// How many continuation bytes follow a byte in UTF-8, in the character that
// it begins. None follow a byte that begins no character, a key of one byte:
// a continuation byte, or a lead that UTF-8 never uses (C0 and C1 begin only
// overlong forms, F5 to FF what lies past the last code point, the old five
// and six bytes' forms among them). The narrower second bytes after E0, ED,
// F0 and F4 are not looked at: a terminal sends no such sequence, and any
// other comes whole all the same.
std::size_t continuation_bytes(unsigned char lead)
{
    if (lead < 0xc2)
        return 0;
    if (lead < 0xe0)
        return 1;
    if (lead < 0xf0)
        return 2;
    if (lead < 0xf5)
        return 3;
    return 0;
}

// Whether the bytes hold a whole character: all of its bytes, or, where it
// is broken, the first byte that shows it.
bool has_whole_character(const char *bytes, std::size_t count)
{
    const std::size_t more = continuation_bytes(static_cast<unsigned char>(bytes[0]));
    for (std::size_t i = 1; i <= more; ++i) {
        if (i == count)
            return false;
        if ((static_cast<unsigned char>(bytes[i]) & 0xc0) != 0x80)
            return true;
    }
    return true;
}

} // namespace

bool holds_whole_key(const char *bytes, std::size_t count)
{
    if (count == 0)
        return false;
    if (bytes[0] != '\033')
        return has_whole_character(bytes, count);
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
        // A key typed with Alt: the character after the escape.
        return has_whole_character(bytes + 1, count - 1);
    }
}
