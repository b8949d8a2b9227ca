"""The program started on a new pseudo-terminal, as a user meets it: the
terminal is its controlling terminal, the test types on the other side and
reads what a screen would show."""

import fcntl
import os
import re
import resource
import select
import signal
import struct
import subprocess
import sys
import termios
import threading
import time
import unittest

from . import program
from .program import SETTLE, read_until
from .texts import PROMPT, WAIT_PROMPT

WAIT = WAIT_PROMPT.encode()

JOB_SHELL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "job_shell.py")


class Terminal:
    """With job_control, the program runs as a job of a small job-control
    shell (job_shell.py) that leads the terminal's session, started in the
    background if asked; otherwise it leads the session itself, and cannot
    be stopped from the terminal. With controlling=False the terminal is
    only its standard input and output, not its controlling terminal; with
    controlling="another", its controlling terminal is another one.
    `ignore` lists signals ignored from the start, as under nohup;
    `environment` adds variables to the program's environment; `typed_ahead`
    is typed before the program starts. With tostop, the terminal stops a
    job that writes to it from the background (stty tostop). `command`
    runs in the program's place, such as a shell that runs it."""

    def __init__(self, job_control=False, background=False, ignore=(), controlling=True,
                 environment=None, typed_ahead=b"", tostop=False, command=None):
        self.job_control = job_control
        self.background = background
        self.ignore = ignore
        self.controlling = controlling
        self.environment = environment
        self.typed_ahead = typed_ahead
        self.tostop = tostop
        self.command = command or program.command

    def __enter__(self):
        self.master, self.slave = os.openpty()
        self.another = os.openpty() if self.controlling == "another" else None
        # Modes a little off the usual, so that the program has to put back
        # what it found and not what it expects a terminal to have.
        modes = termios.tcgetattr(self.slave)
        modes[6][termios.VMIN] = 2
        modes[6][termios.VTIME] = 3
        if self.tostop:
            modes[3] |= termios.TOSTOP
        termios.tcsetattr(self.slave, termios.TCSANOW, modes)
        self.found_modes = termios.tcgetattr(self.slave)
        self.screen = b""
        self.type(self.typed_ahead)

        def lead_the_session():
            if self.another:
                fcntl.ioctl(self.another[1], termios.TIOCSCTTY, 0)
            elif self.controlling:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            # Every signal at its default and let through, as an
            # interactive shell starts a program, whatever the tests were
            # started with (nohup ignores SIGHUP, `tests &` SIGINT), but
            # those that the test ignores.
            signal.pthread_sigmask(signal.SIG_SETMASK, [])
            for number in signal.valid_signals() - {signal.SIGKILL, signal.SIGSTOP}:
                signal.signal(number, signal.SIG_IGN if number in self.ignore else signal.SIG_DFL)

        if self.job_control:
            self.orders, orders_out = os.pipe()
            reports_in, self.reports = os.pipe()
            command = [sys.executable, JOB_SHELL, str(self.orders), str(self.reports)]
            command += ["--background"] if self.background else []
            pass_fds = (self.orders, self.reports)
            self.orders, self.reports = orders_out, reports_in
        else:
            command, pass_fds = [], ()
        self.process = subprocess.Popen(
            command + self.command,
            stdin=self.slave,
            stdout=self.slave,
            stderr=self.slave,
            start_new_session=True,
            preexec_fn=lead_the_session,
            pass_fds=pass_fds,
            env=dict(os.environ, **(self.environment or {})),
        )
        if self.job_control:
            for fd in pass_fds:
                os.close(fd)
            self.report_lines = b""
            self.pid = int(self.next_report().split()[1])
        else:
            self.pid = self.process.pid
        return self

    def hang_up(self):
        """Closes the terminal's other side, as when its window is closed."""
        os.close(self.master)
        self.master = None

    def __exit__(self, *exception):
        if self.job_control:
            os.close(self.orders)
            os.close(self.reports)
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        if self.master is not None:
            os.close(self.master)
        os.close(self.slave)
        for descriptor in self.another or ():
            os.close(descriptor)

    def type(self, keys):
        os.write(self.master, keys)

    def pause_output(self):
        """Types Ctrl-S, and waits until the terminal has paused its output:
        it takes in what is typed a moment after the write, and a program
        let go at once could write before the pause. The terminal reports
        the pause in packet mode, on for that wait only."""
        fcntl.ioctl(self.master, termios.TIOCPKT, struct.pack("i", 1))
        try:
            self.type(b"\x13")
            deadline = time.monotonic() + program.TIMEOUT
            while True:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self.master], [], [], left)[0]:
                    raise AssertionError("the terminal never paused its output")
                packet = os.read(self.master, 65536)
                if packet[0] == termios.TIOCPKT_DATA:
                    self.screen += packet[1:]
                elif packet[0] & termios.TIOCPKT_STOP:
                    return
        finally:
            fcntl.ioctl(self.master, termios.TIOCPKT, struct.pack("i", 0))

    def write_from_elsewhere(self, text):
        """Another program writes the text to the terminal, and waits there
        while its output is paused."""
        def write(descriptor):
            try:
                os.write(descriptor, text)
            except OSError:  # the terminal closed first
                pass
            finally:
                os.close(descriptor)

        threading.Thread(target=write, args=(os.dup(self.slave),), daemon=True).start()
        time.sleep(SETTLE)

    def type_held(self, keys):
        """Types keys, and waits until the terminal holds them for a reader.
        The terminal takes in what is typed a moment after the write, so a
        signal sent at once could reach the program first. Only with the
        program's single keys on: in lines, the count is of whole lines."""
        self.type(keys)
        wait_until(lambda: held_for_reader(self.slave) >= len(keys),
                   f"the terminal never took in {keys!r}", interval=0.001)

    def type_taken(self, keys):
        """Types keys, and waits until the program has read them, or has
        ended without: a wait for the rest of an escape sequence ends when
        a busy machine holds the test up for longer than its tenth of a
        second, and what the run then comes to tells noise from a fault."""

        def read_so_far():
            """The bytes the program has read, or None once it has ended."""
            if self.process.poll() is not None:
                return None
            try:
                return bytes_read(self.pid)
            except FileNotFoundError:  # ended, and its job shell has taken its status
                return None

        def taken():
            now = read_so_far()
            return now is None or now >= before + len(keys)

        before = read_so_far()
        self.type(keys)
        if before is not None:
            wait_until(taken, f"the program never read {keys!r}", interval=0.001)

    def read_screen(self, until, timeout=program.TIMEOUT, what=None):
        """Collects what the screen shows until `until` (text, or a test of
        the whole screen, which `what` names) shows; fails after timeout
        seconds, saying what was awaited and what the screen shows."""
        if callable(until):
            done = until
        else:
            done = lambda screen: until in screen  # noqa: E731
            what = what or repr(until)
        self.screen = read_until(self.master, done, timeout, before=self.screen, what=what)

    def read_rest(self):
        """Collects what the program wrote before it ended."""
        while select.select([self.master], [], [], 0.1)[0]:
            self.screen += os.read(self.master, 4096)

    def modes(self):
        return termios.tcgetattr(self.slave)

    def answer_200(self):
        """Types 200 at the prompt and waits until the program waits."""
        self.read_screen(until=PROMPT.encode())
        self.type(b"200\n")
        self.read_screen(until=WAIT_PROMPT.encode())

    def next_report(self):
        """The job shell's next report: "stopped 20", "exited 0", ..."""
        self.report_lines = read_until(self.reports, lambda data: b"\n" in data,
                                       before=self.report_lines,
                                       what="a report from the job shell")
        line, self.report_lines = self.report_lines.split(b"\n", 1)
        return line.decode()

    def wait_until_stopped(self, by=None):
        """Waits until the program has stopped (by the signal `by`, if
        given): the job shell's report, or the program's state where no
        shell looks after it."""
        if self.job_control:
            report = self.next_report()
            if not report.startswith("stopped") or by is not None and report != f"stopped {by}":
                raise AssertionError(f"the program did not stop as expected: {report}")
            return
        wait_until(lambda: process_state(self.pid) == "T",
                   f"the program did not stop in {program.TIMEOUT} s")

    def set_found_modes(self):
        """Sets the terminal back to the modes found, as a shell does while
        the program is stopped."""
        termios.tcsetattr(self.slave, termios.TCSANOW, self.found_modes)

    def order(self, order):
        """Tells the job shell "fg" or "bg"."""
        os.write(self.orders, order.encode() + b"\n")

    def fg(self, waits_shown):
        """Tells the job shell "fg", and reads until the screen shows the
        wait line that many times."""
        self.order("fg")
        self.read_screen(until=lambda screen: screen.count(WAIT) == waits_shown,
                         what=f"the wait line {WAIT!r} {waits_shown} times in all")

    def returncode(self):
        """How the program ended: its status, or minus the signal that ended it."""
        if not self.job_control:
            return self.process.wait(timeout=program.TIMEOUT)
        how, number = self.next_report().split()
        if how not in ("exited", "killed"):
            raise AssertionError(f"the program did not end: {how}")
        return int(number) if how == "exited" else -int(number)

    def still_running(self):
        time.sleep(SETTLE)
        if self.job_control:
            return not select.select([self.reports], [], [], 0)[0]
        return self.process.poll() is None

    def left_in_terminal(self):
        """What a program reading the terminal next gets of its first line."""
        self.type(b"\n")
        ready, _, _ = select.select([self.slave], [], [], program.TIMEOUT)
        return os.read(self.slave, 4096) if ready else b""


