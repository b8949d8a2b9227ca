"""The table of reading cases in cases.txt, read in one place for the tests
of the built program and the fuzzer's seeds. The in-process test of the
reader reads the same file."""

import codecs
import pathlib

from texts import HEADING, REFUSAL

CASES_FILE = pathlib.Path(__file__).with_name("cases.txt")


def read_cases(path=CASES_FILE):
    """(input bytes, value read or None when the read fails) for each case."""
    cases = []
    for line in pathlib.Path(path).read_text(encoding="ascii").splitlines():
        if line.startswith("#") or not line:
            continue
        typed, value = line.split("\t")
        cases.append((codecs.escape_decode(typed)[0], None if value == "fails" else int(value)))
    return cases


def answer(value):
    """The lines the program writes after its prompt for a value read."""
    if value is not None and 0 <= value <= 255:
        # The digits computed another way: Python's own binary format.
        return [HEADING, format(value, "08b")]
    return [REFUSAL]
