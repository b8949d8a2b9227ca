#!/usr/bin/env python3
"""The Windows .exe stands alone: a console program for the expected machine
that needs no DLL beyond those Windows itself ships.

    pe_imports_test.py OBJDUMP EXE FORMAT
"""

import re
import subprocess
import sys
import unittest

WINDOWS_DLLS = {"kernel32.dll", "msvcrt.dll", "ntdll.dll", "user32.dll", "advapi32.dll"}

objdump = exe = pe_format = ""


class Imports(unittest.TestCase):
    def setUp(self):
        self.headers = subprocess.run(
            [objdump, "-p", exe], capture_output=True, text=True, check=True
        ).stdout

    def test_is_a_console_program_for_the_expected_machine(self):
        self.assertIn(f"file format {pe_format}", self.headers)
        self.assertRegex(self.headers, r"Subsystem\s+00000003\s+\(Windows CUI\)")

    def test_imports_only_dlls_that_windows_ships(self):
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", self.headers)}
        self.assertTrue(dlls, "no imports found")
        self.assertLessEqual(dlls, WINDOWS_DLLS)


if __name__ == "__main__":
    objdump, exe, pe_format = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1])