def wait_line_at_a_terminal():
    """The wait line that the program shows at a terminal, against
    texts.py: 200 typed, then a key once the wait's modes are set, and the
    run ends by itself. (The Windows program's wait is its command
    interpreter's, with a text of its own; the web build's is the page's.)"""
    if program.windows or program.options.node:
        return
    with Terminal() as terminal:
        terminal.type(b"200\n")
        wait_until(lambda: terminal.modes() != terminal.found_modes
                   or terminal.process.poll() is not None,
                   "the program neither ended nor took single keys")
        terminal.type(b"x")
        terminal.process.wait(timeout=program.RUN_TIMEOUT)
        terminal.read_rest()
    shown = terminal.screen.rpartition(b"\r\n11001000\r\n")[2].removesuffix(b"\r\n")
    if shown != WAIT:
        program.text_changed("at a terminal, once 200 is answered", WAIT_PROMPT,
                             shown.decode("utf-8", "replace"))


# Every script that runs the program at a terminal checks the wait line there
# before its tests.
program.text_checks.append(wait_line_at_a_terminal)


def preloading():
    """The environment that preloads the stand-in given with --preload into
    the program, as the tests of short_writes.cpp and late_read.cpp do."""
    # ASan wants to be the first library loaded; here it need not be.
    return {"LD_PRELOAD": program.options.preload, "ASAN_OPTIONS": "verify_asan_link_order=0"}


