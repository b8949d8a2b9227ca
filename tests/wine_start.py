#!/usr/bin/env python3
"""Makes wine ready for the wine tests, so that each case only starts the
program: a wine server that stays until `wineserver -k`, a wine prefix, and
wine's desktop.

    wine_start.py --wine WINE --wineserver WINESERVER --log LOG

Wine starts its desktop process (explorer.exe /desktop) when a program
first needs it, and ends it once no program uses it. A console needs it at
the first key typed, so every case would start it again, which on a busy
machine takes seconds before the key is answered. On Windows the desktop
is always there; here it is started once, as a job of start.exe, which
waits for it and so keeps it in use until the server ends.

The output of wine and its services goes to LOG: they outlive this script
and would keep a pipe open.
"""

import argparse
import os
import subprocess
import sys

from harness.program import wine_command

parser = argparse.ArgumentParser()
parser.add_argument("--wine", required=True)
parser.add_argument("--wineserver", required=True)
parser.add_argument("--log", required=True)
options = parser.parse_args()
wine = wine_command(options.wine)

os.makedirs(os.environ["WINEPREFIX"], exist_ok=True)
with open(options.log, "ab") as log:

    def run(*command):
        if subprocess.run(command, stdout=log, stderr=log).returncode != 0:
            sys.exit(f"{' '.join(command)} failed; see {options.log}")

    run(options.wineserver, "-p")
    run(*wine, "wineboot", "--init")
    subprocess.Popen([*wine, "explorer.exe", "/desktop"], stdin=subprocess.DEVNULL,
                     stdout=log, stderr=log, start_new_session=True)
    # Returns once the desktop is up: rundll32 makes a window of its own.
    run(*wine, "rundll32.exe", "user32.dll,GetDesktopWindow")
