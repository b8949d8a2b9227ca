#!/usr/bin/env python3
"""How the built program ends: it waits for a key at a terminal (a real
pseudo-terminal here) and for one more byte through a pipe, and failing
output does not change its exit status.

    wait_test.py COMMAND...
"""

import fcntl
import os
import resource
import select
import signal
import subprocess
import sys
import termios
import time
import unittest

from texts import HEADING, PROMPT, REFUSAL, WAIT_PROMPT

command = []

# Long enough for a program that does not wait to have ended.
SETTLE = 0.5


class Terminal:
    """The program started on a new pseudo-terminal, its controlling terminal."""

    def __enter__(self):
        self.master, self.slave = os.openpty()
        # Modes a little off the usual, so that the program has to put back
        # what it found and not what it expects a terminal to have.
        modes = termios.tcgetattr(self.slave)
        modes[6][termios.VMIN] = 2
        modes[6][termios.VTIME] = 3
        termios.tcsetattr(self.slave, termios.TCSANOW, modes)
        self.modes = termios.tcgetattr(self.slave)

        def own_the_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        self.program = subprocess.Popen(
            command,
            stdin=self.slave,
            stdout=self.slave,
            stderr=self.slave,
            start_new_session=True,
            preexec_fn=own_the_terminal,
        )
        self.screen = b""
        return self

    def __exit__(self, *exception):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()
        os.close(self.master)
        os.close(self.slave)

    def type(self, keys):
        os.write(self.master, keys)

    def read_screen(self, until, timeout=10.0):
        """Collects what the program writes until `until` shows."""
        deadline = time.monotonic() + timeout
        while until not in self.screen:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"{until!r} never came; the screen holds {self.screen!r}")
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                self.screen += os.read(self.master, 4096)

    def read_rest(self):
        """Collects what the program wrote before it ended."""
        while select.select([self.master], [], [], 0.1)[0]:
            self.screen += os.read(self.master, 4096)

    def answer_200(self):
        """Types 200 at the prompt and waits until the program waits."""
        self.read_screen(until=PROMPT.encode())
        self.type(b"200\n")
        self.read_screen(until=WAIT_PROMPT.encode())

    def left_in_terminal(self):
        """What a program reading the terminal next gets of its first line."""
        self.type(b"\n")
        ready, _, _ = select.select([self.slave], [], [], 5)
        return os.read(self.slave, 4096) if ready else b""


class TerminalWait(unittest.TestCase):
    def test_waits_for_a_key_after_the_result(self):
        with Terminal() as terminal:
            terminal.answer_200()
            self.assertIn(b"%s\r\n11001000\r\n" % HEADING.encode(), terminal.screen)
            # The newline that ended the number does not count as the key.
            time.sleep(SETTLE)
            self.assertIsNone(terminal.program.poll(), "the program did not wait for a key")

    def test_one_key_ends_the_wait_without_echo_or_leftovers(self):
        keys = {
            "letter": b"x",
            "space": b" ",
            "enter": b"\r",
            "escape": b"\x1b",
            "arrow up": b"\x1b[A",
            "F1": b"\x1bOP",
            "F5": b"\x1b[15~",
        }
        for name, key in keys.items():
            with self.subTest(key=name), Terminal() as terminal:
                terminal.answer_200()
                terminal.type(key)
                self.assertEqual(terminal.program.wait(timeout=10), 0)
                terminal.read_rest()
                after_wait = terminal.screen.split(WAIT_PROMPT.encode())[1]
                self.assertEqual(after_wait, b"\r\n", "only a newline after the key")
                self.assertEqual(termios.tcgetattr(terminal.slave), terminal.modes)
                self.assertEqual(terminal.left_in_terminal(), b"\n")

    def test_modes_are_restored_when_a_signal_ends_the_wait(self):
        endings = {
            "ctrl-c": (b"\x03", signal.SIGINT),
            "ctrl-backslash": (b"\x1c", signal.SIGQUIT),
            "SIGTERM": (None, signal.SIGTERM),
            "SIGHUP": (None, signal.SIGHUP),
        }
        for name, (keys, ending_signal) in endings.items():
            with self.subTest(ending=name), Terminal() as terminal:
                terminal.answer_200()
                if keys:
                    terminal.type(keys)
                else:
                    terminal.program.send_signal(ending_signal)
                self.assertEqual(terminal.program.wait(timeout=10), -ending_signal)
                self.assertEqual(termios.tcgetattr(terminal.slave), terminal.modes)


class PipeWait(unittest.TestCase):
    def test_waits_for_one_more_byte_while_the_pipe_is_open(self):
        program = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            program.stdin.write(b"200\n")
            program.stdin.flush()
            expected = b"%s\n%s\n11001000\n" % (PROMPT.encode(), HEADING.encode())
            self.assertEqual(program.stdout.read(len(expected)), expected)
            time.sleep(SETTLE)
            self.assertIsNone(program.poll(), "the program did not wait for input")
            program.stdin.write(b"x")
            program.stdin.flush()
            self.assertEqual(program.wait(timeout=10), 0)
            self.assertEqual(program.stdout.read(), b"", "nothing is written for the wait")
        finally:
            if program.poll() is None:
                program.kill()
            program.wait()
            program.stdin.close()
            program.stdout.close()

    def test_closed_standard_input_is_refused_and_ends_at_once(self):
        result = subprocess.run(
            command, preexec_fn=lambda: os.close(0), capture_output=True, timeout=10
        )
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, b"%s\n%s\n" % (PROMPT.encode(), REFUSAL.encode()))


class FailingOutput(unittest.TestCase):
    def test_output_errors_still_end_with_status_0(self):
        read_end, broken_pipe = os.pipe()
        os.close(read_end)
        full_device = os.open("/dev/full", os.O_WRONLY)
        try:
            for name, output in {"broken pipe": broken_pipe, "full device": full_device}.items():
                with self.subTest(output=name):
                    result = subprocess.run(command, input=b"200\n", stdout=output, timeout=10)
                    self.assertEqual(result.returncode, 0)
        finally:
            os.close(broken_pipe)
            os.close(full_device)


if __name__ == "__main__":
    command = sys.argv[1:]
    unittest.main(argv=[sys.argv[0]])
