#!/usr/bin/env python3
"""The cost of one run of dec2bin, each figure set beside a yardstick taken in
the same run, as one table. Exits 1 when a bar is missed.

    bench.py PROGRAM

Needs cc, valgrind, /usr/bin/time and wc.
"""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

MiB = 1024 * 1024
RUNS = 3  # each throughput figure is the best of these

# The least static C program that writes one line.
LEAST_PROGRAM = r"""
#include <stdio.h>
int main(void) { puts("x"); return 0; }
"""

# Writes N MiB of the digit 0, then "5" and a newline, as fast as a pipe takes it.
ZEROS_PROGRAM = r"""
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
static int write_all(const char *data, size_t size) {
    while (size > 0) {
        ssize_t count = write(1, data, size);
        if (count <= 0) return 0;
        data += count;
        size -= (size_t)count;
    }
    return 1;
}
int main(int argc, char **argv) {
    static char block[1 << 20];
    memset(block, '0', sizeof block);
    for (long i = atol(argv[1]); i > 0; --i)
        if (!write_all(block, sizeof block)) return 1;
    return write_all("5\n", 2) ? 0 : 1;
}
"""


def build(work, name, source, *flags):
    path = work / name
    (work / f"{name}.c").write_text(source)
    subprocess.run(["cc", "-O2", *flags, "-o", path, work / f"{name}.c"], check=True)
    return path


def instructions(command, data):
    """Instructions executed, counted by callgrind."""
    result = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
        input=data, capture_output=True, check=True,
    )
    return int(re.search(rb"Collected : (\d+)", result.stderr).group(1))


def peak_memory_kib(command, stdin):
    """Peak resident memory in KiB, as /usr/bin/time measures it."""
    with tempfile.NamedTemporaryFile() as report:
        subprocess.run(
            ["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
            stdin=stdin, stdout=subprocess.DEVNULL, check=True,
        )
        return int(pathlib.Path(report.name).read_text().split()[-1])


def piped_run(generator, mebibytes, command):
    """Seconds and peak KiB for `command` reading what the generator writes."""
    writer = subprocess.Popen([generator, str(mebibytes)], stdout=subprocess.PIPE)
    start = time.perf_counter()
    kib = peak_memory_kib(command, writer.stdout)
    seconds = time.perf_counter() - start
    writer.stdout.close()
    writer.wait()
    return seconds, kib


def best_of(generator, mebibytes, command):
    runs = [piped_run(generator, mebibytes, command) for _ in range(RUNS)]
    return min(seconds for seconds, _ in runs), max(kib for _, kib in runs)


def main():
    program = os.path.abspath(sys.argv[1])
    rows = []  # figure, ours, yardstick, ratio, bar, met

    def row(figure, ours, yardstick, ratio, bar, met):
        rows.append((figure, ours, yardstick, f"{ratio:.2f}", bar, "yes" if met else "NO"))

    with tempfile.TemporaryDirectory() as directory:
        work = pathlib.Path(directory)
        least = build(work, "least", LEAST_PROGRAM, "-static")
        zeros = build(work, "zeros", ZEROS_PROGRAM)

        ours = instructions([program], b"200\n")
        theirs = instructions([least], b"")
        row("instructions, 200 piped in", f"{ours:,}", f"{theirs:,} (least static C)",
            ours / theirs, "ratio <= 3", ours <= 3 * theirs)

        with open(os.devnull, "rb") as nothing:
            theirs = peak_memory_kib([least], nothing)
        with tempfile.TemporaryFile() as two_hundred:
            two_hundred.write(b"200\n")
            two_hundred.seek(0)
            ours = peak_memory_kib([program], two_hundred)
        row("peak memory, 200 piped in", f"{ours} KiB", f"{theirs} KiB (least static C)",
            ours / theirs, "ours <= 1536 KiB", ours <= 1536)

        size = 512
        wc_seconds, wc_kib = best_of(zeros, size, ["wc", "-c"])
        our_seconds, our_kib = best_of(zeros, size, [program])
        ratio = wc_seconds / our_seconds
        row(f"throughput, {size} MiB of 0s then 5", f"{size / our_seconds:,.0f} MiB/s",
            f"{size / wc_seconds:,.0f} MiB/s (wc -c)", ratio, "ratio >= 0.5", ratio >= 0.5)
        row(f"peak memory, {size} MiB of 0s then 5", f"{our_kib} KiB", f"{wc_kib} KiB (wc -c)",
            our_kib / wc_kib, "ours <= 1536 KiB", our_kib <= 1536)

        quarter_seconds, _ = best_of(zeros, size // 4, [program])
        ratio = (our_seconds / size) / (quarter_seconds / (size // 4))
        row(f"time per MiB, {size} vs {size // 4} MiB", f"{our_seconds / size * 1e3:.3f} ms",
            f"{quarter_seconds / (size // 4) * 1e3:.3f} ms ({size // 4} MiB)", ratio,
            "ratio <= 1.5 (linear)", ratio <= 1.5)

    header = ("figure", "ours", "yardstick", "ratio", "bar", "met")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    for line in [header] + rows:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(line, widths)).rstrip())
    return 0 if all(r[-1] == "yes" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
