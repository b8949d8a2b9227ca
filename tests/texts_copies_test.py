#!/usr/bin/env python3
"""The program's texts, and every copy of them in the sources: the map of
where each is copied, and how many times. The texts are the program's own,
read from its sources (the prompt, the heading and the refusal in main.cpp,
the wait line in wait_line.h); each file of the map must hold each the
times it says, and no other file may hold one. A text changed in the
program, and not in a copy (or a copy changed alone), fails here at once,
naming the file and the lines like it.

    texts_copies_test.py --sources SOURCE_TREE [unittest arguments]
"""

import argparse
import difflib
import os
import pathlib
import re
import unittest

from harness.program import parse, run_tests

options = None

# Each copy of the program's texts, by file: the tests' copies, and those
# that the users read.
COPIES = {
    "src/main.cpp": {"prompt": 1, "heading": 1, "refusal": 1},
    "src/wait_line.h": {"wait line": 1},
    # What the program's tests expect, and the web page's.
    "tests/harness/texts.py": {"prompt": 1, "heading": 1, "refusal": 1, "wait line": 1},
    "tests/web/texts.mjs": {"prompt": 1, "heading": 1, "refusal": 1, "wait line": 1},
    # A session, and in short what is refused, and the wait.
    "README.md": {"prompt": 1, "heading": 1, "refusal": 1, "wait line": 2},
    # Its description, the wait, and its examples at a terminal and through a pipe.
    "packaging/dec2bin.1.in": {"prompt": 3, "heading": 3, "refusal": 1, "wait line": 2},
    # The same, in the French manual page.
    "packaging/dec2bin.fr.1.in": {"prompt": 3, "heading": 3, "refusal": 1, "wait line": 2},
    # The Windows zip's text, in French, then in English.
    "packaging/README.txt.in": {"refusal": 2},
}

# Folders of the source tree that hold no copy of the sources' own.
NOT_SOURCES = {".git", "build", "node_modules", "__pycache__"}


def program_texts(sources):
    """The texts, read from the program's sources."""
    main = (sources / "src/main.cpp").read_text()
    printed = re.findall(r'std::puts\("((?:[^"\\]|\\.)*)"\)', main)
    wait_line = re.findall(r'wait_line\[\] = "((?:[^"\\]|\\.)*)";',
                           (sources / "src/wait_line.h").read_text())
    if len(printed) != 3 or len(wait_line) != 1:
        raise AssertionError(f"the texts were not found in the sources: main.cpp's puts() "
                             f"{printed!r}, wait_line.h's wait line {wait_line!r}")
    return dict(zip(("prompt", "heading", "refusal"), printed), **{"wait line": wait_line[0]})


def source_files(sources):
    """Every file of the source tree, by its path there."""
    for folder, folders, files in os.walk(sources):
        folders[:] = sorted(name for name in folders if name not in NOT_SOURCES)
        for name in sorted(files):
            path = pathlib.Path(folder, name)
            yield path.relative_to(sources).as_posix(), path


def lines_like(text, content):
    """The lines of content that look like a copy of text, numbered."""
    return [f"{number}: {line.strip()!r}"
            for number, line in enumerate(content.splitlines(), 1)
            if any(difflib.SequenceMatcher(None, text, line[start:start + len(text)]).ratio() > 0.7
                   for start in range(0, max(1, len(line) - len(text) + 1)))]


class Copies(unittest.TestCase):
    def test_every_copy_of_each_text_is_the_programs(self):
        sources = pathlib.Path(options.sources)
        texts = program_texts(sources)
        for name, path in source_files(sources):
            content = path.read_bytes().decode("utf-8", "replace")
            for text_name, text in texts.items():
                expected = COPIES.get(name, {}).get(text_name, 0)
                found = content.count(text)
                with self.subTest(file=name, text=text_name):
                    if found != expected:
                        like = "\n    ".join(lines_like(text, content)) or "none"
                        self.fail(f"{name} holds the {text_name} {text!r} {found} times, where "
                                  f"the map of copies says {expected}. Its lines like it:\n    "
                                  f"{like}\nA text of the program changes in every copy; "
                                  "a new copy goes into COPIES.")

    def test_every_file_of_the_map_is_there(self):
        sources = pathlib.Path(options.sources)
        for name in COPIES:
            with self.subTest(file=name):
                self.assertTrue((sources / name).is_file(), f"{name}: no such file")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--sources", required=True, help="the top of the source tree")
    options = parse(parser)
    run_tests()
