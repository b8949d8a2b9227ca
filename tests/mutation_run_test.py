#!/usr/bin/env python3
"""tools/mutation-run's paths, on a scratch tree: a source named by any
path to it, from any working folder, is changed in the copy only, and
whatever is not one of the sources is refused; and the tests that its
--tests picks, counted on this suite's own build. (A whole run builds and
tests the program once per change: too long for a test.)

    mutation_run_test.py --mutation-run TOOL --build BUILD [unittest arguments]
"""

import argparse
import importlib.machinery
import importlib.util
import os
import pathlib
import tempfile
import unittest

from harness.program import parse, run_tests

options = None
mutation_run = None


def load(path):
    loader = importlib.machinery.SourceFileLoader("mutation_run", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


class Paths(unittest.TestCase):
    def setUp(self):
        scratch = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory())).resolve()
        self.root = scratch / "sources"
        self.copy = self.root / "build/mutation/tree"
        self.tracked = {"src/main.cpp", "tests/cases.txt"}
        for name in self.tracked:
            for tree in (self.root, self.copy):
                (tree / name).parent.mkdir(parents=True, exist_ok=True)
                (tree / name).write_text(name)
        (self.root / "notes.txt").write_text("not tracked")
        (scratch / "elsewhere").mkdir()
        (scratch / "elsewhere/main.cpp").write_text("not in the sources")
        (scratch / "link").symlink_to(self.root)
        self.scratch = scratch
        # Where a user may be: the top, a folder of the sources, the build
        # tree, the copy itself, and outside the sources.
        self.working_folders = [self.root, self.root / "src", self.root / "tests",
                                self.root / "build", self.copy / "src", scratch / "elsewhere"]

    def in_copy(self, argument, working_folder):
        return mutation_run.source_in_copy(argument, working_folder, self.root, self.tracked,
                                           self.copy)

    def spellings(self, path, working_folder):
        """Every way to name path from working_folder: absolute, through a
        symbolic link, relative, with ./, and with .. up and down again."""
        relative = os.path.relpath(path, working_folder)
        spellings = [str(path), relative, "./" + relative,
                     os.path.join("..", working_folder.name, relative)]
        if path.is_relative_to(self.root):
            spellings.append(str(self.scratch / "link" / path.relative_to(self.root)))
        return spellings

    def test_every_path_to_a_source_names_the_copy(self):
        for working_folder in self.working_folders:
            for source in sorted(self.tracked):
                for spelling in self.spellings(self.root / source, working_folder):
                    with self.subTest(working_folder=str(working_folder), spelling=spelling):
                        self.assertEqual(self.in_copy(spelling, working_folder),
                                         self.copy / source)

    def test_what_is_not_a_source_is_refused(self):
        not_sources = [self.root / "notes.txt", self.root / "src/missing.cpp",
                       self.copy / "src/main.cpp", self.scratch / "elsewhere/main.cpp",
                       self.root, pathlib.Path("/etc/hostname")]
        for working_folder in self.working_folders:
            for path in not_sources:
                for spelling in self.spellings(path, working_folder):
                    with self.subTest(working_folder=str(working_folder), spelling=spelling):
                        with self.assertRaises(mutation_run.NotASource):
                            self.in_copy(spelling, working_folder)

    def test_only_the_copy_is_ever_written(self):
        mutation_run.write_in_copy(self.copy / "src/main.cpp", "changed", self.copy)
        self.assertEqual((self.copy / "src/main.cpp").read_text(), "changed")
        for path in (self.root / "src/main.cpp", self.copy / "../../../src/main.cpp",
                     self.scratch / "link/src/main.cpp"):
            with self.subTest(path=str(path)):
                with self.assertRaises(RuntimeError):
                    mutation_run.write_in_copy(path, "changed", self.copy)
        self.assertEqual((self.root / "src/main.cpp").read_text(), "src/main.cpp")


class TestsPicked(unittest.TestCase):
    """--tests counted on this suite's own build: a regex that picks no
    test must be told apart from one that picks some."""

    def test_tests_picked_by_a_regex(self):
        for regex, picked in [(None, lambda n: n > 1), ("^mutation_run_paths$", lambda n: n == 1),
                              ("mutation_run|^signal_safety$", lambda n: n == 2),
                              ("no test has this name", lambda n: n == 0)]:
            with self.subTest(regex=regex):
                count = mutation_run.tests_picked(options.build, regex)
                self.assertTrue(picked(count), f"{count} tests picked")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--mutation-run", required=True, help="tools/mutation-run")
    parser.add_argument("--build", required=True, help="the build tree whose tests are counted")
    options = parse(parser)
    mutation_run = load(options.mutation_run)
    run_tests()
