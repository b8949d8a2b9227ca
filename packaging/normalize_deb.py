#!/usr/bin/env python3
"""Rewrites the headers of a Debian package's ar archive so that the same
files always give the same bytes: each member gets the mode rw-r--r--, as
dpkg-deb gives them, whatever the umask of whoever built the package.
(The modes of the files inside, normalize_modes.py sets before CPack
packs them.)

    normalize_deb.py DEB
"""

import sys

HEADER = 60  # bytes: name 16, time 12, owner 6, group 6, mode 8, size 10, end 2


def normalize_deb(path):
    with open(path, "r+b") as package:
        data = bytearray(package.read())
        if not data.startswith(b"!<arch>\n"):
            sys.exit(f"{path}: not an ar archive")
        offset = 8
        while offset < len(data):
            data[offset + 40 : offset + 48] = b"100644".ljust(8)
            size = int(data[offset + 48 : offset + 58])
            offset += HEADER + size + size % 2  # members start at even offsets
        package.seek(0)
        package.write(data)


if __name__ == "__main__":
    normalize_deb(sys.argv[1])
