#ifndef DEC2BIN_WHOLE_KEY_H
#define DEC2BIN_WHOLE_KEY_H

#include <cstddef>

// Tells whether the bytes read from a terminal in single-key mode hold at
// least one whole key. Most keys are one byte, but arrow and function keys
// come as escape sequences, and a letter such as e acute as a character of
// UTF-8, whose bytes may arrive a few at a time.
bool holds_whole_key(const char *bytes, std::size_t count);

#endif
