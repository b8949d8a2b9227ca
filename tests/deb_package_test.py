#!/usr/bin/env python3
"""The Debian package, built from this build tree: it unpacks into a scratch
root where the program runs, its metadata is sane, its manual page renders
cleanly and lintian finds no error.

    deb_package_test.py --cpack CPACK --config CPACK_CONFIG --version VERSION [unittest arguments]
"""

import argparse
import gzip
import pathlib
import subprocess
import tempfile
import unittest

from cpack_package import build_package
from program import parse, run_tests
from texts import HEADING, PROMPT

options = None


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        work = pathlib.Path(cls.work.name)
        cls.deb = build_package(options.cpack, options.config, "DEB", work)
        cls.root = work / "root"
        subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def field(self, name):
        return subprocess.run(["dpkg-deb", "--field", self.deb, name],
                              capture_output=True, text=True, check=True).stdout.strip()

    def test_installed_program_converts_200(self):
        result = subprocess.run([self.root / "usr/bin/dec2bin"], input=b"200\n",
                                capture_output=True, timeout=10)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, f"{PROMPT}\n{HEADING}\n11001000\n".encode())

    def test_metadata(self):
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                      text=True, check=True).stdout.strip()
        self.assertEqual(self.field("Package"), "dec2bin")
        self.assertEqual(self.field("Version"), options.version)
        self.assertEqual(self.field("Architecture"), architecture)
        self.assertEqual(self.field("Section"), "utils")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@]+@[^<>@]+>$")
        self.assertGreater(len(self.field("Description").splitlines()), 1)
        # The program is linked statically: it needs no other package.
        self.assertEqual(self.field("Depends"), "")

    def test_manual_page_renders_without_warnings(self):
        page = gzip.decompress((self.root / "usr/share/man/man1/dec2bin.1.gz").read_bytes())
        lint = subprocess.run(["groff", "-ww", "-z", "-man"], input=page, capture_output=True)
        self.assertEqual((lint.returncode, lint.stderr), (0, b""))
        shown = subprocess.run(["man", "-l", "-"], input=page, capture_output=True,
                               env={"MANPAGER": "cat", "MANWIDTH": "80", "PATH": "/usr/bin:/bin"})
        self.assertIn(b"SYNOPSIS", shown.stdout)

    def test_lintian_finds_no_error_or_warning(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", self.deb],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True, help="the build tree's CPackConfig.cmake")
    parser.add_argument("--version", required=True, help="the version the package must have")
    options = parse(parser)
    run_tests()
