#include "wait_for_key.h"

#include <cstdlib>

void wait_for_key()
{
    // The command interpreter's own wait, with its own message. Whether it
    // could run makes no difference to the program's result.
    static_cast<void>(std::system("PAUSE"));
}
