#!/usr/bin/env python3
"""A minimal job-control shell for the terminal tests. Started as the leader
of a new session on a terminal, it runs COMMAND as a job of its own process
group, in the foreground as an interactive shell would (or in the
background), and takes the terminal back when the job stops, touching none
of its modes. The test drives it through two descriptors:

    job_shell.py CONTROL_FD REPORT_FD [--background] COMMAND...

It reads "fg" or "bg" lines on CONTROL_FD, and writes on REPORT_FD
"started PID", then "stopped SIGNAL" at each stop, and at the end
"exited STATUS" or "killed SIGNAL".
"""

import os
import select
import signal
import sys

# A shell ignores these so that it can take the terminal back from the
# background; its jobs get the usual dispositions back.
SHELL_IGNORES = (signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP, signal.SIGINT, signal.SIGQUIT)
JOB_DEFAULTS = SHELL_IGNORES + (signal.SIGPIPE, signal.SIGXFSZ)


def main():
    control, report = int(sys.argv[1]), int(sys.argv[2])
    command = sys.argv[3:]
    background = command[0] == "--background"
    if background:
        command = command[1:]

    def tell(line):
        os.write(report, (line + "\n").encode())

    # What was ignored before the shell started (as under nohup) stays
    # ignored in its job; the rest of what it ignores for itself does not.
    inherited = {number for number in SHELL_IGNORES if signal.getsignal(number) == signal.SIG_IGN}
    for number in SHELL_IGNORES:
        signal.signal(number, signal.SIG_IGN)
    go_read, go_write = os.pipe()
    job = os.fork()
    if job == 0:
        for number in set(JOB_DEFAULTS) - inherited:
            signal.signal(number, signal.SIG_DFL)
        os.close(go_write)
        os.read(go_read, 1)  # until the shell has placed the job
        os.close(go_read)
        os.close(control)
        os.close(report)
        os.execvp(command[0], command)
    os.setpgid(job, job)
    if not background:
        os.tcsetpgrp(0, job)
    os.close(go_read)
    os.close(go_write)
    tell(f"started {job}")

    while True:
        pid, status = os.waitpid(job, os.WUNTRACED | os.WNOHANG)
        if pid == job and os.WIFSTOPPED(status):
            os.tcsetpgrp(0, os.getpgrp())
            tell(f"stopped {os.WSTOPSIG(status)}")
        elif pid == job and os.WIFSIGNALED(status):
            tell(f"killed {os.WTERMSIG(status)}")
            return
        elif pid == job:
            tell(f"exited {os.WEXITSTATUS(status)}")
            return
        if control is not None and select.select([control], [], [], 0.01)[0]:
            order = os.read(control, 64).decode().strip()
            if not order:  # the test has gone: no more orders
                control = None
            if order == "fg":
                os.tcsetpgrp(0, job)
            if order in ("fg", "bg"):
                os.killpg(job, signal.SIGCONT)
        elif control is None:
            select.select([], [], [], 0.01)


if __name__ == "__main__":
    main()