def modes_wait_behind_writers():
    """Whether this kernel's terminals make a change of modes that drains
    the output (TCSADRAIN) wait for a write still under way, as recent
    Linux kernels do. Tried on a terminal of its own, with its output
    paused."""
    master, slave = os.openpty()
    try:
        termios.tcflow(slave, termios.TCOOFF)
        writer = threading.Thread(target=os.write, args=(slave, b"x"), daemon=True)
        writer.start()
        time.sleep(0.1)
        change = threading.Thread(
            target=termios.tcsetattr, args=(slave, termios.TCSADRAIN, termios.tcgetattr(slave)),
            daemon=True)
        change.start()
        change.join(SETTLE)
        waited = change.is_alive()
        termios.tcflow(slave, termios.TCOON)
        writer.join(program.TIMEOUT)
        change.join(program.TIMEOUT)
        return waited
    finally:
        os.close(master)
        os.close(slave)


def wait_until(holds, failure, interval=0.005):
    """Looks every `interval` seconds until `holds()` is true; fails with
    `failure` after program.TIMEOUT seconds."""
    deadline = time.monotonic() + program.TIMEOUT
    while not holds():
        if time.monotonic() > deadline:
            raise AssertionError(failure)
        time.sleep(interval)


def held_for_reader(descriptor):
    """How many bytes a terminal holds for its next reader."""
    count = fcntl.ioctl(descriptor, termios.FIONREAD, struct.pack("i", 0))
    return struct.unpack("i", count)[0]


