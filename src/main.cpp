// dec2bin: asks for one decimal number from 0 to 255 and prints its eight
// binary digits, most significant first.

#include <cstdint>
#include <cstdio>

#include "ignore_broken_pipe.h"
#include "read_number.h"
#include "wait_for_key.h"

// The whole state of a run: the number typed, then its eight binary digits.
// bit0 has place value 1, bit7 place value 128.
static std::int32_t nombre;
static std::int32_t bit0, bit1, bit2, bit3, bit4, bit5, bit6, bit7;

int main()
{
    // Output errors are not examined, so a closed reader must not kill us.
    ignore_broken_pipe();

    std::puts("enter le nombre decimal a convertir en binaire. (0<nombre<255)");
    std::fflush(stdout);

    // A number that cannot be read, or that does not fit in 32 bits, is
    // refused like one out of range rather than taken for 0.
    if (read_number(nombre) && nombre >= 0 && nombre <= 255) {
        // Subtract each place value that fits, the most significant first.
        // clang-format off
        if (nombre > 127) { bit7 = 1; nombre -= 128; } else { bit7 = 0; }
        if (nombre > 63)  { bit6 = 1; nombre -= 64;  } else { bit6 = 0; }
        if (nombre > 31)  { bit5 = 1; nombre -= 32;  } else { bit5 = 0; }
        if (nombre > 15)  { bit4 = 1; nombre -= 16;  } else { bit4 = 0; }
        if (nombre > 7)   { bit3 = 1; nombre -= 8;   } else { bit3 = 0; }
        if (nombre > 3)   { bit2 = 1; nombre -= 4;   } else { bit2 = 0; }
        if (nombre > 1)   { bit1 = 1; nombre -= 2;   } else { bit1 = 0; }
        if (nombre > 0)   { bit0 = 1; nombre -= 1;   } else { bit0 = 0; }
        // clang-format on

        std::puts("le nombre binaire vaut:");
        std::fflush(stdout);
        // The eight digits as one line, written as the other lines are:
        // printf would bring in all its formatting for eight characters.
        const char digits[] = {static_cast<char>('0' + bit7),
                               static_cast<char>('0' + bit6),
                               static_cast<char>('0' + bit5),
                               static_cast<char>('0' + bit4),
                               static_cast<char>('0' + bit3),
                               static_cast<char>('0' + bit2),
                               static_cast<char>('0' + bit1),
                               static_cast<char>('0' + bit0),
                               '\0'};
        std::puts(digits);
        std::fflush(stdout);
    } else {
        std::puts("le nombre est invalide");
        std::fflush(stdout);
    }

    // Keep the result on screen until the user has read it.
    wait_for_key();
    return 0;
}
