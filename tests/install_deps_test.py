#!/usr/bin/env python3
"""tools/install-deps tells a package that is there from one that is
missing, as dpkg's status gives it, and does nothing where every package
is there: a user who is not root then runs the README's commands without
being asked for root. It runs with stand-ins for dpkg-query, apt-get and
sudo first on PATH: no package is installed or looked up.

    install_deps_test.py --install-deps TOOL [unittest arguments]
"""

import argparse
import os
import pathlib
import subprocess
import tempfile
import unittest

from harness.program import parse, run_tests

options = None

GROUP = "build"

# dpkg's status of a package (${db:Status-Abbrev}: what is wanted, what is
# there, and an error flag), and whether the package is there to use.
STATUSES = {
    "ii ": True,  # installed
    "hi ": True,  # installed, and on hold (apt-mark hold)
    "ri ": True,  # installed, to be removed at the next upgrade
    "iU ": False,  # unpacked, not set up
    "iF ": False,  # its set-up failed
    "iiR": False,  # installed, but broken: to be reinstalled
    "rc ": False,  # removed, its configuration files kept
    "un ": False,  # known, never installed
}


class Statuses(unittest.TestCase):
    def setUp(self):
        self.work = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.bin = self.work / "bin"
        self.bin.mkdir()
        self.calls = self.work / "calls"
        self.packages = subprocess.run([options.install_deps, "--list", GROUP],
                                       capture_output=True, text=True, check=True).stdout.split()
        self.assertGreater(len(self.packages), 1)
        self.status = self.work / "status"
        self.stand_in("dpkg-query", f'cat "{self.status}"')
        # What asks for packages is only noted; sudo notes and goes on.
        self.stand_in("apt-get", f'echo "apt-get $*" >>"{self.calls}"')
        self.stand_in("sudo", f'echo "sudo $*" >>"{self.calls}"; exec "$@"')

    def stand_in(self, name, body):
        path = self.bin / name
        path.write_text(f"#!/bin/sh\n{body}\n")
        path.chmod(0o755)

    def install_deps(self, last_status):
        """Runs install-deps on GROUP, with every package of it installed
        but the last, whose status is given; returns its status, its
        standard error and the calls of apt-get and sudo."""
        lines = [f"ii |{name}|" for name in self.packages[:-1]]
        lines.append(f"{last_status}|{self.packages[-1]}|")
        # Another architecture's copy, and one that only provides it, as
        # dpkg lists them.
        self.status.write_text("\n".join(lines) + "\nii |libc6:i386|\nii |mawk|awk\n")
        self.calls.unlink(missing_ok=True)
        run = subprocess.run([options.install_deps, GROUP], capture_output=True, text=True,
                             env=dict(os.environ, PATH=f"{self.bin}:{os.environ['PATH']}"))
        calls = self.calls.read_text() if self.calls.exists() else ""
        return run.returncode, run.stderr, calls

    def test_only_a_package_that_is_installed_counts(self):
        for status, installed in STATUSES.items():
            with self.subTest(status=status):
                returncode, stderr, calls = self.install_deps(status)
                self.assertEqual(returncode, 0)
                if installed:
                    self.assertEqual((stderr, calls), ("", ""), "standard error, calls")
                else:
                    self.assertIn(f"dec2bin needs: {self.packages[-1]}\n", stderr)
                    self.assertIn("apt-get install -y -q --no-install-recommends "
                                  f"{self.packages[-1]}\n", calls)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--install-deps", required=True, help="tools/install-deps")
    options = parse(parser)
    run_tests()
