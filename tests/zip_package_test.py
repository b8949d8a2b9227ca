#!/usr/bin/env python3
"""The Windows zip, built from this build tree: it holds the .exe, a short
text on how to run it, in French and then in English, and the license, in
a fixed form, and the .exe from the zip runs a case.

    zip_package_test.py --cpack CPACK --config CPACK_CONFIG [--wine WINE] [unittest arguments]
"""

import argparse
import codecs
import pathlib
import re
import struct
import subprocess
import tempfile
import unittest
import zipfile

from harness.cpack_package import build_package
from harness.program import parse, run_tests, wine_command
from harness.texts import HEADING, PROMPT, REFUSAL

options = None

# README.txt's two parts, in the order they come: each one's title after
# the program's name and version, the name of the key that hands the
# number over, and the program's refusal as the part quotes it.
README_PARTS = [
    ("pour Windows", "Entrée", f"«\u00a0{REFUSAL}\u00a0»"),
    ("for Windows", "Enter", f'"{REFUSAL}"'),
]


def facts(text, enter, refusal):
    """What a part of README.txt tells that does not depend on its language."""
    return {
        "paragraphs": len(text.strip().split("\n\n")),
        "commands": re.findall(r"^    .*$", text, re.MULTILINE),
        "files": re.findall(r"\b\w+\.(?:exe|txt)\b", text),
        "numbers": re.findall(r"(?<!\w)\d+(?!\w)", text),
        "keys": (text.count("Ctrl-Z"), len(re.findall(rf"\b{enter}\b", text))),
        "refusals": text.count(refusal),
    }


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        work = pathlib.Path(cls.work.name)
        cls.zip = build_package(options.cpack, options.config, "ZIP", work)
        with zipfile.ZipFile(cls.zip) as archive:
            cls.entries = archive.infolist()
            archive.extractall(work / "unpacked")
        cls.names = sorted(entry.filename for entry in cls.entries)
        cls.unpacked = work / "unpacked"

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_holds_the_exe_how_to_run_it_and_its_license(self):
        folder = self.zip.stem
        self.assertEqual(self.names, [f"{folder}/{name}"
                                      for name in ("LICENSE.txt", "README.txt", "dec2bin.exe")])
        readme = (self.unpacked / folder / "README.txt").read_bytes()
        license = (self.unpacked / folder / "LICENSE.txt").read_bytes()
        self.assertIn(b"dec2bin.exe", readme)
        self.assertIn(b"MIT License", license)
        for text in (readme, license):
            self.assertNotIn(b"\n", text.replace(b"\r\n", b""), "lines end in CR LF")

    def test_holds_how_to_run_it_in_french_then_in_english_saying_the_same(self):
        readme = (self.unpacked / self.zip.stem / "README.txt").read_bytes()
        # With the mark, every Notepad reads it as UTF-8.
        self.assertTrue(readme.startswith(codecs.BOM_UTF8), readme[:8])
        text = readme[len(codecs.BOM_UTF8):].decode("utf-8").replace("\r\n", "\n")
        name = self.zip.stem.rsplit("-", 1)[0].replace("-", " ")
        titles = [f"{name} {title}\n" for title, _, _ in README_PARTS]
        self.assertTrue(text.startswith(titles[0]), text[:80])
        french, english = text[len(titles[0]):].split(f"\n{titles[1]}")
        told = [facts(part, enter, refusal)
                for part, (_, enter, refusal) in zip((french, english), README_PARTS)]
        self.assertEqual(told[0], told[1])
        self.assertEqual(told[1]["commands"], ["    dec2bin"])
        self.assertEqual((told[1]["refusals"], told[1]["keys"]), (1, (1, 2)))
        # French sets a space that never breaks before : ; ? ! and inside « ».
        self.assertNotRegex(french, r" [:;?!»]|« ")

    def test_is_in_a_fixed_form(self):
        # So that the same files always give the same zip, whoever makes it
        # and wherever: sorted, one time stamp, and root for the owner, if
        # any (extra field 0x7875, "ux": version 1, then the user's and the
        # group's number, each after its size).
        self.assertEqual([entry.filename for entry in self.entries], self.names)
        self.assertEqual(len({entry.date_time for entry in self.entries}), 1)
        for entry in self.entries:
            extra = entry.extra
            while extra:
                field, size = struct.unpack("<HH", extra[:4])
                if field == 0x7875:
                    uid_size = extra[5]
                    uid, gid = extra[6:6 + uid_size], extra[7 + uid_size:4 + size]
                    self.assertEqual((extra[4], extra[6 + uid_size]), (1, len(gid)))
                    self.assertEqual((int.from_bytes(uid, "little"), int.from_bytes(gid, "little")),
                                     (0, 0), entry.filename)
                extra = extra[4 + size:]

    def test_exe_runs_under_wine(self):
        if not options.wine:
            self.skipTest("run with --wine to run the .exe")
        exe = self.unpacked / self.zip.stem / "dec2bin.exe"
        result = subprocess.run([*wine_command(options.wine), exe], input=b"200\r\n",
                                capture_output=True, timeout=600)
        self.assertEqual(result.returncode, 0)
        expected = f"{PROMPT}\r\n{HEADING}\r\n11001000\r\n".encode()
        self.assertEqual(result.stdout[: len(expected)], expected)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True, help="the build tree's CPackConfig.cmake")
    parser.add_argument("--wine", help="the wine loader, to run the .exe from the zip")
    options = parse(parser)
    run_tests()
