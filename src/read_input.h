#ifndef DEC2BIN_READ_INPUT_H
#define DEC2BIN_READ_INPUT_H

#include <cstddef>

// Reads up to size bytes of standard input into buffer, as many as are ready
// (a terminal gives one line at a time). Returns the count, or 0 at end of
// input or on an error.
std::size_t read_input(char *buffer, std::size_t size);

#endif
