// Fuzzes the reader as the program uses it, fed through the same input
// function in chunks whose size the fuzzer picks, against a second reading
// of the same rules written another way: the digits gathered as text, and
// compared with the 32-bit limits as text.
//
// Input: one byte that sets the chunk size (1 to 256), then what the user
// types.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "read_input.h"
#include "read_number.h"

namespace {

std::string_view typed;     // everything typed
std::size_t handed_out = 0; // how much of it the reader has asked for
std::size_t last_chunk = 0; // the size of the last chunk handed out
std::size_t chunk_size = 1;
bool ended = false; // whether a read has given end of input

struct Reading {
    std::optional<std::int32_t> value; // nothing when the read fails
    std::size_t end;                   // where the reader stops looking
};

Reading read_by_reference(std::string_view text)
{
    std::size_t i = text.find_first_not_of(std::string_view(" \t\n\v\f\r"));
    if (i == std::string_view::npos)
        return {std::nullopt, text.size()};

    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';

    const std::size_t first_digit = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    std::string_view digits = text.substr(first_digit, i - first_digit);
    if (digits.empty())
        return {std::nullopt, i};

    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return {std::nullopt, i};

    std::int64_t magnitude = 0;
    for (const char digit : digits)
        magnitude = magnitude * 10 + (digit - '0');
    return {static_cast<std::int32_t>(negative ? -magnitude : magnitude), i};
}

// Says what went wrong, and with what input, before the fuzzer's own report.
[[noreturn]] void fail(const char *what, const Reading &expected, bool read, std::int32_t value)
{
    std::fprintf(stderr, "%s\ninput (%zu-byte reads): \"", what, chunk_size);
    for (const char c : typed) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            std::fputs("\\n", stderr);
        else if (c == '"' || c == '\\')
            std::fprintf(stderr, "\\%c", c);
        else if (byte >= 0x20 && byte < 0x7f)
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", byte);
    }
    std::fputs("\"\nexpected: ", stderr);
    if (expected.value)
        std::fprintf(stderr, "%d", static_cast<int>(*expected.value));
    else
        std::fputs("fails", stderr);
    std::fputs(", read: ", stderr);
    if (read)
        std::fprintf(stderr, "%d", static_cast<int>(value));
    else
        std::fprintf(stderr, "fails, leaving the value at %d", static_cast<int>(value));
    std::fprintf(stderr, "\n%zu bytes asked for, the last %zu at once\n", handed_out, last_chunk);
    std::abort();
}

} // namespace

std::size_t read_input(char *buffer, std::size_t size)
{
    // End of input is final: at a terminal, asking again after a Ctrl-D
    // would wait for another line.
    if (ended) {
        std::fputs("the reader asked for more input after the end of input\n", stderr);
        std::abort();
    }
    last_chunk = std::min({size, chunk_size, typed.size() - handed_out});
    ended = last_chunk == 0;
    std::memcpy(buffer, typed.data() + handed_out, last_chunk);
    handed_out += last_chunk;
    return last_chunk;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    chunk_size = std::size_t{data[0]} + 1;
    typed = std::string_view(reinterpret_cast<const char *>(data + 1), size - 1);
    handed_out = 0;
    last_chunk = 0;
    ended = false;

    constexpr std::int32_t untouched = 0x5eed;
    std::int32_t value = untouched;
    const bool read = read_number(value);
    const Reading expected = read_by_reference(typed);

    if (read != expected.value.has_value() || value != expected.value.value_or(untouched))
        fail("the reader and the reference disagree", expected, read, value);
    // The byte that ends the number is looked at, and nothing is asked for
    // past the chunk that holds it: at a terminal that would wait for
    // another line.
    if (expected.end < typed.size() &&
        (handed_out <= expected.end || handed_out - last_chunk > expected.end))
        fail("the reader did not stop at the byte that ends the number", expected, read, value);
    return 0;
}
