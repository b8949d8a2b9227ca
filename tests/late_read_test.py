#!/usr/bin/env python3
"""A Ctrl-Z that comes just as the wait reads the terminal costs no key: the
test preloads a stand-in for read() that sleeps before the wait's first
read (late_read.cpp), types Ctrl-Z in that moment, then fg and one key,
which must end the wait.

    late_read_test.py --program PROGRAM --preload LIBRARY [unittest arguments]
"""

import argparse
import time

from harness import program
from harness.terminal import Terminal, TerminalTestCase, preloading


class LateRead(TerminalTestCase):
    def test_the_first_key_after_fg_ends_the_wait(self):
        with Terminal(job_control=True, environment=preloading()) as terminal:
            terminal.answer_200()
            # Well inside the stand-in's second before the read, and after
            # the wait has looked at the terminal, even on a busy machine.
            time.sleep(0.3)
            self.ctrl_z(terminal)
            terminal.fg(waits_shown=2)
            terminal.type(b"x")
            self.assert_ended_cleanly(terminal)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--preload", required=True, help="the stand-in for read()")
    program.main(parser)
