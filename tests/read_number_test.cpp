// The reader on its own, fed by a stand-in for standard input that hands
// out the bytes in chunks of a chosen size, as a pipe or a terminal might.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "read_input.h"
#include "read_number.h"

namespace {

std::string pending;        // what standard input still holds
std::size_t chunk_size = 1; // the most that one read hands out
std::size_t read_calls = 0;

void set_input(std::string text, std::size_t chunk)
{
    pending = std::move(text);
    chunk_size = chunk;
    read_calls = 0;
}

} // namespace

std::size_t read_input(char *buffer, std::size_t size)
{
    ++read_calls;
    const std::size_t count = std::min({size, chunk_size, pending.size()});
    std::memcpy(buffer, pending.data(), count);
    pending.erase(0, count);
    return count;
}

namespace {

constexpr auto int_min = std::numeric_limits<std::int32_t>::min();
constexpr auto int_max = std::numeric_limits<std::int32_t>::max();

struct ReadingCase {
    const char *input;
    std::optional<std::int32_t> expected; // nothing when the read fails
};

void PrintTo(const ReadingCase &reading, std::ostream *out)
{
    *out << testing::PrintToString(std::string(reading.input));
}

class Reading : public testing::TestWithParam<std::tuple<ReadingCase, std::size_t>> {};

TEST_P(Reading, GivesTheSameResultHoweverTheInputIsChunked)
{
    const auto [reading, chunk] = GetParam();
    set_input(reading.input, chunk);

    std::int32_t value = 12345;
    const bool read = read_number(value);

    if (reading.expected) {
        EXPECT_TRUE(read);
        EXPECT_EQ(value, *reading.expected);
    } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(value, 12345) << "a failed read must leave the value alone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Reading,
    testing::Combine(testing::Values(ReadingCase{"200\n", 200}, ReadingCase{"0", 0},
                                     ReadingCase{"-0", 0}, ReadingCase{"+5", 5},
                                     ReadingCase{" \t\n\v\f\r42", 42},
                                     ReadingCase{"\n\n\n9\n", 9}, ReadingCase{"0007", 7},
                                     ReadingCase{"12abc", 12}, ReadingCase{"0x1F", 0},
                                     ReadingCase{"1,000", 1}, ReadingCase{"5 6", 5},
                                     ReadingCase{"2147483647", int_max},
                                     ReadingCase{"-2147483648", int_min},
                                     ReadingCase{"000000000000002147483647", int_max},
                                     ReadingCase{"-000000000000002147483648", int_min},
                                     ReadingCase{"2147483648", std::nullopt},
                                     ReadingCase{"-2147483649", std::nullopt},
                                     ReadingCase{"4294967496", std::nullopt},
                                     ReadingCase{"99999999999999999999", std::nullopt},
                                     ReadingCase{"", std::nullopt},
                                     ReadingCase{" \n\t ", std::nullopt},
                                     ReadingCase{"abc", std::nullopt},
                                     ReadingCase{"-", std::nullopt},
                                     ReadingCase{"+ 5", std::nullopt},
                                     ReadingCase{"--5", std::nullopt},
                                     ReadingCase{"\x80"
                                                 "5",
                                                 std::nullopt},
                                     ReadingCase{"\xa0"
                                                 "5",
                                                 std::nullopt}),
                     testing::Values(1, 2, 3, 64 * 1024)));

// Runs far longer than one block of input, so that the number crosses the
// reader's block boundaries.
TEST(LongRuns, LeadingZerosAreOneDigitHoweverMany)
{
    set_input(std::string(200'000, '0') + "255\n", 64 * 1024);
    std::int32_t value = -1;
    EXPECT_TRUE(read_number(value));
    EXPECT_EQ(value, 255);

    set_input(std::string(200'000, '0') + "\n", 5'000);
    EXPECT_TRUE(read_number(value));
    EXPECT_EQ(value, 0);
}

TEST(LongRuns, ManyDigitsDoNotFitAndAreAllConsumed)
{
    set_input(std::string(200'000, '9') + "\n", 64 * 1024);
    std::int32_t value = -1;
    EXPECT_FALSE(read_number(value));
    EXPECT_EQ(pending, "") << "the whole run of digits is read";
}

// At a terminal another read would wait for another line: once the byte
// after the number has been seen, nothing more may be asked for.
TEST(Stopping, ReadsNothingPastTheByteThatEndsTheNumber)
{
    set_input("200\n300\n", 1);
    std::int32_t value = 0;
    EXPECT_TRUE(read_number(value));
    EXPECT_EQ(pending, "300\n");

    set_input("  -7x", 1);
    EXPECT_TRUE(read_number(value));
    EXPECT_EQ(value, -7);
    EXPECT_EQ(read_calls, 5U);
}

} // namespace
