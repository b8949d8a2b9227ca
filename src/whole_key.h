#ifndef DEC2BIN_WHOLE_KEY_H
#define DEC2BIN_WHOLE_KEY_H

#include <cstddef>

// Tells whether the bytes read from a terminal in single-key mode hold at
// least one whole key. Most keys are one byte, but arrow and function keys
// come as escape sequences whose bytes may arrive a few at a time.
bool holds_whole_key(const char *bytes, std::size_t count);

#endif
