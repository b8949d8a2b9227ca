#!/usr/bin/env python3
"""Rewrites a zip so that the same files always give the same bytes: the
entries in sorted order, each with the given time stamp, its permissions,
and no owner.

    normalize_zip.py ZIP SOURCE_DATE_EPOCH
"""

import sys
import time
import zipfile

path, epoch = sys.argv[1], int(sys.argv[2])
date_time = time.gmtime(max(epoch, 315532800))[:6]  # a zip's times begin in 1980

with zipfile.ZipFile(path) as archive:
    entries = [(info, archive.read(info)) for info in archive.infolist()]
with zipfile.ZipFile(path, "w") as archive:
    for info, data in sorted(entries, key=lambda entry: entry[0].filename):
        fixed = zipfile.ZipInfo(info.filename, date_time)
        fixed.create_system = 3  # Unix, whose permission bits external_attr holds
        fixed.external_attr = info.external_attr
        fixed.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(fixed, data, compresslevel=9)
