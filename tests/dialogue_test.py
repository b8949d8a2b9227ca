#!/usr/bin/env python3
"""The built program with its input and output through pipes: the table of
reading cases and every accepted number, each line out as soon as it is
due, and the status 0 whatever becomes of the input and output.

    dialogue_test.py --program PROGRAM [--wine WINE [--pause-in-64-bit-interpreter-if-emulated]]
                     [--reading-cases-only] [unittest arguments]

With --wine, the Windows program runs under wine: its lines end in CR LF,
and the command interpreter's own wait text follows its last line.

--reading-cases-only leaves out every accepted number, for the builds that
do not ship: the debug build and the sanitizers' go through each of the
program's outcomes in the table of reading cases, and the builds that ship
through every number.

--pause-in-64-bit-interpreter-if-emulated is for the 32-bit program under
the 64-bit wine. Where the kernel hands 32-bit programs to an emulator, the
table's cases then hand the program's PAUSE to the 64-bit command
interpreter, as a ComSpec that names sysnative does on 64-bit Windows.
Emulated, the 32-bit interpreter is half of each case's time: 0.35 s of
processor time, against 0.06 s for the 64-bit one. The cases are about
what the program reads and writes, and its hand-off is the same in all of
them; a case of each outcome still waits in the interpreter that a 32-bit
program has, and so do wine_console's runs. Where 32-bit programs run
natively, every case waits in that interpreter: there it costs no more.
"""

import argparse
import concurrent.futures
import contextlib
import fcntl
import os
import socket
import struct
import subprocess
import tempfile
import termios
import time
import unittest

from harness import program
from harness.cases import answer, read_cases
from harness.program import SETTLE, read_rest, read_until
from harness.texts import HEADING, PROMPT, REFUSAL


def run(data, command=None):
    return subprocess.run(command or program.command, input=data, capture_output=True,
                          timeout=120)


def run_all(inputs, command=None):
    # Under wine each case starts the program's Windows processes afresh,
    # which costs processor time more than waiting, the more where the
    # 32-bit program is emulated. Several cases to a core hold the suite's
    # share of a machine that other work is using too.
    cores = os.cpu_count() or 2
    jobs = min(8 * cores, 32) if program.windows else cores
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return list(pool.map(lambda data: run(data, command), inputs))


def windows_path(path):
    """The path as the program sees it under wine, whose drive Z: is /."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def pause_in_64_bit_interpreter(folder):
    """The command that runs the 32-bit program through a batch file, written
    into folder, that first names the 64-bit interpreter as its ComSpec.
    The 64-bit interpreter that reads the batch file is started from its
    file in the prefix: started as "cmd", it would come through start.exe,
    one more process for each case."""
    batch = os.path.join(folder, "pause_in_64_bit_interpreter.cmd")
    with open(batch, "w", newline="\r\n", encoding="ascii") as lines:
        lines.write('@set "ComSpec=%SystemRoot%\\sysnative\\cmd.exe"\n@"%~1"\n')
    prefix = os.environ.get("WINEPREFIX") or os.path.expanduser("~/.wine")
    interpreter = os.path.join(prefix, "drive_c", "windows", "system32", "cmd.exe")
    return program.command[:-1] + [interpreter, "/c", windows_path(batch),
                                   windows_path(program.command[-1])]


def emulated(program_file):
    """Whether the kernel hands this program to an emulator: it does when an
    enabled binfmt_misc entry's magic matches the program's first bytes,
    and then it does so even where it could run the program itself."""
    folder = "/proc/sys/fs/binfmt_misc"
    try:
        with open(os.path.join(folder, "status"), encoding="ascii") as status:
            if status.read().strip() != "enabled":
                return False
        with open(program_file, "rb") as program_bytes:
            header = program_bytes.read(128)
        names = set(os.listdir(folder)) - {"status", "register"}
    except OSError:
        return False
    for name in names:
        try:
            with open(os.path.join(folder, name), encoding="ascii") as entry:
                state, *lines = entry.read().splitlines()
        except (OSError, ValueError):
            continue
        fields = dict(line.partition(" ")[::2] for line in lines)
        if state != "enabled" or "magic" not in fields:
            continue  # disabled, or matched by file name rather than content
        magic = bytes.fromhex(fields["magic"])
        mask = bytes.fromhex(fields.get("mask", "ff" * len(magic)))
        offset = int(fields.get("offset", "0"))
        window = header[offset : offset + len(magic)]
        if len(window) == len(magic) and all(
            byte & bits == expected & bits for byte, bits, expected in zip(window, mask, magic)
        ):
            return True
    return False


def lines(*texts):
    return "".join(text + "\n" for text in texts).encode()


class Dialogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.table_command = None
        if program.options.pause_in_64_bit_interpreter_if_emulated and emulated(
            # the 32-bit loader, through which wine's 64-bit one starts a
            # 32-bit program
            os.path.join(os.path.dirname(program.options.wine), "wine")
        ):
            folder = tempfile.TemporaryDirectory()
            cls.addClassCleanup(folder.cleanup)
            cls.table_command = pause_in_64_bit_interpreter(folder.name)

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
        results = run_all((case.typed for case in cases), self.table_command)
        for case, result in zip(cases, results):
            with self.subTest(f"cases.txt line {case.line}", input=case.typed):
                self.check(result, answer(case.value))

    def test_every_accepted_number(self):
        if program.options.reading_cases_only:
            self.skipTest("a build that does not ship: the reading cases stand for it")
        numbers = range(256)
        results = run_all((b"%d\n" % n for n in numbers), self.table_command)
        for n, result in zip(numbers, results):
            with self.subTest(number=n):
                self.check(result, answer(n))

    def test_the_32_bit_interpreter_waits_after_each_outcome(self):
        if not self.table_command:
            self.skipTest("every case above waited in the program's own interpreter")
        outcomes = {b"200\n": 200, b"256\n": 256, b"abc\n": None}
        results = run_all(outcomes)
        for (typed, value), result in zip(outcomes.items(), results):
            with self.subTest(input=typed):
                self.check(result, answer(value))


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
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--pause-in-64-bit-interpreter-if-emulated", action="store_true",
                        help="where 32-bit programs are emulated, hand the table's PAUSE "
                        "to the 64-bit command interpreter")
    parser.add_argument("--reading-cases-only", action="store_true",
                        help="leave out every accepted number, for a build that does not ship")
    program.main(parser)
