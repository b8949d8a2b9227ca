#!/usr/bin/env python3
"""The cost of dec2bin, each figure beside a yardstick taken in the same run,
as one table. Exits 1 when a bar is missed.

    bench.py PROGRAM

Every bar is on a count, which a busy machine cannot move: instructions
counted by callgrind, the read calls that valgrind traces, and memory
measured by /usr/bin/time. The yardsticks are the least C program, linked
the way PROGRAM is (a dynamic PIE with Debian's hardening, static, or static
PIE, read from the binary), and the least scan: the plainest C loop that
reads 64 KiB blocks and looks at every byte. The speed through a pipe
against `wc -c` is shown too, in processor time, but without a bar: how
much each read of a pipe brings depends on the scheduler, so on a busy
machine that ratio moves widely. Needs cc, valgrind, /usr/bin/time,
setarch, readelf and wc. Its scratch files go beside PROGRAM.
"""

import os
import pathlib
import re
import statistics
import subprocess
import sys
import tempfile

# The least C program that writes a line.
LEAST_PROGRAM = r"""
#include <stdio.h>
int main(void) { puts("x"); return 0; }
"""

# Reads its input a 64 KiB block at a time, and looks at every byte until a
# newline.
LEAST_SCAN_PROGRAM = r"""
#include <unistd.h>
int main(void) {
    static char block[65536];
    ssize_t count;
    while ((count = read(0, block, sizeof block)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            if (block[i] == '\n') return 0;
    return 0;
}
"""

# Writes N MiB of one digit (0 unless given), then "5" and a newline, as
# fast as a pipe takes it.
DIGITS_PROGRAM = r"""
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
    memset(block, argc > 2 ? argv[2][0] : '0', sizeof block);
    for (long i = atol(argv[1]); i > 0; --i)
        if (!write_all(block, sizeof block)) return 1;
    return write_all("5\n", 2) ? 0 : 1;
}
"""

HARDENING = ["-fstack-protector-strong", "-fstack-clash-protection", "-D_FORTIFY_SOURCE=3",
             "-Wl,-z,relro", "-Wl,-z,now"]
LINKINGS = {
    "dynamic PIE": ["-fPIE", "-pie", *HARDENING],
    "static PIE": ["-fPIE", "-static-pie", *HARDENING],
    "static": ["-static"],
}

# The environment of every program that is counted or measured: none. The
# dynamic linker looks at each variable, so the caller's environment would
# move the counts from one shell to another, and the ratios with them.
COUNTED_ENVIRONMENT = {}

# The bars on one run of 200, against the least C program linked the same
# way. A dynamic program pays besides for each function of the C library
# that it calls: with full RELRO the dynamic linker looks every one of them
# up before main (the table shows how many symbols each program has looked
# up). The least program calls one function, dec2bin many, most of them
# for the wait at a terminal: so the dynamic bar leaves room for those
# lookups and the program's own work, and no more. A printf for the
# digits crosses it, as do a few more functions of the C library.
RUN_INSTRUCTIONS_BAR = 1.05
DYNAMIC_RUN_INSTRUCTIONS_BAR = 1.13
RUN_MEMORY_BAR = 1.15

THROUGHPUT_MIB = 512
THROUGHPUT_RUNS = 5
MEMORY_RUNS = 3


def linking(program):
    """How the program is linked, read from its ELF headers."""
    headers = subprocess.run(["readelf", "--file-header", "--program-headers", program],
                             capture_output=True, text=True, check=True).stdout
    position_independent = re.search(r"Type:\s+DYN", headers) is not None
    interpreted = "INTERP" in headers
    if interpreted:
        return "dynamic PIE" if position_independent else "dynamic"
    return "static PIE" if position_independent else "static"


def bound_symbols(program):
    """How many relocations the dynamic linker resolves by looking up a
    symbol, the functions and data of the C library that it binds."""
    relocations = subprocess.run(["readelf", "--relocs", "--wide", program],
                                 capture_output=True, text=True, check=True).stdout
    return sum(1 for line in relocations.splitlines()
               if len(line.split()) >= 5 and line.split()[2].startswith("R_"))


def build(work, name, source, flags):
    path = work / name
    (work / f"{name}.c").write_text(source)
    subprocess.run(["cc", "-O2", *flags, "-o", path, work / f"{name}.c"], check=True)
    return path


def counts(command, stdin):
    """Instructions executed, counted by callgrind, and the calls that read
    standard input, traced by valgrind."""
    result = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", "--trace-syscalls=yes",
         *command],
        stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True,
        env=COUNTED_ENVIRONMENT,
    )
    instructions = int(re.search(rb"Collected : (\d+)", result.stderr).group(1))
    return instructions, result.stderr.count(b" sys_read ( 0,")


def instructions(command, stdin):
    return counts(command, stdin)[0]


def peak_memory_kib(command, stdin):
    """Peak resident memory in KiB, as /usr/bin/time measures it. Address
    randomization is off: where the C library lands decides how many of
    its pages a run maps, which moves the figure by a tenth from run to run."""
    with tempfile.NamedTemporaryFile(dir=os.environ["TMPDIR"]) as report:
        subprocess.run(["setarch", "--addr-no-randomize",
                        "/usr/bin/time", "-f", "%M", "-o", report.name, *command],
                       stdin=stdin, stdout=subprocess.DEVNULL, check=True,
                       env=COUNTED_ENVIRONMENT)
        return int(pathlib.Path(report.name).read_text().split()[-1])


