#ifndef DEC2BIN_WAIT_LINE_H
#define DEC2BIN_WAIT_LINE_H

// What the wait for a key shows at a terminal, where there is no command
// interpreter to show its own.
constexpr char wait_line[] = "Appuyez sur une touche pour continuer...";

#endif
