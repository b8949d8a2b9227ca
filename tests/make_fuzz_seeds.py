#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus from the table of cases: each input twice,
read a byte at a time and in larger chunks. Each seed is named for its line
of the table, so that a seed the fuzzer fails on points to its case.

    make_fuzz_seeds.py CASES_FILE OUTPUT_DIR
"""

import pathlib
import sys

from harness.cases import read_cases

cases_file, output = sys.argv[1], pathlib.Path(sys.argv[2])
output.mkdir(parents=True, exist_ok=True)
for old_seed in output.iterdir():
    old_seed.unlink()
for case in read_cases(cases_file):
    for chunk_size in (1, 7):
        seed = output / f"cases.txt-line-{case.line}-reads-of-{chunk_size}"
        seed.write_bytes(bytes([chunk_size - 1]) + case.typed)
