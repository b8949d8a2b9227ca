#!/usr/bin/env python3
"""The French manual page says what the English one says: the same
sections in the same order, laid out alike, with the same examples, the
same words in bold and the same references, the same numbers and keys in
the running text, and, in both, the program's own texts as it writes them
and no option; and the French one's spaces before : ; ? ! do not break.
It reads the pages as the build configured them.

    man_pages_test.py --english PAGE --french PAGE [unittest arguments]
"""

import argparse
import collections
import pathlib
import re
import unittest

from harness.program import parse, run_tests
from harness.texts import HEADING, PROMPT, REFUSAL, WAIT_PROMPT

options = None

# Each section and subsection of the English page, in order, and its name
# in the French page.
HEADINGS = [
    ("NAME", "NOM"),
    ("SYNOPSIS", "SYNOPSIS"),
    ("DESCRIPTION", "DESCRIPTION"),
    ("Reading the number", "Lecture du nombre"),
    ("Waiting for a key", "Attente d\u2019une touche"),
    ("EXIT STATUS", "CODE DE RETOUR"),
    ("EXAMPLES", "EXEMPLES"),
    ("SEE ALSO", "VOIR AUSSI"),
    ("REPORTING BUGS", "SIGNALER DES BOGUES"),
    ("AUTHORS", "AUTEURS"),
    ("COPYRIGHT", "COPYRIGHT"),
]

# The keys that the running text names, as each page names them.
KEYS = [("Ctrl-C", "Ctrl-C"), ("Ctrl-D", "Ctrl-D"), ("Ctrl-Z", "Ctrl-Z"), ("Enter", "Entrée")]

ENGLISH, FRENCH = 0, 1

# Requests that only the French page makes: how groff breaks and spaces
# French, which says nothing.
FRENCH_TYPESETTING = (".hla", ".hpf", ".ss")


def arguments(line):
    """A request's or macro's arguments, as roff reads them: separated by
    spaces, a double-quoted one whole."""
    return [word.group(2) if word.group(1) is None else word.group(1).replace('""', '"')
            for word in re.finditer(r'"((?:[^"]|"")*)"|(\S+)', line)][1:]


def heading(line):
    return " ".join(arguments(line))


class Page:
    """A page's source, read as the parts that the two pages share."""

    def __init__(self, path, language):
        """language: ENGLISH or FRENCH, the page's side of HEADINGS and KEYS."""
        text = pathlib.Path(path).read_text(encoding="utf-8")
        # \% only keeps a word from being broken across lines.
        lines = [line.replace("\\%", "") for line in text.splitlines()
                 if not line.startswith('.\\"')]
        self.controls, self.examples, self.running_text = [], [], []
        self.sections = collections.defaultdict(list)
        example, section = None, None
        for line in lines:
            if line.startswith((".SH", ".SS")):
                section = heading(line)
            elif section:
                self.sections[section].append(line)
            if line == ".EX":
                example = []
            elif line == ".EE":
                self.examples.append(example)
                example = None
            elif example is not None:
                example.append(line)
            elif line.startswith("."):
                self.controls.append(line)
            else:
                self.running_text.append(line)
        self.language = language

    def headings(self):
        return [heading(line) for line in self.controls if line.startswith((".SH", ".SS"))]

    def layout(self):
        """The control lines, with each heading as the English page names it
        and the .TH line without its last argument, the volume's name."""
        english = {names[self.language]: names[ENGLISH] for names in HEADINGS}
        layout = []
        for line in self.controls:
            if self.language == FRENCH and line.startswith(FRENCH_TYPESETTING):
                continue
            if line.startswith((".SH", ".SS")):
                line = (line[:3], english[heading(line)])
            elif line.startswith(".TH"):
                line = tuple(arguments(line)[:-1])
            layout.append(line)
        return layout

    def numbers(self):
        return collections.Counter(re.findall(r"(?<!\w)\d+(?!\w)", " ".join(self.running_text)))

    def keys(self):
        """How many times the running text names each key, by its English name."""
        text = " ".join(self.running_text)
        return {names[ENGLISH]: len(re.findall(rf"\b{re.escape(names[self.language])}\b", text))
                for names in KEYS}


class SameSayings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.english = Page(options.english, ENGLISH)
        cls.french = Page(options.french, FRENCH)

    def test_same_sections_in_the_same_order(self):
        self.assertEqual(self.english.headings(), [names[ENGLISH] for names in HEADINGS])
        self.assertEqual(self.french.headings(), [names[FRENCH] for names in HEADINGS])

    def test_same_layout_words_in_bold_and_references(self):
        # Paragraphs, lists, examples, the bold words (values read, signals,
        # commands) and the references to other pages, line by line.
        self.assertEqual(self.french.layout(), self.english.layout())

    def test_same_examples_with_the_programs_own_texts(self):
        self.assertEqual(self.french.examples, self.english.examples)
        shown = {line for example in self.english.examples for line in example}
        for text in (PROMPT, HEADING, REFUSAL, WAIT_PROMPT):
            self.assertIn(text, shown)

    def test_same_numbers_and_keys_in_the_running_text(self):
        self.assertEqual(self.french.numbers(), self.english.numbers())
        self.assertEqual(self.french.keys(), self.english.keys())
        self.assertTrue(all(self.english.keys().values()), self.english.keys())

    def test_french_space_before_punctuation_never_breaks(self):
        # Before : ; ? and !, French sets a space, which must not break.
        for line in self.french.running_text:
            self.assertNotRegex(line, r"(?<!\\) [:;?!]|^[:;?!]")

    def test_no_option(self):
        for page in (self.english, self.french):
            self.assertEqual(page.sections["SYNOPSIS"], [".B dec2bin"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--english", required=True, help="the configured dec2bin.1")
    parser.add_argument("--french", required=True, help="the configured dec2bin.fr.1")
    options = parse(parser)
    run_tests()
