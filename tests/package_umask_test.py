#!/usr/bin/env python3
"""The packages' permissions under every umask that leaves the owner's own
permissions alone, 000 to 077: the files and folders of a package, made
as a build and CPack make them, get the same permissions from
pre_build.cmake; in a zip as CPack's archiver writes them, and in a
Debian package's ar archive, post_build.cmake leaves the same bytes.
Both scripts run as CPack runs them, with the variables it gives them.

    package_umask_test.py --packaging PACKAGING_DIR --cmake CMAKE --ar AR
                          [unittest arguments]
"""

import argparse
import contextlib
import os
import pathlib
import subprocess
import tempfile
import unittest
import zipfile

from harness.program import parse, run_tests

options = None

UMASKS = range(0o000, 0o100)
EPOCH = 1765756800

# What goes into a package, each made the way the build or CPack makes it,
# with the mode asked for, and the permissions it must have in the package.
# mkdir() and open() take the umask away from the mode they are asked for;
# install() sets a file's mode after copying it, which no umask touches.
FOLDER, CREATED, INSTALLED = "folder", "created", "installed"
STAGED = [
    ("usr", FOLDER, 0o777, 0o755),  # by CPack
    ("usr/bin", FOLDER, 0o755, 0o755),  # by install(), with its default permissions
    ("usr/bin/dec2bin", INSTALLED, 0o755, 0o755),
    ("usr/bin/linked", CREATED, 0o777, 0o755),  # as a linker leaves a program
    ("usr/share", FOLDER, 0o755, 0o755),
    ("usr/share/doc", FOLDER, 0o700, 0o755),
    ("usr/share/doc/dec2bin", FOLDER, 0o755, 0o755),
    ("usr/share/doc/dec2bin/copyright", INSTALLED, 0o644, 0o644),
    ("usr/share/doc/dec2bin/changelog.gz", CREATED, 0o666, 0o644),  # as a shell's > leaves it
    ("usr/share/doc/dec2bin/notes", CREATED, 0o600, 0o644),
]


@contextlib.contextmanager
def umask(mask):
    previous = os.umask(mask)
    try:
        yield
    finally:
        os.umask(previous)


def stage(folder):
    """Makes the files and folders of STAGED under folder, with the umask
    in force, each with its own time stamp, as a build's are."""
    for number, (name, kind, mode, _) in enumerate(STAGED):
        path = folder / name
        if kind == FOLDER:
            os.mkdir(path, mode)
        else:
            descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL,
                                 0o600 if kind == INSTALLED else mode)
            os.write(descriptor, name.encode())
            os.close(descriptor)
            if kind == INSTALLED:
                os.chmod(path, mode)
        os.utime(path, (EPOCH + number, EPOCH + number))


def run_script(name, **variables):
    """Runs one of CPack's scripts from the packaging folder, as CPack does
    with its variables, and with SOURCE_DATE_EPOCH from cpack_project.cmake."""
    definitions = [f"-D{variable}={value}" for variable, value in variables.items()]
    subprocess.run([options.cmake, *definitions, "-P", pathlib.Path(options.packaging) / name],
                   check=True, env=dict(os.environ, SOURCE_DATE_EPOCH=str(EPOCH)))


def put_in_fixed_form(packages, folder):
    """post_build.cmake on the packages, as CPack runs it for each one it
    makes, with SHA256SUMS written into folder."""
    run_script("post_build.cmake", CPACK_PACKAGE_FILES=";".join(map(str, packages)),
               CPACK_PACKAGE_DIRECTORY=folder)


def permissions(folder):
    return {str(path.relative_to(folder)): path.stat().st_mode & 0o7777
            for path in folder.rglob("*")}


class EveryUmask(unittest.TestCase):
    def setUp(self):
        self.work = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))

    def for_every_umask(self, make):
        """make(folder) under each umask, in a fresh folder; returns what
        each returned, by umask."""
        results = {}
        for mask in UMASKS:
            folder = self.work / f"{mask:03o}"
            folder.mkdir()
            with umask(mask):
                results[mask] = make(folder)
        return results

    def assert_all_the_same(self, results):
        expected = results[0o022]
        for mask, result in results.items():
            self.assertEqual(result, expected, f"under umask {mask:03o}")

    def test_staged_files_get_the_permissions_users_expect(self):
        def staged_and_normalized(folder):
            stage(folder)
            run_script("pre_build.cmake", CPACK_TEMPORARY_DIRECTORY=folder)
            return permissions(folder)

        expected = {name: mode for name, _, _, mode in STAGED}
        for mask, result in self.for_every_umask(staged_and_normalized).items():
            self.assertEqual(result, expected, f"under umask {mask:03o}")

    def test_zip_entries_are_the_same(self):
        # One zip of the files staged under every umask, each umask's in a
        # folder of its own, as CPack's archiver writes it (the same as
        # `cmake -E tar`'s), then normalized: each folder's entries come out
        # the same, bytes, permissions and all.
        def staged(folder):
            stage(folder)
            return folder.name

        folders = self.for_every_umask(staged).values()
        archive = self.work / "package.zip"
        subprocess.run([options.cmake, "-E", "tar", "cf", archive, "--format=zip", *folders],
                       cwd=self.work, check=True)
        put_in_fixed_form([archive], self.work)
        entries = {}
        with zipfile.ZipFile(archive) as opened:
            for info in opened.infolist():
                folder, _, name = info.filename.rstrip("/").partition("/")
                if name:
                    entries.setdefault(int(folder, 8), {})[name] = (
                        info.external_attr, info.date_time, info.compress_type,
                        opened.read(info))
        self.assertEqual(sorted(entries), list(UMASKS))
        self.assert_all_the_same(entries)
        modes = {name: external_attr >> 16 & 0o7777
                 for name, (external_attr, *_) in entries[0o077].items()}
        self.assertEqual(modes, {name: mode for name, _, _, mode in STAGED})

    def test_debian_package_members_are_the_same(self):
        def archived(folder):
            package = folder / "package.deb"
            package.write_bytes(ar_archive(folder, ["debian-binary", "control.tar.gz",
                                                    "data.tar.gz"]))
            return package

        packages = self.for_every_umask(archived)
        put_in_fixed_form(packages.values(), self.work)
        self.assert_all_the_same({mask: package.read_bytes() for mask, package in packages.items()})
        listing = subprocess.run([options.ar, "tv", self.work / "077/package.deb"],
                                 capture_output=True, text=True, check=True).stdout
        self.assertEqual([line.split()[0] for line in listing.splitlines()], ["rw-r--r--"] * 3)


def ar_archive(folder, members):
    """An ar archive of the members, each first written into folder, as
    CPack writes a Debian package: each member's header holds the mode that
    the file had."""
    archive = b"!<arch>\n"
    for name in members:
        (folder / name).write_text(name)
        data = (folder / name).read_bytes()
        mode = (folder / name).stat().st_mode
        archive += f"{name:<16}{EPOCH:<12}{0:<6}{0:<6}{mode:<8o}{len(data):<10}`\n".encode()
        archive += data + b"\n" * (len(data) % 2)
    return archive


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--packaging", required=True, help="the sources' packaging folder")
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--ar", required=True)
    options = parse(parser)
    run_tests()
