#ifndef DEC2BIN_WAIT_FOR_KEY_H
#define DEC2BIN_WAIT_FOR_KEY_H

// Waits until the user has pressed a key, so that a console window opened
// just for the program stays open until its result has been read.
void wait_for_key();

#endif
