#!/usr/bin/env python3
"""The Debian package, built from this build tree, as Debian would take it:
the program in it runs, needs only the C library and is hardened; its
metadata, manual pages and changelog are right, man shows the French page
to a French-speaking reader, and lintian finds nothing to warn about. A
plain install leaves the Debian-only files out.

    deb_package_test.py --cmake CMAKE --cpack CPACK --build-dir BUILD_DIR
                        --version VERSION --release-date DATE [unittest arguments]
"""

import argparse
import gzip
import os
import pathlib
import re
import subprocess
import tempfile
import unittest

from harness.cpack_package import build_package
from harness.program import parse, run_tests
from harness.texts import HEADING, PROMPT

options = None

# Each manual page in the package, by the language that man looks it up
# for: where it is, the name of its NAME section, the beginning of its one
# line there, and the sections every page has.
PAGES = {
    "en": ("usr/share/man/man1/dec2bin.1.gz", "NAME", "dec2bin - convert a number",
           ("EXIT STATUS", "SEE ALSO", "REPORTING BUGS", "AUTHORS", "COPYRIGHT")),
    "fr": ("usr/share/man/fr/man1/dec2bin.1.gz", "NOM", "dec2bin - convertir un nombre de 0 à 255",
           ("CODE DE RETOUR", "VOIR AUSSI", "SIGNALER DES BOGUES", "AUTEURS", "COPYRIGHT")),
}

# The locales of every French-speaking country that the C library knows,
# whose readers man gives the French page, and one without a page of its
# own, whose readers get the English one.
LOCALES = [("fr_FR", "fr"), ("fr_BE", "fr"), ("fr_CA", "fr"), ("fr_CH", "fr"), ("fr_LU", "fr"),
           ("de_DE", "en")]


