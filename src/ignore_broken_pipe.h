#ifndef DEC2BIN_IGNORE_BROKEN_PIPE_H
#define DEC2BIN_IGNORE_BROKEN_PIPE_H

// Makes a write to a closed pipe fail quietly instead of ending the process.
void ignore_broken_pipe();

#endif
