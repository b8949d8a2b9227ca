#!/usr/bin/env python3
"""tools/check-reproducible, whole, on a small git repository whose path
holds spaces, with stand-ins for cmake and cpack first on PATH: they write
the release files from the tree's one source, at once. The clones, the
archive, the umasks and the comparisons are the script's own. Builds that
make the same files pass; builds that differ by their umask fail, each file
named. (The real builds take minutes: CI runs the script on them.)

    check_reproducible_test.py --check-reproducible TOOL [unittest arguments]
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness.program import parse, run_tests

options = None

# The release files that each preset's build makes, as the script names them.
RELEASE = {
    "default": ["dec2bin_1.0_amd64.deb", "SHA256SUMS"],
    "windows-x86": ["dec2bin-1.0-win32.zip", "SHA256SUMS", "dec2bin.exe"],
    "web": ["dec2bin-1.0-web.zip", "SHA256SUMS"],
}
PACKAGES = {preset: [name for name in names if name != "dec2bin.exe"]
            for preset, names in RELEASE.items()}

# cmake and cpack, as the script calls them: `cmake --preset P ...` and
# `cmake --build --preset P --target package` in the tree, and `cpack
# --config TREE/build/P/CPackConfig.cmake -B FOLDER`. Each file made holds
# the tree's one source and the file's name; with UMASK_SHOWS=1, the deb
# holds the umask too.
STAND_IN = f"""#!{sys.executable}
import os, pathlib, sys
RELEASE, PACKAGES = {RELEASE!r}, {PACKAGES!r}
tool, option, *rest = pathlib.Path(sys.argv[0]).name, *sys.argv[1:]
if (tool, option) == ("cmake", "--preset"):
    sys.exit()
if (tool, option) == ("cmake", "--build"):
    tree, preset, names = pathlib.Path(), rest[1], RELEASE[rest[1]]
    folder = tree / "build" / preset
else:
    built = pathlib.Path(rest[0]).parent
    tree, preset, folder = built.parent.parent, built.name, pathlib.Path(rest[2])
    names = PACKAGES[preset]
folder.mkdir(parents=True, exist_ok=True)
for name in names:
    text = (tree / "source.txt").read_text() + name + "\\n"
    if name.endswith(".deb") and os.environ["UMASK_SHOWS"] == "1":
        mask = os.umask(0)
        text += oct(mask) + "\\n"
    (folder / name).write_text(text)
"""


class AtAPathWithSpaces(unittest.TestCase):
    def setUp(self):
        scratch = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.tree = scratch / "a folder with spaces" / "dec2bin sources"
        (self.tree / "tools").mkdir(parents=True)
        shutil.copy(options.check_reproducible, self.tree / "tools/check-reproducible")
        (self.tree / "source.txt").write_text("the sources\n")
        (self.tree / ".gitignore").write_text("build/\n")
        self.git("init", "--quiet")
        self.git("add", ".")
        self.git("commit", "--quiet", "-m", "The sources")
        self.bin = scratch / "stand-ins"
        self.bin.mkdir()
        (self.bin / "cmake").write_text(STAND_IN)
        (self.bin / "cmake").chmod(0o755)
        (self.bin / "cpack").symlink_to("cmake")
        # diffoscope's report is not what is tested.
        (self.bin / "diffoscope").symlink_to("/bin/true")

    def git(self, *arguments):
        identity = {"GIT_AUTHOR_NAME": "a", "GIT_AUTHOR_EMAIL": "a@example.org",
                    "GIT_COMMITTER_NAME": "a", "GIT_COMMITTER_EMAIL": "a@example.org"}
        # No signing and no hooks from the user's own settings.
        settings = ["-c", "commit.gpgsign=false", "-c", "core.hooksPath=/dev/null"]
        subprocess.run(["git", "-C", self.tree, *settings, *arguments], check=True,
                       env=dict(os.environ, **identity))

    def check(self, *arguments, umask_shows=False):
        """Runs the script under umask 022; returns its status and the
        lines it printed."""
        environment = dict(os.environ, PATH=f"{self.bin}:{os.environ['PATH']}",
                           UMASK_SHOWS="1" if umask_shows else "0")
        run = subprocess.run([self.tree / "tools/check-reproducible", *arguments],
                             cwd=self.tree, capture_output=True, text=True, env=environment,
                             preexec_fn=lambda: os.umask(0o022))
        return run.returncode, (run.stdout + run.stderr).splitlines()

    def compared(self, lines):
        """(verdict, file) for each comparison the script printed."""
        found = []
        for line in lines:
            verdict, _, rest = line.partition(":")
            if verdict in ("same", "DIFFERS", "missing"):
                found.append((verdict, rest.split()[0]))
        return found

    def test_the_same_files_pass_and_different_ones_fail_each_named(self):
        # The trees compared with the first: the second clone and the
        # archive, or the archive alone for --this-tree; then the packages
        # packed again, once or twice.
        for arguments, trees, repacked in [((), 2, 1), (("--this-tree",), 1, 2)]:
            expected = []
            for preset, names in RELEASE.items():
                for name in names:
                    copies = trees + (repacked if name in PACKAGES[preset] else 0)
                    expected += [f"build/{preset}/{name}"] * copies
            deb = "build/default/dec2bin_1.0_amd64.deb"
            for umask_shows in (False, True):
                with self.subTest(arguments=arguments, umask_shows=umask_shows):
                    returncode, lines = self.check(*arguments, umask_shows=umask_shows)
                    self.assertEqual(returncode, 1 if umask_shows else 0, "\n".join(lines))
                    compared = self.compared(lines)
                    self.assertEqual(sorted(file for _, file in compared), sorted(expected))
                    differing = [file for verdict, file in compared if verdict != "same"]
                    # Every other tree was built or packed under another
                    # umask than the first.
                    self.assertEqual(differing, [deb] * (trees + repacked) if umask_shows else [])


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--check-reproducible", required=True, help="tools/check-reproducible")
    options = parse(parser)
    run_tests()
