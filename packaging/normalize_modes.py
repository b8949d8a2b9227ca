#!/usr/bin/env python3
"""Gives the files that go into a package the modes that users expect,
whatever the umask of whoever built it: rwxr-xr-x for every folder and
program, rw-r--r-- for every other file.

    normalize_modes.py FOLDER

A umask takes away permissions from the group and the others, never
from the owner: whether the owner may run a file is all that tells a
program from the rest, and it is the same under every umask. Folders
need the same care as files: install() makes them with the modes it is
given, but less the umask (under 077, rwx------).
"""

import os
import stat
import sys

PROGRAM = 0o755
FILE = 0o644


def fixed_mode(mode):
    """The permissions that a file or folder of the given st_mode gets."""
    if stat.S_ISDIR(mode) or mode & stat.S_IXUSR:
        return PROGRAM
    return FILE


def normalize_modes(folder):
    """Sets the permissions of the folder and of everything in it; a
    symbolic link has none of its own, and is left alone."""
    for path in [folder] + [os.path.join(parent, name)
                            for parent, folders, files in os.walk(folder)
                            for name in folders + files]:
        mode = os.lstat(path).st_mode
        if not stat.S_ISLNK(mode) and stat.S_IMODE(mode) != fixed_mode(mode):
            os.chmod(path, fixed_mode(mode))


if __name__ == "__main__":
    normalize_modes(sys.argv[1])
