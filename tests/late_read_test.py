#!/usr/bin/env python3
"""What comes just as the wait reads the terminal: the test preloads a
stand-in for read() (late_read.cpp) that holds the wait's first read of a
key until the test lets it go. A key is typed, and the wait has seen it
and is about to read it, when

- Ctrl-Z comes, or another program's SIGTSTP: no key is lost, neither
  that one nor the first after fg, and the program stops with the
  terminal as it found it;
- another program reading the same terminal takes the key: the wait finds
  nothing and goes on, and a Ctrl-C still ends it at once.

    late_read_test.py --program PROGRAM --preload LIBRARY [unittest arguments]
"""

import argparse
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from harness import program
from harness.program import read_until
from harness.terminal import (WAIT, Terminal, TerminalTestCase, pending_signals, preloading,
                              process_state, wait_until)

# Another program that reads the terminal named on its command line, once
# told to on its standard input, and hands on what it reads.
OTHER_READER = """
import os, sys
terminal = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY)
sys.stdin.buffer.read(1)
while True:
    os.write(1, os.read(terminal, 64))
"""


class HeldRead:
    """The stand-in's hold on the wait's first read of a key: a file that it
    creates as it holds the read, and that the test removes to let it go."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="late_read")
        self.path = os.path.join(self.folder, "held")
        return self

    def __exit__(self, *exception):
        shutil.rmtree(self.folder)

    def environment(self):
        return dict(preloading(), LATE_READ_HOLD=self.path)

    def wait_until_held(self):
        wait_until(lambda: os.path.exists(self.path), "the wait never came to read a key")

    def release(self):
        os.remove(self.path)


@contextlib.contextmanager
def other_reader(terminal):
    """Another program, of a session of its own, that reads the terminal
    once told to go."""
    reader = subprocess.Popen([sys.executable, "-c", OTHER_READER, os.ttyname(terminal.slave)],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              start_new_session=True)
    try:
        yield reader
    finally:
        reader.kill()
        reader.wait()
        reader.stdin.close()
        reader.stdout.close()


class LateRead(TerminalTestCase):
    def test_a_stop_just_as_the_wait_reads_costs_no_key(self):
        # Ctrl-Z also drops what was typed before it, as the terminal does,
        # and the wait finds nothing to read; kill -TSTP leaves the key,
        # and the wait reads it and ends before the stop.
        stops = {"Ctrl-Z": lambda terminal: terminal.type(b"\x1a"),
                 "kill -TSTP": lambda terminal: os.kill(terminal.pid, signal.SIGTSTP)}
        for name, stop in stops.items():
            with self.subTest(name), HeldRead() as held, Terminal(
                job_control=True, environment=held.environment()
            ) as terminal:
                terminal.answer_200()
                terminal.type(b"a")
                held.wait_until_held()
                stop(terminal)
                # Held back until the read is done, or stopping the program.
                wait_until(lambda: signal.SIGTSTP in pending_signals(terminal.pid)
                           or process_state(terminal.pid) == "T", "the stop never reached it")
                held.release()
                self.assertEqual(terminal.next_report(), f"stopped {signal.SIGTSTP}")
                # Whether the stop came before the key or after the end of
                # the wait, the shell has the terminal as the program found it.
                self.assert_found_modes(terminal)
                terminal.order("fg")
                # The key ended the wait, and the program ends after fg; or
                # the stop came first, and the wait begins again, and the
                # first key after fg ends it.
                terminal.read_screen(until=lambda screen: screen.count(WAIT) == 2
                                     or screen.endswith(WAIT + b"\r\n"),
                                     what=f"the wait line {WAIT!r} again, or the end of the wait")
                if terminal.screen.count(WAIT) == 2:
                    terminal.type(b"x")
                self.assert_ended_cleanly(terminal)

    def test_the_wait_goes_on_when_another_program_took_the_key(self):
        # The wait finds nothing, and must not sleep in its read with the
        # signals held back: Ctrl-C still ends it at once.
        with HeldRead() as held, Terminal(environment=held.environment()) as terminal, \
                other_reader(terminal) as reader:
            terminal.answer_200()
            terminal.type(b"a")
            held.wait_until_held()
            reader.stdin.write(b"g")
            reader.stdin.flush()
            read_until(reader.stdout.fileno(), b"a")
            held.release()
            self.assertTrue(terminal.still_running(),
                            "a key that another program took ended the wait")
            terminal.type(b"\x03")
            self.assertEqual(terminal.returncode(), -signal.SIGINT)
            self.assert_found_modes(terminal)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--preload", required=True, help="the stand-in for read()")
    program.main(parser)
