// Names for table cases, made from the bytes they type, so that one case can
// be picked by name (ctest -R, --gtest_filter) without escapes: letters and
// digits stand for themselves, other bytes are spelled out, and the pieces
// are joined by underscores. "+0255\n" is plus_0255_newline.

#ifndef DEC2BIN_TESTS_CASE_NAME_H
#define DEC2BIN_TESTS_CASE_NAME_H

#include <cstdio>
#include <string>

inline std::string case_name(const std::string &bytes)
{
    static const struct {
        char byte;
        const char *name;
    } spelled[] = {{'\n', "newline"},  {'\t', "tab"},      {'\v', "vtab"},   {'\f', "formfeed"},
                   {'\r', "cr"},       {' ', "space"},     {'\033', "esc"},  {'+', "plus"},
                   {'-', "minus"},     {',', "comma"},     {'/', "slash"},   {':', "colon"},
                   {';', "semicolon"}, {'!', "bang"},      {'[', "bracket"}, {'~', "tilde"},
                   {'@', "at"},        {'_', "underscore"}};
    if (bytes.empty())
        return "empty";
    std::string name;
    bool in_word = false; // within a run of letters and digits
    for (const char c : bytes) {
        const bool alphanumeric =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!name.empty() && !(alphanumeric && in_word))
            name += '_';
        in_word = alphanumeric;
        if (alphanumeric) {
            name += c;
            continue;
        }
        const char *word = nullptr;
        for (const auto &entry : spelled)
            if (entry.byte == c)
                word = entry.name;
        if (word != nullptr) {
            name += word;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned char>(c));
            name += hex;
        }
    }
    return name;
}

#endif