def bytes_read(pid):
    """How many bytes the process has read in all, as /proc counts them."""
    with open(f"/proc/{pid}/io") as counts:
        for line in counts:
            field, _, value = line.partition(":")
            if field == "rchar":
                return int(value)
    raise AssertionError(f"/proc/{pid}/io has no rchar")


def pending_signals(pid):
    """The signals sent to the process and not yet delivered, as /proc
    gives them: those that it holds back, and those on their way."""
    pending = set()
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            field, _, value = line.partition(":")
            if field in ("SigPnd", "ShdPnd"):
                bits = int(value, 16)
                pending |= {number for number in range(1, signal.SIGRTMAX + 1)
                            if bits >> (number - 1) & 1}
    return pending


def children(pid):
    """The processes whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:  # ended meanwhile
            continue
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def process_state(pid):
    """The state letter that /proc gives a process: R, S, T (stopped), ..."""
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


class TerminalTestCase(unittest.TestCase):
    """Checks of how the wait for a key ended, at a Terminal."""

    def ctrl_z(self, terminal):
        """Types Ctrl-Z, and checks that the program stopped for it."""
        terminal.type(b"\x1a")
        self.assertEqual(terminal.next_report(), f"stopped {signal.SIGTSTP}")

    def assert_found_modes(self, terminal):
        self.assertEqual(terminal.modes(), terminal.found_modes, "the modes were not put back")

    def end_of_wait(self, terminal):
        """Checks that the wait ended with status 0 and left the modes it
        found. Returns what the screen shows after the last wait line, and
        what a program reading the terminal next gets of its first line."""
        self.assertEqual(terminal.returncode(), 0)
        terminal.read_rest()
        self.assert_found_modes(terminal)
        return terminal.screen.rsplit(WAIT, 1)[1], terminal.left_in_terminal()

    def assert_ended_cleanly(self, terminal):
        """The wait ended cleanly: only a newline after the wait line, and
        nothing left for the next reader."""
        self.assertEqual(self.end_of_wait(terminal), (b"\r\n", b"\n"))


def rendered(screen):
    """The text that a screen shows for what a console program wrote, with the
    cursor movements of wine's console applied: one string per line."""
    lines, row, column = [[]], 0, 0
    for match in re.finditer(rb"\x1b\[([?0-9;]*)([@-~])|\r|\n|[ -~]", screen):
        token = match.group(0)
        if token == b"\r":
            column = 0
        elif token == b"\n":
            row += 1
            lines += [[] for _ in range(row + 1 - len(lines))]
        elif token.startswith(b"\x1b"):
            parameters, final = match.group(1), match.group(2)
            count = int(parameters) if parameters.isdigit() else 1
            if final == b"C":
                column += count
            elif final == b"D":
                column = max(0, column - count)
            elif final == b"K":
                del lines[row][column:]
        else:
            line = lines[row]
            line += [" "] * (column + 1 - len(line))
            line[column] = token.decode()
            column += 1
    return ["".join(line).rstrip() for line in lines]
