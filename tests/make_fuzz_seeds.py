#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus from the table of cases: each input twice,
read a byte at a time and in larger chunks.

    make_fuzz_seeds.py CASES_FILE OUTPUT_DIR
"""

import pathlib
import sys

from cases import read_cases

cases_file, output = sys.argv[1], pathlib.Path(sys.argv[2])
output.mkdir(parents=True, exist_ok=True)
for number, (typed, _) in enumerate(read_cases(cases_file)):
    for chunk_byte in (0, 6):
        (output / f"case{number:03}-{chunk_byte}").write_bytes(bytes([chunk_byte]) + typed)
