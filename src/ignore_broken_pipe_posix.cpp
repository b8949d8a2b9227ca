#include "ignore_broken_pipe.h"

#include <csignal>

// Through sigaction(), which the wait calls too, rather than signal(): each
// function of the C library that a program calls costs its start a lookup.
void ignore_broken_pipe()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
