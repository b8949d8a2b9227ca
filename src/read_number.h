#ifndef DEC2BIN_READ_NUMBER_H
#define DEC2BIN_READ_NUMBER_H

#include <cstdint>

// Reads one decimal integer from standard input: white space, an optional
// sign, then digits up to the first byte that is not one. Returns false, and
// leaves value alone, when no digit comes or the number does not fit in 32
// bits.
bool read_number(std::int32_t &value);

#endif
