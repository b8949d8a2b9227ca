#include "ignore_broken_pipe.h"

// Windows raises no signal for a closed pipe: the write just fails.
void ignore_broken_pipe()
{}