def piped_cpu_seconds(generator, mebibytes, command):
    """The processor time, user and system, that `command` takes to read
    what the generator writes into a pipe. Unlike the time on the clock, it
    leaves out the time spent waiting for a processor on a busy machine."""
    writer = subprocess.Popen([generator, str(mebibytes)], stdout=subprocess.PIPE)
    reader = subprocess.Popen(command, stdin=writer.stdout, stdout=subprocess.DEVNULL)
    writer.stdout.close()
    _, status, usage = os.wait4(reader.pid, 0)
    reader.returncode = os.waitstatus_to_exitcode(status)
    if writer.wait() != 0 or reader.returncode != 0:
        raise RuntimeError(f"{command} failed")
    return usage.ru_utime + usage.ru_stime


def main():
    program = pathlib.Path(sys.argv[1]).resolve()
    rows = []  # figure, ours, yardstick, ratio, bar, met

    def row(figure, ours, yardstick, ratio, bar, met):
        rows.append((figure, ours, yardstick, f"{ratio:.3f}", bar,
                     "-" if met is None else "yes" if met else "NO"))

    with tempfile.TemporaryDirectory(dir=program.parent, prefix="bench-") as directory:
        work = pathlib.Path(directory)
        os.environ["TMPDIR"] = directory
        linked = linking(program)
        least = build(work, "least", LEAST_PROGRAM, LINKINGS.get(linked, []))
        digits = build(work, "digits", DIGITS_PROGRAM, [])
        two_hundred = work / "200"
        two_hundred.write_bytes(b"200\n")

        with open(two_hundred, "rb") as ours_in, open(os.devnull, "rb") as theirs_in:
            ours, theirs = instructions([program], ours_in), instructions([least], theirs_in)
        bar = DYNAMIC_RUN_INSTRUCTIONS_BAR if linked.startswith("dynamic") else RUN_INSTRUCTIONS_BAR
        row("instructions, 200", f"{ours:,}", f"{theirs:,} (least C, {linked})", ours / theirs,
            f"<= {bar}", ours <= bar * theirs)
        if linked.startswith("dynamic"):
            ours, theirs = bound_symbols(program), bound_symbols(least)
            row("symbols looked up at start", f"{ours}", f"{theirs} (least C)", ours / theirs,
                "none: they are in the instructions", None)

        def median_memory(command, path):
            runs = []
            for _ in range(MEMORY_RUNS):
                with open(path, "rb") as stdin:
                    runs.append(peak_memory_kib(command, stdin))
            return statistics.median(runs)

        ours, theirs = median_memory([program], two_hundred), median_memory([least], os.devnull)
        row("peak memory, 200", f"{ours:,.0f} KiB", f"{theirs:,.0f} KiB (least C)",
            ours / theirs, f"<= {RUN_MEMORY_BAR}", ours <= RUN_MEMORY_BAR * theirs)

        # Long runs of digits, read from a file so that every read is a
        # whole block, whatever the machine is doing: their cost against the
        # least scan's (whose reads the wait's one read of a byte tops), and
        # how that cost grows with the input. Leading zeros take the fast
        # path, which skips them; nines take every digit's.
        least_scan = build(work, "least_scan", LEAST_SCAN_PROGRAM, [])
        per_mib = {}
        for digit, mebibytes in (("0", 16), ("0", 64), ("9", 16)):
            input_file = work / f"digits-{digit}-{mebibytes}"
            with open(input_file, "wb") as out:
                subprocess.run([digits, str(mebibytes), digit], stdout=out, check=True)
            with open(input_file, "rb") as stdin:
                per_mib[digit, mebibytes] = [count / mebibytes for count in counts([program], stdin)]
            if mebibytes == 16 and digit == "0":
                with open(input_file, "rb") as stdin:
                    least_per_mib = [count / mebibytes for count in counts([least_scan], stdin)]
            input_file.unlink()
        # The counts are the same in every run: each bar sits a little above
        # what the build counts, where a real regression crosses it.
        (ours, our_reads), (theirs, their_reads) = per_mib["0", 16], least_per_mib
        row("instructions per MiB of 0s", f"{ours:,.0f}", f"{theirs:,.0f} (least scan)",
            ours / theirs, "<= 0.6", ours <= 0.6 * theirs)
        nines = per_mib["9", 16][0]
        row("instructions per MiB of 9s", f"{nines:,.0f}", f"{theirs:,.0f} (least scan)",
            nines / theirs, "<= 3.75", nines <= 3.75 * theirs)
        row("read calls per MiB of 0s", f"{our_reads:,.2f}", f"{their_reads:,.2f} (least scan)",
            our_reads / their_reads, "<= 1.1", our_reads <= 1.1 * their_reads)
        ratio = per_mib["0", 64][0] / ours
        row("instructions per MiB of 0s", f"{per_mib['0', 64][0]:,.0f} (64 MiB)",
            f"{ours:,.0f} (16 MiB)", ratio, "<= 1.05 (linear)", ratio <= 1.05)

        # Speed through a pipe, against wc -c reading the same pipe, for
        # information: the median of runs taken in turn.
        wc_runs, our_runs = [], []
        for _ in range(THROUGHPUT_RUNS):
            wc_runs.append(piped_cpu_seconds(digits, THROUGHPUT_MIB, ["wc", "-c"]))
            our_runs.append(piped_cpu_seconds(digits, THROUGHPUT_MIB, [program]))
        wc_seconds, our_seconds = statistics.median(wc_runs), statistics.median(our_runs)
        row(f"throughput, {THROUGHPUT_MIB} MiB of 0s piped", f"{THROUGHPUT_MIB / our_seconds:,.0f} MiB/s",
            f"{THROUGHPUT_MIB / wc_seconds:,.0f} MiB/s (wc -c)", wc_seconds / our_seconds,
            "none: a time", None)

    header = ("figure", "ours", "yardstick", "ratio", "bar", "met")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    for line in [header] + rows:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(line, widths)).rstrip())
    return 1 if any(r[-1] == "NO" for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
