#!/usr/bin/env python3
"""The Windows .exe stands alone: a console program for the expected machine
that needs no DLL beyond those Windows itself ships, and that Windows may
load at any address with its data not executable.

    pe_imports_test.py --objdump OBJDUMP --exe EXE --format FORMAT [unittest arguments]
"""

import argparse
import os
import re
import subprocess
import unittest

from harness.program import parse, run_tests

WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "ntdll.dll", "user32.dll", "advapi32.dll"}

options = None


class Imports(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.headers = subprocess.run(
            [options.objdump, "-p", options.exe],
            capture_output=True,
            text=True,
            check=True,
            env=dict(os.environ, TZ="UTC"),
        ).stdout

    def test_is_a_console_program_for_the_expected_machine(self):
        self.assertIn(f"file format {options.format}", self.headers)
        self.assertRegex(self.headers, r"Subsystem\s+00000003\s+\(Windows CUI\)")

    def test_imports_only_dlls_that_windows_ships(self):
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", self.headers)}
        self.assertTrue(dlls, "no imports found")
        self.assertLessEqual(dlls, WINDOWS_DLLS)

    def test_has_address_randomization_and_no_executable_data(self):
        flags = re.search(r"DllCharacteristics\s+\w+\n((?:\s+[A-Z_]+\n)*)", self.headers)
        self.assertIsNotNone(flags, "no DllCharacteristics")
        self.assertLessEqual({"DYNAMIC_BASE", "NX_COMPAT"}, set(flags.group(1).split()))

    def test_has_no_time_stamp(self):
        # So that the same sources always give the same .exe.
        self.assertRegex(self.headers, r"Time/Date\s+Thu Jan  1 00:00:00 1970")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--format", required=True, help="objdump's name for it, such as pei-i386")
    options = parse(parser)
    run_tests()
