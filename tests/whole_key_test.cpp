// Which bytes from a terminal make a whole key: the wait takes them all, so
// that no part of a key reaches the program that reads the terminal next.

#include <string>
#include <vector>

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

// UTF-8: a character of two, three and four bytes (e acute, the euro sign,
// a G clef) is one key, whole at its last byte. A byte that begins no
// character is a key alone: a lone continuation byte, the leads of overlong
// forms and of the five and six bytes' forms. A character cut short by a
// byte that cannot continue it is whole there.
INSTANTIATE_TEST_SUITE_P(Characters, Keys,
                         testing::Values(KeyCase{"\xc3", false}, KeyCase{"\xc3\xa9", true},
                                         KeyCase{"\xe2\x82", false}, KeyCase{"\xe2\x82\xac", true},
                                         KeyCase{"\xf0\x9d\x84", false},
                                         KeyCase{"\xf0\x9d\x84\x9e", true},
                                         // Alt and e acute.
                                         KeyCase{"\x1b\xc3", false}, KeyCase{"\x1b\xc3\xa9", true},
                                         KeyCase{"\xa9", true}, KeyCase{"\xc0", true},
                                         KeyCase{"\xf8", true}, KeyCase{"\xfc", true},
                                         KeyCase{"\xc3x", true}, KeyCase{"\xe2\x82\xc3", true}),
                         [](const auto &info) { return case_name(info.param.bytes); });

// UTF-8's encoding of a code point, worked out from its bits.
std::string utf8(char32_t point)
{
    const auto byte = [](char32_t value) { return static_cast<char>(value); };
    if (point < 0x80)
        return {byte(point)};
    if (point < 0x800)
        return {byte(0xc0 | point >> 6), byte(0x80 | (point & 0x3f))};
    if (point < 0x10000)
        return {byte(0xe0 | point >> 12), byte(0x80 | (point >> 6 & 0x3f)),
                byte(0x80 | (point & 0x3f))};
    return {byte(0xf0 | point >> 18), byte(0x80 | (point >> 12 & 0x3f)),
            byte(0x80 | (point >> 6 & 0x3f)), byte(0x80 | (point & 0x3f))};
}

// The first count bytes of the key hold it whole, with stale continuation
// bytes after them, which would complete most characters if they counted.
bool whole_at(const std::string &key, std::size_t count)
{
    const std::string buffer = key + "\x80\x80\x80";
    return holds_whole_key(buffer.data(), count);
}

// Every character, alone and typed with Alt, is whole at its last byte
// and not before.
TEST(EveryCharacter, IsWholeAtItsLastByteOnly)
{
    for (char32_t point = 0; point <= 0x10ffff; ++point) {
        // Surrogates are no characters; Esc, [ and O after Esc begin sequences.
        if ((point >= 0xd800 && point <= 0xdfff) || point == '\x1b')
            continue;
        const std::string character = utf8(point);
        std::vector<std::string> keys = {character};
        if (point != '[' && point != 'O')
            keys.push_back("\x1b" + character);
        for (const std::string &key : keys) {
            for (std::size_t count = 1; count < key.size(); ++count) {
                ASSERT_FALSE(whole_at(key, count))
                    << testing::PrintToString(key) << " at " << count << " bytes";
            }
            ASSERT_TRUE(whole_at(key, key.size())) << testing::PrintToString(key);
        }
    }
}

TEST(BrokenCharacters, AreWholeAtTheFirstByteThatShowsThem)
{
    // A byte that no character's encoding begins with.
    std::string leads;
    for (char32_t point = 0; point <= 0x10ffff; ++point) {
        if (leads.find(utf8(point)[0]) == std::string::npos)
            leads += utf8(point)[0];
    }
    for (int value = 0x80; value <= 0xff; ++value) {
        const std::string byte(1, static_cast<char>(value));
        if (leads.find(byte) == std::string::npos) {
            EXPECT_TRUE(whole_at(byte, 1)) << testing::PrintToString(byte);
        }
    }
    // The first and last characters of each length, cut short by each
    // byte that is no continuation byte.
    for (const char32_t point :
         {U'\u0080', U'\u07ff', U'\u0800', U'\uffff', U'\U00010000', U'\U0010ffff'}) {
        const std::string character = utf8(point);
        for (std::size_t cut = 1; cut < character.size(); ++cut)
            for (int value = 0; value <= 0xff; ++value) {
                if ((value & 0xc0) == 0x80)
                    continue;
                const std::string key = character.substr(0, cut) + static_cast<char>(value);
                EXPECT_TRUE(whole_at(key, key.size())) << testing::PrintToString(key);
            }
    }
}

} // namespace
