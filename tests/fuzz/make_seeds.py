#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus from the table of cases: each input twice,
read a byte at a time and in larger chunks.

    make_seeds.py CASES_FILE OUTPUT_DIR
"""

import codecs
import pathlib
import sys

cases, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
output.mkdir(parents=True, exist_ok=True)
for number, line in enumerate(cases.read_text(encoding="ascii").splitlines()):
    if line.startswith("#") or not line.strip("\t"):
        continue
    typed = codecs.escape_decode(line.split("\t")[0])[0]
    for chunk_byte in (0, 6):
        (output / f"case{number:03}-{chunk_byte}").write_bytes(bytes([chunk_byte]) + typed)
