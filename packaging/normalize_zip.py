#!/usr/bin/env python3
"""Rewrites a zip so that the same files always give the same bytes: the
entries in sorted order, each with the given time stamp, the permissions
that normalize_modes.py gives, and no owner.

    normalize_zip.py ZIP SOURCE_DATE_EPOCH
"""

import stat
import sys
import time
import zipfile

from normalize_modes import fixed_mode


def normalize_zip(path, epoch):
    date_time = time.gmtime(max(epoch, 315532800))[:6]  # a zip's times begin in 1980
    with zipfile.ZipFile(path) as archive:
        entries = [(info, archive.read(info)) for info in archive.infolist()]
    with zipfile.ZipFile(path, "w") as archive:
        for info, data in sorted(entries, key=lambda entry: entry[0].filename):
            fixed = zipfile.ZipInfo(info.filename, date_time)
            fixed.create_system = 3  # Unix, whose file type and permissions external_attr holds
            mode = info.external_attr >> 16
            if info.is_dir():
                mode |= stat.S_IFDIR
            elif not stat.S_IFMT(mode):
                mode |= stat.S_IFREG
            fixed.external_attr = (stat.S_IFMT(mode) | fixed_mode(mode)) << 16 | (
                info.external_attr & 0xFFFF)  # the MS-DOS attributes, such as the folder bit
            fixed.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(fixed, data, compresslevel=9)


if __name__ == "__main__":
    normalize_zip(sys.argv[1], int(sys.argv[2]))
