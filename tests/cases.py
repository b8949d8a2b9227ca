"""The table of reading cases in cases.txt, read in one place for the tests
and the fuzzer's seeds."""

import codecs
import pathlib

CASES_FILE = pathlib.Path(__file__).with_name("cases.txt")


def read_cases(path=CASES_FILE):
    """(input bytes, expected) for each case: the eight digits or "refused"."""
    cases = []
    for line in pathlib.Path(path).read_text(encoding="ascii").splitlines():
        if line.startswith("#") or not line.strip("\t"):
            continue
        typed, expected = line.split("\t")
        cases.append((codecs.escape_decode(typed)[0], expected))
    return cases