def output(*command, **arguments):
    return subprocess.run(command, capture_output=True, text=True, check=True,
                          **arguments).stdout


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        work = pathlib.Path(cls.work.name)
        cls.deb = build_package(options.cpack, options.config, "DEB", work)
        cls.root = work / "root"
        subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True)
        cls.program = cls.root / "usr/bin/dec2bin"

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def field(self, name):
        return output("dpkg-deb", "--field", self.deb, name).strip()

    def test_installed_program_converts_200(self):
        result = subprocess.run([self.program], input=b"200\n", capture_output=True, timeout=10)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(result.stdout, f"{PROMPT}\n{HEADING}\n11001000\n".encode())

    def test_metadata(self):
        self.assertEqual(self.field("Package"), "dec2bin")
        self.assertEqual(self.field("Version"), options.version)
        self.assertEqual(self.field("Architecture"), output("dpkg", "--print-architecture").strip())
        self.assertEqual(self.field("Section"), "utils")
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^<>@]+@[^<>@]+>$")
        self.assertGreater(len(self.field("Description").splitlines()), 1)
        # What dpkg-shlibdeps found the program needs: the C library alone.
        self.assertRegex(self.field("Depends"), r"^libc6 \(>= [0-9.]+\)$")

    def test_program_needs_only_the_c_library_and_is_hardened(self):
        needed = re.findall(r"\(NEEDED\).*\[(.+)\]", output("readelf", "--dynamic", self.program))
        self.assertEqual(needed, ["libc.so.6"])
        # Control-flow protection can't be had: see CMakeLists.txt.
        check = subprocess.run(["hardening-check", "--nocfprotection", self.program],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_manual_pages_are_clean(self):
        for language, (path, name_section, name_line, sections) in PAGES.items():
            page = gzip.decompress((self.root / path).read_bytes())
            # -k: the French page is in UTF-8, which preconv reads for groff.
            for linter in (["groff", "-k", "-ww", "-z", "-man"], ["mandoc", "-T", "lint"]):
                with self.subTest(language, linter=linter[0]):
                    lint = subprocess.run(linter, input=page, capture_output=True)
                    self.assertEqual((lint.returncode, lint.stderr + lint.stdout), (0, b""))
            with self.subTest(language):
                text = self.shown(["-l", "-"], {"LC_ALL": "C.UTF-8"}, page)
                name = text.split(f"\n{name_section}\n", 1)[1].split("\n\n", 1)[0]
                self.assertEqual(len(name.splitlines()), 1, f"the NAME line is broken: {name!r}")
                self.assertTrue(name.strip().startswith(name_line), name)
                for section in sections:
                    self.assertIn(f"\n{section}\n", text)
                self.assertIn(f"dec2bin {options.version}", text)
                self.assertIn(options.release_date, text)

    def test_man_shows_french_speakers_the_french_page(self):
        # As an installed package's pages, from where the package puts them,
        # under locales made for the test; and as `man -L fr` asks for it.
        locales = pathlib.Path(self.work.name) / "locales"
        locales.mkdir()
        makers = [subprocess.Popen(["localedef", "-i", locale, "-f", "UTF-8",
                                    locales / f"{locale}.UTF-8"], text=True,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                  for locale, _ in LOCALES]
        for maker in makers:
            said = maker.communicate()[0]
            self.assertEqual(maker.returncode, 0, said)
        cases = [({"LANG": f"{locale}.UTF-8", "LOCPATH": str(locales)}, [], language)
                 for locale, language in LOCALES]
        cases += [({"LC_ALL": "C.UTF-8"}, ["-L", "fr"], "fr"), ({"LC_ALL": "C.UTF-8"}, [], "en")]
        for environment, arguments, language in cases:
            with self.subTest(environment=environment, arguments=arguments):
                text = self.shown([*arguments, "dec2bin"],
                                  {**environment, "MANPATH": str(self.root / "usr/share/man")})
                _, name_section, name_line, _ = PAGES[language]
                self.assertIn(f"\n{name_section}\n       {name_line}", text)

    def shown(self, arguments, environment, page=None):
        """What man shows, as a terminal of 80 columns gets it, with nothing
        on its standard error."""
        shown = subprocess.run(["man", *arguments], input=page, capture_output=True, check=True,
                               env={"MANPAGER": "cat", "MANWIDTH": "80", "PATH": os.environ["PATH"],
                                    **environment})
        self.assertEqual(shown.stderr, b"")
        return shown.stdout.decode()

    def test_changelog_agrees_with_the_version_and_date(self):
        changelog = gzip.decompress(
            (self.root / "usr/share/doc/dec2bin/changelog.gz").read_bytes()).decode()
        version = re.match(r"dec2bin \(([^)]+)\)", changelog)
        self.assertIsNotNone(version, "no entry at the top of the changelog")
        self.assertEqual(version.group(1), options.version)
        date = re.search(r"^ -- .+  (.+)$", changelog, re.MULTILINE)
        self.assertEqual(output("date", "--utc", "--date", date.group(1), "+%F").strip(),
                         options.release_date)

    def test_lintian_finds_no_error_or_warning_and_nothing_is_overridden(self):
        self.assertFalse((self.root / "usr/share/lintian").exists(), "a lintian override")
        result = subprocess.run(["lintian", "--fail-on", "error,warning", self.deb],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout)


class PlainInstall(unittest.TestCase):
    def test_installs_the_program_and_its_manual_pages_only(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run([options.cmake, "--install", options.build_dir, "--prefix", prefix],
                           capture_output=True, check=True)
            installed = sorted(str(path.relative_to(prefix))
                               for path in pathlib.Path(prefix).rglob("*") if path.is_file())
        self.assertEqual(installed, ["bin/dec2bin", "share/man/fr/man1/dec2bin.1.gz",
                                     "share/man/man1/dec2bin.1.gz"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--version", required=True, help="the version the package must have")
    parser.add_argument("--release-date", required=True, help="as YYYY-MM-DD")
    options = parse(parser)
    options.config = os.path.join(options.build_dir, "CPackConfig.cmake")
    run_tests()
