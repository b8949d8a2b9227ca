// Which bytes from a terminal make a whole key: the wait takes them all, so
// that no part of a key reaches the program that reads the terminal next.

#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "whole_key.h"

namespace {

struct KeyCase {
    std::string bytes;
    bool whole;
};

void PrintTo(const KeyCase &key, std::ostream *out)
{
    *out << testing::PrintToString(key.bytes);
}

class Keys : public testing::TestWithParam<KeyCase> {};

TEST_P(Keys, AreWholeOnlyOnceTheirLastByteHasCome)
{
    const KeyCase &key = GetParam();
    EXPECT_EQ(holds_whole_key(key.bytes.data(), key.bytes.size()), key.whole);
}

// The wait reads into the same buffer again and again: bytes past the count
// are stale, and would make most of these keys whole if they counted.
TEST_P(Keys, TakeNoAccountOfStaleBytesAfterTheCount)
{
    const KeyCase &key = GetParam();
    const std::string buffer = key.bytes + "[A";
    EXPECT_EQ(holds_whole_key(buffer.data(), key.bytes.size()), key.whole);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Keys,
                         testing::Values(KeyCase{"", false}, KeyCase{"x", true},
                                         KeyCase{"\r", true},
                                         // Esc on its own, or the start of a sequence.
                                         KeyCase{"\x1b", false},
                                         // An arrow, and F5 with its parameters, from xterm.
                                         KeyCase{"\x1b[", false}, KeyCase{"\x1b[A", true},
                                         KeyCase{"\x1b[15", false}, KeyCase{"\x1b[15~", true},
                                         KeyCase{"\x1b[1;5", false}, KeyCase{"\x1b[1;5C", true},
                                         // @, the lowest of the final bytes.
                                         KeyCase{"\x1b[2", false}, KeyCase{"\x1b[2@", true},
                                         // F1 from xterm, and from the Linux console.
                                         KeyCase{"\x1bO", false}, KeyCase{"\x1bOP", true},
                                         // Shift+F1, with a modifier's digit.
                                         KeyCase{"\x1bO2", false}, KeyCase{"\x1bO2P", true},
                                         KeyCase{"\x1b[[", false}, KeyCase{"\x1b[[A", true},
                                         // Alt and a letter.
                                         KeyCase{"\x1bx", true}),
                         [](const auto &info) { return case_name(info.param.bytes); });

} // namespace
