"""The table of reading cases in tests/cases.txt, read in one place for the
tests of the built program and the fuzzer's seeds. The in-process test of
the reader reads the same file."""

import codecs
import collections
import pathlib

from .texts import HEADING, REFUSAL

CASES_FILE = pathlib.Path(__file__).resolve().parent.parent / "cases.txt"

# One line of the table: where it is, the bytes typed, and the value read,
# or None when the read fails.
Case = collections.namedtuple("Case", "line typed value")


def read_cases(path=CASES_FILE):
    """Every case of the table, in its order."""
    cases = []
    lines = pathlib.Path(path).read_text(encoding="ascii").splitlines()
    for number, line in enumerate(lines, start=1):
        if line.startswith("#") or not line:
            continue
        typed, value = line.split("\t")
        typed = codecs.escape_decode(typed)[0]
        cases.append(Case(number, typed, None if value == "fails" else int(value)))
    return cases


def answer(value):
    """The lines the program writes after its prompt for a value read."""
    if value is not None and 0 <= value <= 255:
        # The digits computed another way: Python's own binary format.
        return [HEADING, format(value, "08b")]
    return [REFUSAL]
