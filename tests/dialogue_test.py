#!/usr/bin/env python3
"""The built program run with its input piped in: the table of reading cases
and every accepted number, with the exact output and the exit status.

    dialogue_test.py [--windows] COMMAND...

COMMAND runs the program, for example `build/default/dec2bin` or
`wine dec2bin.exe`. With --windows, lines end in CR LF and the command
interpreter's own wait text follows the program's last line.
"""

import argparse
import concurrent.futures
import os
import subprocess
import sys
import unittest

from cases import read_cases
from texts import HEADING, PROMPT, REFUSAL

command = []
windows = False


def load_cases():
    """(input bytes, expected lines after the prompt) for each case of the table."""
    return [
        (typed, [REFUSAL] if expected == "refused" else [HEADING, expected])
        for typed, expected in read_cases()
    ]


def run(data):
    return subprocess.run(command, input=data, capture_output=True, timeout=120)


def run_all(inputs):
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        return list(pool.map(run, inputs))


class Dialogue(unittest.TestCase):
    def check(self, result, lines):
        newline = "\r\n" if windows else "\n"
        expected = "".join(line + newline for line in [PROMPT] + lines).encode()
        self.assertEqual(result.returncode, 0)
        if not windows:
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
        cases = load_cases()
        results = run_all(data for data, _ in cases)
        for (data, lines), result in zip(cases, results):
            with self.subTest(input=data):
                self.check(result, lines)

    def test_every_accepted_number(self):
        numbers = range(256)
        results = run_all(b"%d\n" % n for n in numbers)
        for n, result in zip(numbers, results):
            with self.subTest(number=n):
                # The digits computed another way: Python's own binary format.
                self.check(result, [HEADING, format(n, "08b")])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command, windows = options.command, options.windows
    unittest.main(argv=sys.argv[:1])
