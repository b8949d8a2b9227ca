"""What each signal does to a process that leaves it at its default action,
found by sending it to a child process, for every number from 1 to
SIGRTMAX: the tests take the signals that a program must expect from the
system itself, not from a list of names."""

import functools
import os
import resource
import signal

# What a signal left at its default does to a process.
ENDS = "ends it"
STOPS = "stops it"
GOES_ON = "leaves it running"
# SIGKILL and SIGSTOP, and the numbers that the C library keeps for itself
# (glibc's first two real-time ones): their action cannot be set, so no
# program can put its terminal back when they come.
FIXED = "cannot be set"

_CANNOT_BE_SET = 3


def _child(number, ready, go):
    """Leaves the signal at its default, with every signal held back until
    the parent has sent it; letting them through then acts on it before
    the call returns."""
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    signal.pthread_sigmask(signal.SIG_BLOCK, signal.valid_signals())
    try:
        signal.signal(number, signal.SIG_DFL)
    except (OSError, ValueError):
        os._exit(_CANNOT_BE_SET)
    os.write(ready, b"r")
    os.read(go, 1)
    signal.pthread_sigmask(signal.SIG_SETMASK, [])
    os._exit(0)


def _start_child(number):
    """A child process for the number, and the pipes that tell it when it
    is ready and when to go on."""
    ready_in, ready_out = os.pipe()
    go_in, go_out = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            os.close(ready_in)
            os.close(go_out)
            _child(number, ready_out, go_in)
        finally:
            os._exit(1)
    os.close(ready_out)
    os.close(go_in)
    return pid, ready_in, go_out


def _action(number, pid, ready_in, go_out):
    """Sends the signal to the child, lets it act, and reads what it did."""
    try:
        if os.read(ready_in, 1):
            os.kill(pid, number)
            os.write(go_out, b"g")
        _, status = os.waitpid(pid, os.WUNTRACED)
    finally:
        os.close(ready_in)
        os.close(go_out)
    if os.WIFSTOPPED(status):
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        return STOPS
    if os.WIFSIGNALED(status) and os.WTERMSIG(status) == number:
        return ENDS
    if os.WIFEXITED(status) and os.WEXITSTATUS(status) == _CANNOT_BE_SET:
        return FIXED
    if os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0:
        return GOES_ON
    raise AssertionError(f"signal {number}: the child process ended with status {status:#x}")


@functools.cache
def default_actions():
    """{number: ENDS, STOPS, GOES_ON or FIXED} for every number from 1 to
    SIGRTMAX. The children run side by side."""
    children = {number: _start_child(number) for number in range(1, signal.SIGRTMAX + 1)}
    return {number: _action(number, *child) for number, child in children.items()}


def with_action(action):
    """The numbers whose default is that action, lowest first."""
    return [number for number, found in default_actions().items() if found == action]


def name(number):
    """SIGTERM, SIGRTMIN+3, ..., or the bare number."""
    try:
        return signal.Signals(number).name
    except ValueError:
        if signal.SIGRTMIN < number < signal.SIGRTMAX:
            return f"SIGRTMIN+{number - signal.SIGRTMIN}"
        return str(number)
