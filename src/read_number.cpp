#include "read_number.h"

#include <algorithm>
#include <cstddef>

#include "read_input.h"

namespace {

// Input is scanned a block at a time, so that even a very long run of
// digits costs little more than the pipe it comes through. The block is not
// on the stack: the hardened build touches every page of a large stack frame
// as it makes it (stack clash protection), 64 KiB of memory for a line of
// four bytes, where here a run touches only the pages that its input fills.
constexpr std::size_t block_size = 65536;
char block[block_size];

// Plain ASCII only: space, \t, \n, \v, \f and \r. No byte of 128 or above.
bool is_white_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool read_number(std::int32_t &value)
{
    std::size_t length = 0;
    std::size_t position = 0;
    bool ended = false;

    // Makes sure an unread byte is at block[position]; false at end of input.
    // End of input is final: at a terminal it is one Ctrl-D, and asking
    // again would wait for another line.
    const auto more = [&] {
        if (position == length && !ended) {
            length = read_input(block, sizeof block);
            position = 0;
            ended = length == 0;
        }
        return position < length;
    };

    while (more() && is_white_space(block[position]))
        ++position;
    if (!more())
        return false;

    const bool negative = block[position] == '-';
    if (negative || block[position] == '+')
        ++position;

    // Leading zeros, however many, change nothing: skip a block at a time.
    bool has_digit = false;
    while (more() && block[position] == '0') {
        has_digit = true;
        const char *zeros_end =
            std::find_if(block + position, block + length, [](char c) { return c != '0'; });
        position = static_cast<std::size_t>(zeros_end - block);
    }

    // The magnitude saturates just past the limit, so that no run of digits,
    // however long, can overflow it.
    const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
    std::uint64_t magnitude = 0;
    while (more() && is_digit(block[position])) {
        has_digit = true;
        const auto digit = static_cast<std::uint64_t>(block[position] - '0');
        magnitude = std::min(magnitude * 10 + digit, limit + 1);
        ++position;
    }
    // The byte that ended the number, if any, is left unread.

    if (!has_digit || magnitude > limit)
        return false;
    value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                               : static_cast<std::int64_t>(magnitude));
    return true;
}
