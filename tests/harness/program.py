"""What the test scripts of the built program share: the command that runs
it, from their command line, a check before any test that it shows the
texts the tests expect, and reads that give up in seconds rather than hang
when the program writes less than expected.

Each script takes the program with --program (and --wine for the Windows
build); every other argument goes to unittest, so that, for example,

    python3 tests/dialogue_test.py --program build/default/dec2bin -k every

runs one test.
"""

import argparse
import os
import select
import subprocess
import sys
import time
import unittest

from .texts import HEADING, PROMPT, REFUSAL

# The command that runs the program: [PROGRAM], [WINE, PROGRAM], or
# [NODE, NODE_HOST, SITE] for the web page's.
command = []
windows = False

# All the options from the command line.
options = None

# What runs the web page's program under Node, with standard input and output.
NODE_HOST = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "web",
                         "node_host.mjs")

unittest_arguments = []

# How long a test waits for output that should come at once.
TIMEOUT = 10.0

# Long enough for a program that does not wait to have ended.
SETTLE = 0.5

# How long a run that ends by itself may take, wine's start included, on a
# busy machine.
RUN_TIMEOUT = 120.0

# What main() checks before any test: that the program shows the texts that
# the tests expect (texts.py). Each check fails with text_changed(); a
# module of the harness adds the checks of its own setting.
text_checks = []


def main(parser=None):
    """Takes the program from the command line, with any options that the
    script's own parser adds (kept in `options` for the tests), and runs
    the tests of __main__."""
    parser = parser or argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", required=True, help="the program to test")
    parser.add_argument("--wine", help="the wine loader that runs the Windows program")
    parser.add_argument("--node", help="Node, which runs the web page's program (--program "
                                       "names the folder of the page's modules)")
    global options, windows
    options = parse(parser)
    windows = options.wine is not None
    program = os.path.abspath(options.program)
    if windows:
        command[:] = wine_command(options.wine) + [program]
    elif options.node:
        command[:] = [options.node, NODE_HOST, program]
    else:
        command[:] = [program]
    for check in text_checks:
        check()
    run_tests()


def text_changed(setting, expected, shown):
    """Ends the script at once: the program showed a text other than the one
    the tests expect, and each test would wait out its timeout for it."""
    sys.exit(f"The program's text is not the tests' copy ({setting}):\n"
             f"    expected: {expected!r}\n"
             f"    shown:    {shown!r}\n"
             "No test was run: a text of the program changes in tests/harness/texts.py too, "
             "and in each copy that tests/texts_copies_test.py maps.")


def texts_through_pipes():
    """The program's lines through pipes, for a number and for what is none,
    against texts.py: the first line that differs is named. The runs end by
    themselves, at the end of their input."""
    newline = "\r\n" if windows else "\n"
    for typed, expected in ((b"200\n", [PROMPT, HEADING, "11001000"]), (b"x\n", [PROMPT, REFUSAL])):
        try:
            run = subprocess.run(command, input=typed, capture_output=True, timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            sys.exit(f"The program, given {typed!r} through a pipe, did not end within "
                     f"{RUN_TIMEOUT} s. No test was run.")
        shown = run.stdout.decode("utf-8", "replace").split(newline)
        shown += [""] * len(expected)
        for line, shown_line in zip(expected, shown):
            if shown_line != line:
                text_changed(f"through a pipe, given {typed!r}", line, shown_line)


text_checks.append(texts_through_pipes)


def wine_command(wine):
    """How the tests start wine's loader: with address randomization off.
    Debian's wine comes without the preloader that keeps free the addresses
    a Windows program needs, and Linux may put the loader's heap anywhere in
    the gigabyte above it, over one of them: about one start in a thousand
    then fails with "failed to map the shared user data"."""
    return ["setarch", "--addr-no-randomize", wine]


def parse(parser):
    """Parses a test script's own options, and keeps the other arguments for
    unittest."""
    global unittest_arguments
    options, unittest_arguments = parser.parse_known_args()
    return options


def run_tests():
    """Runs the tests of __main__, with unittest's own arguments. With
    DEC2BIN_TESTS_FAILFAST=1 in the environment, as tools/mutation-run sets
    it, the first failure ends the run: a broken program would otherwise
    run every case into its timeout."""
    failfast = os.environ.get("DEC2BIN_TESTS_FAILFAST") == "1"
    unittest.main(module="__main__", argv=[sys.argv[0]] + unittest_arguments, failfast=failfast)


def read_until(fd, ending, timeout=TIMEOUT, before=b"", what=None):
    """Reads fd until what has come ends with (or, for a callable, satisfies)
    `ending`; fails after timeout seconds. Returns all that came. A failure
    says what was awaited: `what`, or else the ending itself (a callable
    must be named)."""
    if callable(ending):
        if what is None:
            raise TypeError("read_until: a callable ending needs what=, for its failures")
        done = ending
    else:
        done = lambda data: data.endswith(ending)  # noqa: E731
        what = what or repr(ending)
    data = before
    deadline = time.monotonic() + timeout
    while not done(data):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError(f"waited {timeout} s for {what}; got {data!r}")
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # a pseudo-terminal whose other side has closed
            chunk = b""
        if not chunk:
            raise AssertionError(f"output ended before {what}; got {data!r}")
        data += chunk
    return data


def read_rest(fd, timeout=TIMEOUT):
    """Reads fd to its end; fails if it has not ended after timeout seconds."""
    data = b""
    deadline = time.monotonic() + timeout
    while True:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError(f"output did not end within {timeout} s; got {data!r}")
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data
        if not chunk:
            return data
        data += chunk
