#!/usr/bin/env python3
"""The built program with its input and output through pipes: the table of
reading cases and every accepted number, each line out as soon as it is
due, and the status 0 whatever becomes of the input and output.

    dialogue_test.py --program PROGRAM [--wine WINE] [unittest arguments]

With --wine, the Windows program runs under wine: its lines end in CR LF,
and the command interpreter's own wait text follows its last line.
"""

import concurrent.futures
import contextlib
import fcntl
import os
import socket
import struct
import subprocess
import termios
import time
import unittest

from harness import program
from harness.cases import answer, read_cases
from harness.program import SETTLE, read_rest, read_until
from harness.texts import HEADING, PROMPT, REFUSAL


def run(data):
    return subprocess.run(program.command, input=data, capture_output=True, timeout=120)


def run_all(inputs):
    # Under wine a case is two Windows processes, the program and then the
    # command interpreter for PAUSE: about 0.7 s of processor time when the
    # 32-bit wine is emulated. Eight cases to a core hold the suite's
    # share of a machine that other work is using too: with two busy
    # processes beside the emulated suite, a case to a core took 209 s,
    # sixteen side by side 136 s.
    cores = os.cpu_count() or 2
    jobs = min(8 * cores, 32) if program.windows else cores
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(run, inputs))


def lines(*texts):
    return "".join(text + "\n" for text in texts).encode()


class Dialogue(unittest.TestCase):
    def check(self, result, answer_lines):
        newline = "\r\n" if program.windows else "\n"
        expected = "".join(line + newline for line in [PROMPT] + answer_lines).encode()
        self.assertEqual(result.returncode, 0)
        if not program.windows:
            self.assertEqual(result.stdout, expected)
            self.assertEqual(result.stderr, b"")
            return
        self.assertEqual(result.stdout[: len(expected)], expected)
        # After the program's last line comes the interpreter's wait text,
        # a line of its own that is none of the program's.
        wait_text = result.stdout[len(expected) :].decode("ascii", "replace")
        self.assertTrue(wait_text.strip(), "the command interpreter did not wait")
        for line in [PROMPT, HEADING, REFUSAL]:
            self.assertNotIn(line, wait_text)

    def test_reading_cases(self):
        cases = read_cases()
        results = run_all(case.typed for case in cases)
        for case, result in zip(cases, results):
            with self.subTest(f"cases.txt line {case.line}", input=case.typed):
                self.check(result, answer(case.value))

    def test_every_accepted_number(self):
        numbers = range(256)
        results = run_all(b"%d\n" % n for n in numbers)
        for n, result in zip(numbers, results):
            with self.subTest(number=n):
                self.check(result, answer(n))


class PosixTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if program.windows:
            raise unittest.SkipTest("the Windows program waits through its command interpreter")


@contextlib.contextmanager
def held_open_pipes():
    """The program with both pipes kept open, as another program talking to
    it would keep them."""
    running = subprocess.Popen(program.command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        yield running
    finally:
        if running.poll() is None:
            running.kill()
        running.wait()
        running.stdin.close()
        running.stdout.close()


def type_into(running, data):
    running.stdin.write(data)
    running.stdin.flush()


class HeldOpenPipes(PosixTestCase):
    def test_each_line_is_out_while_the_program_waits(self):
        scenarios = {
            "the prompt, before any input": (b"", lines(PROMPT)),
            "the refusal, before the wait": (b"abc\n", lines(PROMPT, REFUSAL)),
            "the digits, before the wait": (b"200\n", lines(PROMPT, HEADING, "11001000")),
        }
        for name, (typed, expected) in scenarios.items():
            with self.subTest(name), held_open_pipes() as running:
                type_into(running, typed)
                self.assertEqual(read_until(running.stdout.fileno(), expected), expected)
                time.sleep(SETTLE)
                self.assertIsNone(running.poll(), "the program did not wait")

    def test_one_more_byte_ends_the_wait(self):
        with held_open_pipes() as running:
            type_into(running, b"200\n")
            read_until(running.stdout.fileno(), b"11001000\n")
            time.sleep(SETTLE)
            self.assertIsNone(running.poll(), "the program did not wait for input")
            type_into(running, b"x")
            self.assertEqual(running.wait(timeout=program.TIMEOUT), 0)
            self.assertEqual(read_rest(running.stdout.fileno()), b"", "nothing is written for the wait")


class UnusualInputAndOutput(PosixTestCase):
    def test_closed_standard_input_is_refused_and_ends_at_once(self):
        result = subprocess.run(
            program.command,
            preexec_fn=lambda: os.close(0),
            capture_output=True,
            timeout=program.TIMEOUT,
        )
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, lines(PROMPT, REFUSAL))

    def test_a_connection_reset_ends_the_number_where_it_stands(self):
        with socket.create_server(("127.0.0.1", 0)) as server:
            client = socket.create_connection(server.getsockname())
            connection, _ = server.accept()
        with client, connection:
            with subprocess.Popen(program.command, stdin=connection, stdout=subprocess.PIPE) as running:
                client.sendall(b"12")
                # Reset only once the program has taken the digits and asked
                # for more: a reset may drop data that is still unread.
                deadline = time.monotonic() + program.TIMEOUT
                while unread_bytes(connection) and time.monotonic() < deadline:
                    time.sleep(0.01)
                time.sleep(SETTLE)
                client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                client.close()
                output = read_rest(running.stdout.fileno())
                self.assertEqual(running.wait(timeout=program.TIMEOUT), 0)
        self.assertEqual(output, lines(PROMPT, HEADING, "00001100"))

    def test_output_errors_still_end_with_status_0(self):
        read_end, broken_pipe = os.pipe()
        os.close(read_end)
        full_device = os.open("/dev/full", os.O_WRONLY)
        try:
            for name, output in {"broken pipe": broken_pipe, "full device": full_device}.items():
                with self.subTest(output=name):
                    result = subprocess.run(
                        program.command, input=b"200\n", stdout=output, timeout=program.TIMEOUT
                    )
                    self.assertEqual(result.returncode, 0)
        finally:
            os.close(broken_pipe)
            os.close(full_device)


def unread_bytes(connection):
    """How much of what came over the connection is still unread."""
    return struct.unpack("i", fcntl.ioctl(connection, termios.FIONREAD, b"\0" * 4))[0]


if __name__ == "__main__":
    program.main()
