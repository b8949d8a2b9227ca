#!/usr/bin/env python3
"""The Windows program as its users meet it, typed into at a console: wine
on a pseudo-terminal plays the console, and its command interpreter's
PAUSE waits for the key.

    wine_console_test.py --program EXE --wine WINE [unittest arguments]

Ctrl-Z, the console's end of input, can't be typed here: through a Unix
terminal wine leaves it to the terminal, which stops the process.
"""

import fcntl
import struct
import termios
import time
import unittest

from harness import program
from harness.terminal import Terminal, rendered
from harness.texts import HEADING, PROMPT


def shows(*lines):
    """A test of the screen: these lines, one after the other, anywhere on it."""

    def test(screen):
        shown = rendered(screen)
        return any(shown[i : i + len(lines)] == list(lines) for i in range(len(shown)))

    return test


def wait_for(condition, what):
    deadline = time.monotonic() + program.TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"no {what} after {program.TIMEOUT} s")
        time.sleep(0.05)


def unread_and_modes(console):
    """How many typed bytes the terminal still holds unread, and its modes."""
    unread = struct.unpack("i", fcntl.ioctl(console.slave, termios.FIONREAD, b"\0" * 4))[0]
    lflag, cc = console.modes()[3], console.modes()[6]
    return (f"unread bytes: {unread}; ICANON {bool(lflag & termios.ICANON)}, ECHO {bool(lflag & termios.ECHO)}, "
            f"VMIN {cc[termios.VMIN]}, VTIME {cc[termios.VTIME]}")


class Console(unittest.TestCase):
    def test_typed_numbers_are_answered_and_pause_waits_for_a_key(self):
        # Each line typed, then Enter, and the lines the console shows for it.
        typings = {
            "200": (b"200\r", ["200", HEADING, "11001000"]),
            "an empty line, then 9": (b"\r9\r", ["", "9", HEADING, "00001001"]),
        }
        for name, (typed, answer) in typings.items():
            with self.subTest(name), Terminal() as console:
                # The prompt comes before anything is typed, once wine has
                # started, which may take a while on a busy machine.
                console.read_screen(until=shows(PROMPT), timeout=120, what=f"the line {PROMPT!r}")
                # Wine's console reads keys once it has the terminal in raw
                # mode; a line typed before that reaches it with ^J for Enter.
                wait_for(lambda: not console.modes()[3] & termios.ICANON, "raw mode")
                console.type(typed)
                # Wine's console takes the keys from the terminal at once,
                # but in a new wine prefix, on a busy machine, it may answer
                # only many seconds later.
                try:
                    console.read_screen(until=shows(PROMPT, *answer), timeout=60,
                                        what=f"the lines {[PROMPT, *answer]!r}")
                except AssertionError as error:
                    # What tells a console that never read the keys from one
                    # that read them and went no further.
                    raise AssertionError(f"{error}\n{unread_and_modes(console)}") from None
                self.assertTrue(console.still_running(), "PAUSE did not wait")
                console.type(b"x")
                self.assertEqual(console.returncode(), 0)


if __name__ == "__main__":
    program.main()
