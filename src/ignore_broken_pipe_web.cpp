#include "ignore_broken_pipe.h"

// Output goes to the page or to Node through JavaScript, which raises no
// signal when nobody reads it.
void ignore_broken_pipe()
{}
