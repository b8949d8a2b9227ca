// The reader on its own, fed by a stand-in for standard input that hands
// out the bytes in reads of a chosen size, as a pipe or a terminal might.
// The rules come from the table of cases that the built program's tests
// read too.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "read_input.h"
#include "read_number.h"

namespace {

// What standard input hands out, one string per read; an empty string is
// an end of input, as one Ctrl-D on an empty line is at a terminal. Once
// the script has run out, every read gives end of input.
std::deque<std::string> reads;
std::size_t read_calls = 0;
std::size_t reads_after_end = 0;
bool ended = false;

void set_reads(std::deque<std::string> script)
{
    reads = std::move(script);
    read_calls = 0;
    reads_after_end = 0;
    ended = false;
}

// The input cut into reads of chunk bytes.
void set_input(const std::string &text, std::size_t chunk)
{
    std::deque<std::string> script;
    for (std::size_t at = 0; at < text.size(); at += chunk)
        script.push_back(text.substr(at, chunk));
    set_reads(std::move(script));
}

} // namespace

std::size_t read_input(char *buffer, std::size_t size)
{
    ++read_calls;
    if (ended)
        ++reads_after_end;
    if (reads.empty()) {
        ended = true;
        return 0;
    }
    std::string &next = reads.front();
    const std::size_t count = std::min(size, next.size());
    std::memcpy(buffer, next.data(), count);
    next.erase(0, count);
    if (count == 0)
        ended = true;
    if (next.empty())
        reads.pop_front();
    return count;
}

namespace {

struct ReadingCase {
    int line; // in cases.txt
    std::string input;
    std::optional<std::int32_t> expected; // nothing when the read fails
    std::string name;
};

void PrintTo(const ReadingCase &reading, std::ostream *out)
{
    *out << testing::PrintToString(reading.input);
}

// Turns the table's C-style escapes into bytes.
std::string unescape(const std::string &text)
{
    const std::string letters = "ntvfrb\\";
    const std::string meanings = "\n\t\v\f\r\b\\";
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        const char escape = text.at(++i);
        if (escape == 'x') {
            bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (letters.find(escape) != std::string::npos) {
            bytes += meanings[letters.find(escape)];
        } else {
            throw std::invalid_argument("unknown escape \\" + std::string(1, escape));
        }
    }
    return bytes;
}

// A fault in the table stops the whole test program, with its line.
[[noreturn]] void bad_table(int line, const std::string &why)
{
    std::cerr << DEC2BIN_CASES_FILE << ":" << line << ": " << why << "\n";
    std::abort();
}

std::vector<ReadingCase> read_table()
{
    std::ifstream file(DEC2BIN_CASES_FILE);
    std::vector<ReadingCase> table;
    std::set<std::string> names;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        if (text.empty() || text[0] == '#')
            continue;
        const auto tab = text.find('\t');
        const std::string value = tab == std::string::npos ? "" : text.substr(tab + 1);
        if (value.empty())
            bad_table(line, "no value after a tab");
        ReadingCase reading{
            line, unescape(text.substr(0, tab)),
            value == "fails" ? std::nullopt : std::optional<std::int32_t>(std::stol(value)), ""};
        reading.name = case_name(reading.input);
        if (!names.insert(reading.name).second)
            bad_table(line, "a second case named " + reading.name + "; is it there twice?");
        table.push_back(reading);
    }
    if (table.empty())
        bad_table(0, "no cases");
    return table;
}

// What a read gave, in the table's terms: the value, or "fails".
std::string outcome(std::optional<std::int32_t> value)
{
    return value ? std::to_string(*value) : "fails";
}

class Reading : public testing::TestWithParam<std::tuple<ReadingCase, std::size_t>> {};

TEST_P(Reading, GivesTheSameResultHoweverTheInputIsCut)
{
    const auto &[reading, chunk] = GetParam();
    set_input(reading.input, chunk);

    constexpr std::int32_t untouched = 12345;
    std::int32_t value = untouched;
    const bool read = read_number(value);

    std::string got = outcome(read ? std::optional(value) : std::nullopt);
    if (!read && value != untouched)
        got += ", but the value was changed to " + std::to_string(value);
    const std::string where = "cases.txt line " + std::to_string(reading.line) + ", input " +
                              testing::PrintToString(reading.input) + " read " +
                              (chunk == 1 ? "a byte" : std::to_string(chunk) + " bytes") +
                              " at a time: ";
    EXPECT_EQ(got, outcome(reading.expected))
        << where << "expected " << outcome(reading.expected) << ", read " << got;
    EXPECT_EQ(reads_after_end, 0U) << where << "asked for more after the end of input";
}

INSTANTIATE_TEST_SUITE_P(Table, Reading,
                         testing::Combine(testing::ValuesIn(read_table()),
                                          testing::Values(1, 2, 3, 64 * 1024)),
                         [](const auto &info) {
                             return std::get<0>(info.param).name + "_reads_of_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// At a terminal each Ctrl-D ends one read, so what comes after the first
// end of input is another line the user has not typed yet.
struct TerminalCase {
    std::string name;
    std::deque<std::string> reads;
    std::optional<std::int32_t> expected;
    std::size_t reads_taken;
};

void PrintTo(const TerminalCase &terminal, std::ostream *out)
{
    *out << testing::PrintToString(
        std::vector<std::string>(terminal.reads.begin(), terminal.reads.end()));
}

class EndOfInput : public testing::TestWithParam<TerminalCase> {};

TEST_P(EndOfInput, IsFinal)
{
    const TerminalCase &terminal = GetParam();
    set_reads(terminal.reads);

    std::int32_t value = 12345;
    const bool read = read_number(value);

    EXPECT_EQ(read, terminal.expected.has_value());
    EXPECT_EQ(value, terminal.expected.value_or(12345));
    EXPECT_EQ(read_calls, terminal.reads_taken);
}

INSTANTIATE_TEST_SUITE_P(
    CtrlD, EndOfInput,
    testing::Values(TerminalCase{"at_once", {"", "7\n"}, std::nullopt, 1},
                    TerminalCase{"after_an_empty_line", {"\n", "", "7\n"}, std::nullopt, 2},
                    TerminalCase{"after_a_sign", {"-", "", "5\n"}, std::nullopt, 2},
                    TerminalCase{"after_zeros", {"00", "", "5\n"}, 0, 2},
                    TerminalCase{"after_digits", {"12", "", "3\n"}, 12, 2}),
    [](const auto &info) { return info.param.name; });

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
    EXPECT_TRUE(reads.empty()) << "the whole run of digits is read";
}

// At a terminal another read would wait for another line: once the byte
// after the number has been seen, nothing more may be asked for.
TEST(Stopping, ReadsNothingPastTheByteThatEndsTheNumber)
{
    set_input("200\n300\n", 1);
    std::int32_t value = 0;
    EXPECT_TRUE(read_number(value));
    EXPECT_EQ(reads.size(), 4U) << "300 and its newline are left";

    set_input("  -7x", 1);
    EXPECT_TRUE(read_number(value));
    EXPECT_EQ(value, -7);
    EXPECT_EQ(read_calls, 5U);
}

} // namespace
