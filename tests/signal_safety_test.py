#!/usr/bin/env python3
"""The wait's signal handlers call only async-signal-safe functions. The
whole of the wait's file keeps to them, so that any function it calls is
safe in a handler; this test lists the functions its object file calls.

    signal_safety_test.py --nm NM --object OBJECT [unittest arguments]

(clang-tidy's cert-sig30-c would say the same, but the clang-tidy of
Debian 12 checks only C code, and only handlers set with signal().)
"""

import argparse
import subprocess
import unittest

from harness.program import parse, run_tests

# Functions on POSIX's list of async-signal-safe functions.
ASYNC_SIGNAL_SAFE = {
    "close", "getpgrp", "open", "poll", "pselect", "raise", "read", "sigaction", "sigaddset",
    "sigdelset", "sigemptyset", "sigismember", "signal", "sigprocmask", "tcgetattr", "tcgetpgrp",
    "tcsetattr", "write",
}
# What the compiler and C library add: errno, the stack protector, the
# checked forms of the functions above, and the sanitizers' instrumentation.
SUPPORT = {"__errno_location", "__stack_chk_fail", "__read_chk", "__fdelt_chk",
           "_GLOBAL_OFFSET_TABLE_"}
# (UBSan's check of calls through function pointers reads type information.)
INSTRUMENTATION = ("__asan_", "__ubsan_", "__sanitizer_", "vtable for __cxxabiv1::")
# Our own, which only looks at the bytes it is given.
OWN = {"holds_whole_key"}

options = None


class SignalSafety(unittest.TestCase):
    def test_calls_only_async_signal_safe_functions(self):
        listing = subprocess.run(
            [options.nm, "--undefined-only", "--demangle", "--format=just-symbols", options.object],
            capture_output=True, text=True, check=True,
        )
        called = {line.split("(")[0] for line in listing.stdout.splitlines()}
        self.assertTrue(called, "no function called at all")
        unsafe = {name for name in called - ASYNC_SIGNAL_SAFE - SUPPORT - OWN
                  if not name.startswith(INSTRUMENTATION)}
        self.assertEqual(unsafe, set(), "not async-signal-safe")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--nm", required=True)
    parser.add_argument("--object", required=True, help="the wait's object file")
    options = parse(parser)
    run_tests()
