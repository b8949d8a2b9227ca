#!/usr/bin/env python3
"""The wait's own output comes out whole when write() is interrupted or
writes less than asked: the test preloads a stand-in for write() that does
both (short_writes.cpp) into the program, at a terminal.

    short_writes_test.py --program PROGRAM --preload LIBRARY [unittest arguments]
"""

import argparse

from harness import program
from harness.terminal import Terminal, TerminalTestCase, preloading


class ShortWrites(TerminalTestCase):
    def test_the_wait_line_and_its_newline_come_out_whole(self):
        with Terminal(environment=preloading()) as terminal:
            terminal.answer_200()
            self.assertTrue(terminal.still_running(), "the program did not wait for a key")
            terminal.type(b"x")
            self.assert_ended_cleanly(terminal)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--preload", required=True, help="the stand-in for write()")
    program.main(parser)
