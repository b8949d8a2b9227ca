#!/usr/bin/env python3
"""The built program at a terminal (a real pseudo-terminal): the number
typed, Ctrl-D, the wait for one key, and what signals and job control do
to the wait. Whatever happens, the terminal is left with the modes the
program found and with nothing of the program's in its input.

    terminal_test.py --program PROGRAM [unittest arguments]
"""

import concurrent.futures
import itertools
import os
import shutil
import signal
import time
import unittest

from harness import program, signals
from harness.program import SETTLE
from harness.terminal import (WAIT, Terminal, TerminalTestCase, children,
                              modes_wait_behind_writers, pending_signals, wait_until)
from harness.texts import HEADING, PROMPT, REFUSAL

# The signals that the program itself ignores from its start: a reader that
# closes the program's output pipe does not end it.
IGNORED_BY_THE_PROGRAM = {signal.SIGPIPE}

# Debian's sh, which puts back no modes of the terminal when a job ends.
DASH = shutil.which("dash")

# A paste from another window, taken as the key.
PASTE = (b"the quick brown fox jumps over the lazy dog 0123456789 " * 2)[:100]

CTRL_C, CTRL_Q, CTRL_Z, ESC = b"\x03", b"\x11", b"\x1a", b"\x1b"


def unfinished_sequence(size):
    """An escape sequence cut short: Esc, [ and parameters, with no final byte."""
    return (b"\x1b[" + b"1;" * size)[:size]


# The steps of a scenario, each done in turn to the Terminal at the wait.
def typing(keys):
    return lambda terminal: terminal.type(keys)


def held(keys):
    """Typed, and in the terminal for its next reader before the next step."""
    return lambda terminal: terminal.type_held(keys)


def sending(signal_number):
    """The signal, sent to the program as by kill."""
    return lambda terminal: os.kill(terminal.pid, signal_number)


def read_by_the_program(keys):
    """Typed, and read by the program before the next step."""
    return lambda terminal: terminal.type_taken(keys)


def delivered(signal_number):
    """The signal sent before, no longer waiting to be delivered."""
    return lambda terminal: wait_until(lambda: signal_number not in pending_signals(terminal.pid),
                                       f"{signal_number.name} never reached the program")


def pausing(seconds):
    return lambda terminal: time.sleep(seconds)


def ordering(order):
    """The order, fg or bg, to the job shell."""
    return lambda terminal: terminal.order(order)


def stopped(terminal):
    terminal.wait_until_stopped()


def output_paused(terminal):
    """Ctrl-S, and output paused by the terminal before the next step."""
    terminal.pause_output()


def stopped_by(signal_number):
    return lambda terminal: terminal.wait_until_stopped(by=signal_number)


def written_elsewhere(text):
    """Another program's write to the terminal, waiting while output is paused."""
    return lambda terminal: terminal.write_from_elsewhere(text)


def modes_found_again(terminal):
    terminal.set_found_modes()


def still_running(terminal):
    if not terminal.still_running():
        raise AssertionError("the program did not wait")


def shown(times):
    """Waits until the wait line has been shown that many times in all."""
    return lambda terminal: terminal.read_screen(
        until=lambda screen: screen.count(WAIT) == times,
        what=f"the wait line {WAIT!r} {times} times in all")


def ctrl_z(terminal):
    terminal.type(CTRL_Z)
    terminal.wait_until_stopped()


def modes_are_found(terminal):
    if terminal.modes() != terminal.found_modes:
        raise AssertionError("the modes were not put back")


class Dialogue(TerminalTestCase):
    def test_the_result_stays_until_a_key(self):
        with Terminal() as terminal:
            terminal.answer_200()
            self.assertIn(b"%s\r\n11001000\r\n%s" % (HEADING.encode(), WAIT), terminal.screen)
            # The newline that ended the number does not count as the key.
            self.assertTrue(terminal.still_running(), "the program did not wait for a key")
            terminal.type(b"x")
            self.assert_ended_cleanly(terminal)

    def test_ctrl_d_ends_the_input_at_once(self):
        typings = {
            "Ctrl-D on the empty prompt line": ([b"\x04"], [REFUSAL]),
            "blank lines, then Ctrl-D": ([b"\n\n", b"\x04"], [REFUSAL]),
            # The first Ctrl-D hands over 12, the second ends the input.
            "12, Ctrl-D, Ctrl-D": ([b"12\x04", b"\x04"], [HEADING, "00001100"]),
        }
        for name, (pieces, answer) in typings.items():
            with self.subTest(name), Terminal() as terminal:
                terminal.read_screen(until=PROMPT.encode())
                for piece in pieces:
                    terminal.type(piece)
                terminal.read_screen(until=WAIT)
                expected = "".join(line + "\r\n" for line in answer).encode() + WAIT
                self.assertIn(expected, terminal.screen)
                self.assertTrue(terminal.still_running(), "the program did not wait for a key")
                terminal.type(b"x")
                self.assert_ended_cleanly(terminal)

    def test_keys_typed_before_the_wait_line_do_not_count(self):
        with Terminal() as terminal:
            terminal.read_screen(until=PROMPT.encode())
            terminal.type(b"200\nx")
            terminal.read_screen(until=WAIT)
            self.assertTrue(terminal.still_running(), "a key typed ahead ended the wait")
            terminal.type(b"y")
            self.assert_ended_cleanly(terminal)


class OneKey(TerminalTestCase):
    def test_one_key_ends_the_wait_and_leaves_nothing_behind(self):
        # name: the pieces typed, the pause between them, what is left for
        # the next program.
        keys = {
            "letter": ([b"x"], 0, b""),
            "space": ([b" "], 0, b""),
            "enter": ([b"\r"], 0, b""),
            "escape": ([b"\x1b"], 0, b""),
            "arrow up": ([b"\x1b[A"], 0, b""),
            "F1": ([b"\x1bOP"], 0, b""),
            "F5": ([b"\x1b[15~"], 0, b""),
            "F1 of the Linux console": ([b"\x1b[[A"], 0, b""),
            "F5 a byte at a time, 3 ms apart": ([b"\x1b", b"[", b"1", b"5", b"~"], 0.003, b""),
            # Shift+F1 in some terminals: ESC O, a modifier, then F1's P.
            "Shift+F1, its last byte 3 ms later": ([b"\x1bO2", b"P"], 0.003, b""),
            # A character is one key in UTF-8 too, its bytes apart as over a
            # slow link.
            "e acute, its last byte 40 ms later": ([b"\xc3", b"\xa9"], 0.04, b""),
            "the euro sign a byte at a time, 40 ms apart": ([b"\xe2", b"\x82", b"\xac"], 0.04,
                                                            b""),
            "a paste of 100 bytes": ([PASTE], 0, b""),
            "a key, then another 10 ms later": ([b"x", b"y"], 0.010, b"y"),
            # Esc alone is the key once a tenth of a second has passed; what
            # comes after that is no Alt+x.
            "Esc, then x 0.4 s later": ([b"\x1b", b"x"], 0.4, b"x"),
            # A key is at most 32 bytes: what comes after a full key is the
            # next reader's, and the key's buffer never overflows.
            "30 bytes of a sequence, then 60 more": ([unfinished_sequence(30), b"1;" * 30], 0.003,
                                                     b""),
            "31 bytes of a sequence, then y 20 ms later": ([unfinished_sequence(31), b"y"], 0.02,
                                                           b""),
            "32 bytes of a sequence, then y 20 ms later": ([unfinished_sequence(32), b"y"], 0.02,
                                                           b"y"),
            # The wait looks for the rest of a sequence only until it comes:
            # a key typed once the arrow is whole is the next reader's.
            "an arrow split after its Esc, then y 30 ms later": ([b"\x1b", b"[A", b"y"], 0.03, b"y"),
        }
        for name, (pieces, pause, left) in keys.items():
            with self.subTest(key=name):
                # Only a newline after the wait line, but for the echo of a
                # key typed once the wait is over, which is left for the
                # next reader.
                expected = (b"\r\n" + left, left + b"\n")
                # A pause between keys is at the mercy of a busy machine:
                # a fault shows every time, noise only now and then.
                for attempt in range(3 if pause else 1):
                    with Terminal() as terminal:
                        terminal.answer_200()
                        # Each piece but the last read by the wait before
                        # the pause: the wait is then looking for the next.
                        for piece in pieces[:-1]:
                            terminal.type_taken(piece)
                            time.sleep(pause)
                        terminal.type(pieces[-1])
                        outcome = self.end_of_wait(terminal)
                    if outcome == expected:
                        break
                self.assertEqual(outcome, expected, "after the wait line, and for the next reader")


def side_by_side(run, items):
    """run(item) for each item, a few at once: each run mostly waits for the
    program."""
    with concurrent.futures.ThreadPoolExecutor(2 * (os.cpu_count() or 2)) as pool:
        return list(pool.map(run, items))


class Signals(TerminalTestCase):
    def test_a_key_that_sends_a_signal_ends_the_wait_and_puts_the_modes_back(self):
        endings = {
            "Ctrl-C": (b"\x03", signal.SIGINT),
            "Ctrl-\\": (b"\x1c", signal.SIGQUIT),
        }
        for name, (keys, ending_signal) in endings.items():
            with self.subTest(ending=name), Terminal() as terminal:
                terminal.answer_200()
                terminal.type(keys)
                self.assertEqual(terminal.returncode(), -ending_signal)
                self.assert_found_modes(terminal)

    def test_every_signal_that_ends_a_process_ends_the_wait_and_puts_the_modes_back(self):
        # Every number from 1 to SIGRTMAX whose default ends a process, as
        # another program, a timer or a limit sends it: the run ends by
        # that signal, with the shell's usual status for it.
        ending = [number for number in signals.with_action(signals.ENDS)
                  if number not in IGNORED_BY_THE_PROGRAM]
        self.assertIn(signal.SIGTERM, ending, "no signal found that ends a process")

        def ended_by(number):
            with Terminal() as terminal:
                terminal.answer_200()
                os.kill(terminal.pid, number)
                return terminal.returncode(), terminal.modes() == terminal.found_modes

        for number, outcome in zip(ending, side_by_side(ended_by, ending)):
            with self.subTest(signal=signals.name(number)):
                self.assertEqual(outcome, (-number, True), "status, modes found")

    def test_signals_that_end_no_process_leave_the_wait_alone(self):
        # Those the program ignores itself, and those that a process
        # ignores by default: the window's new size (SIGWINCH), a child's
        # end, a stray SIGCONT.
        harmless = sorted(IGNORED_BY_THE_PROGRAM | set(signals.with_action(signals.GOES_ON)))
        with Terminal() as terminal:
            terminal.answer_200()
            for number in harmless:
                os.kill(terminal.pid, number)
            self.assertTrue(terminal.still_running(), "a signal ended the wait")
            terminal.read_rest()
            self.assertEqual(terminal.screen.count(WAIT), 1, "the wait line came again")
            terminal.type(b"x")
            self.assert_ended_cleanly(terminal)

    def test_every_signal_ignored_when_the_wait_begins_stays_ignored(self):
        # As under nohup, or `trap '' ...` in a script, for every signal
        # that would end the run. (AddressSanitizer's run-time catches
        # SIGSEGV, SIGBUS and SIGFPE before main, ignored or not: it is
        # asked to leave them as they are, in the sanitizers' build.)
        ending = signals.with_action(signals.ENDS)
        leave_faults_alone = {"ASAN_OPTIONS": "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"}
        with Terminal(ignore=ending, environment=leave_faults_alone) as terminal:
            terminal.answer_200()
            for number in ending:
                os.kill(terminal.pid, number)
            self.assertTrue(terminal.still_running(), "an ignored signal ended the wait")
            terminal.type(b"x")
            self.assert_ended_cleanly(terminal)

    def test_ctrl_c_does_not_end_a_run_that_ignores_it(self):
        # As under nohup, or `trap '' INT` in a script.
        with Terminal(ignore=(signal.SIGINT,)) as terminal:
            terminal.answer_200()
            terminal.type(b"\x03")
            self.assertTrue(terminal.still_running(), "Ctrl-C ended the wait")
            terminal.type(b"x")
            self.assert_ended_cleanly(terminal)

    def test_a_stray_sigcont_or_a_discarded_stop_leaves_the_wait_as_it_was(self):
        # SIGCONT from elsewhere (`kill -CONT`), while the program waits; and
        # a stop that no shell takes: with no shell in its session, the
        # program's process group is orphaned, and the terminal discards the
        # stop that Ctrl-Z asks for.
        for signal_number in (signal.SIGCONT, signal.SIGTSTP):
            with self.subTest(signal=signal_number.name), Terminal() as terminal:
                terminal.answer_200()
                os.kill(terminal.pid, signal_number)
                self.assertTrue(terminal.still_running(), f"{signal_number.name} ended the wait")
                terminal.read_rest()
                self.assertEqual(terminal.screen.count(WAIT), 1, "the wait line came again")
                terminal.type(b"x")
                self.assert_ended_cleanly(terminal)

    def test_a_hang_up_ends_the_wait_when_sighup_is_ignored(self):
        # As under nohup: the terminal goes away, and nothing can come. The
        # run ends at once, and does not spin on a terminal that is gone.
        def stop_and_fg(terminal):
            # The wait taken up again once already.
            self.ctrl_z(terminal)
            terminal.fg(waits_shown=2)

        def escape(terminal):
            # In the middle of what may be a sequence.
            terminal.type_taken(ESC)

        befores = {
            "nothing": [],
            "Ctrl-Z and fg": [stop_and_fg],
            "Esc": [escape],
            "Ctrl-Z and fg, then Esc": [stop_and_fg, escape],
        }
        for name, steps in befores.items():
            with self.subTest(before=name), Terminal(
                job_control=stop_and_fg in steps, ignore=(signal.SIGHUP,)
            ) as terminal:
                terminal.answer_200()
                for step in steps:
                    step(terminal)
                terminal.hang_up()
                self.assertEqual(terminal.returncode(), 0)


# A step that must come within the tenth of a second that the wait gives an
# Esc for the rest of a sequence: a busy machine can hold the test up for
# longer, and the Esc is then the key.
WITHIN_THE_ESCS_TENTH = {"attempts": 3}


class Scenarios(TerminalTestCase):
    """What signals, stops and keys do to the wait, each scenario a list of
    steps played at the wait and the end it must come to."""

    def play(self, steps, ending, next_line=b"\n", attempts=1, **options):
        """Plays the steps at the wait, on a Terminal with the options
        given, then checks how the run ended (its status, or minus the
        signal that ended it), that the terminal has the modes found, and
        the first line that a program reading the terminal next gets.
        Steps whose timing a busy machine can upset get more attempts: a
        fault shows every time, noise only now and then."""
        for attempt in range(attempts):
            try:
                with Terminal(**options) as terminal:
                    terminal.answer_200()
                    for step in steps:
                        step(terminal)
                    outcome = (terminal.returncode(), terminal.modes() == terminal.found_modes,
                               terminal.left_in_terminal())
            except AssertionError:
                if attempt == attempts - 1:
                    raise
                continue
            if outcome == (ending, True, next_line):
                return
        self.assertEqual(outcome, (ending, True, next_line), "status, modes found, next line")

    def play_table(self, scenarios):
        for name, (steps, ending, next_line, options) in scenarios.items():
            with self.subTest(name):
                self.play(steps, ending, next_line, **options)

    def test_what_is_typed_for_the_shell_survives_an_ending_signal_or_a_stop(self):
        self.play_table({
            "Esc, then Ctrl-C and ls Enter in one write": (
                [read_by_the_program(ESC), typing(CTRL_C + b"ls\n")],
                -signal.SIGINT, b"ls\n", WITHIN_THE_ESCS_TENTH),
            "Esc, then Ctrl-Z and ls Enter in one write, then kill %1": (
                [read_by_the_program(ESC), typing(CTRL_Z + b"ls\n"), stopped,
                 sending(signal.SIGTERM), sending(signal.SIGCONT)],
                -signal.SIGTERM, b"ls\n", {"job_control": True, **WITHIN_THE_ESCS_TENTH}),
            "kill -STOP, x typed, SIGTERM, SIGCONT": (
                [sending(signal.SIGSTOP), stopped, held(b"x"), sending(signal.SIGTERM),
                 sending(signal.SIGCONT)],
                -signal.SIGTERM, b"x", {}),
        })

    def test_after_a_stop_by_someone_else_the_wait_takes_single_keys(self):
        self.play_table({
            "kill -STOP, x typed, kill -CONT": (
                [sending(signal.SIGSTOP), stopped, held(b"x"), sending(signal.SIGCONT)],
                0, b"\n", {}),
            # As a shell puts back its own modes when a job stops.
            "kill -STOP, the modes found set again, kill -CONT, then x": (
                [sending(signal.SIGSTOP), stopped, modes_found_again, sending(signal.SIGCONT),
                 typing(b"x")],
                0, b"\n", {}),
            # With no shell in the session, the terminal discards the stop.
            "kill -TSTP with no shell to take it, then x": (
                [sending(signal.SIGTSTP), typing(b"x")], 0, b"\n", {}),
        })

    def test_after_ctrl_z_and_fg_only_new_keys_end_the_wait(self):
        after_fg = [stopped, ordering("fg"), shown(2), still_running, typing(b"y")]
        self.play_table({
            # A key that came with the Ctrl-Z is no key: the wait goes on
            # until y.
            "Ctrl-Z and x in one write": ([typing(CTRL_Z + b"x"), *after_fg], 0, b"\n",
                                          {"job_control": True}),
            # The Esc has the wait looking for the rest of a sequence.
            "Esc, then Ctrl-Z and x in one write": (
                [read_by_the_program(ESC), typing(CTRL_Z + b"x"), *after_fg], 0, b"\n",
                {"job_control": True, **WITHIN_THE_ESCS_TENTH}),
            # Esc alone is a key as before the stop, once nothing follows it.
            "Esc alone, after Ctrl-Z and fg": (
                [ctrl_z, ordering("fg"), shown(2), typing(ESC)], 0, b"\n", {"job_control": True}),
        })

    def test_an_escape_sequence_split_by_a_stray_sigcont_stays_one_key(self):
        # The Esc read, then the signal, then the rest a byte at a time:
        # the wait still has the Esc, and still gives the rest its tenth of
        # a second.
        self.play([read_by_the_program(ESC), sending(signal.SIGCONT), delivered(signal.SIGCONT),
                   read_by_the_program(b"["), typing(b"A")], 0, b"\n", attempts=3)

    def test_of_two_signals_during_a_stop_the_first_decides(self):
        self.play_table({
            "kill -STOP, SIGINT then SIGTERM, SIGCONT": (
                [sending(signal.SIGSTOP), stopped, sending(signal.SIGINT),
                 sending(signal.SIGTERM), sending(signal.SIGCONT)],
                -signal.SIGINT, b"\n", {}),
            "Ctrl-Z, kill -INT while stopped, fg": (
                [ctrl_z, sending(signal.SIGINT), ordering("fg"), shown(2)],
                -signal.SIGINT, b"\n", {"job_control": True}),
        })

    def test_a_signal_waits_while_a_handler_is_at_work(self):
        # Output paused (Ctrl-S) while the stopped program is stopped: after
        # fg, its handler cannot show the wait line again until Ctrl-Q.
        held_in_the_handler = [ctrl_z, output_paused, ordering("fg"), pausing(SETTLE)]
        self.play_table({
            "kill -INT": (
                [*held_in_the_handler, sending(signal.SIGINT), still_running, typing(CTRL_Q)],
                -signal.SIGINT, b"\n", {"job_control": True}),
            "kill -TSTP": (
                [*held_in_the_handler, sending(signal.SIGTSTP), still_running, typing(CTRL_Q),
                 stopped, modes_are_found, ordering("fg"), shown(3), typing(b"x")],
                0, b"\n", {"job_control": True}),
            # Sent to the background, the wait stops as it reads; after fg it
            # is SIGCONT's handler that shows the wait line again.
            "kill -INT, as SIGCONT's handler shows the wait line": (
                [ctrl_z, ordering("bg"), stopped, output_paused, ordering("fg"), pausing(SETTLE),
                 sending(signal.SIGINT), still_running, typing(CTRL_Q)],
                -signal.SIGINT, b"\n", {"job_control": True}),
        })

    def test_the_end_of_the_wait_puts_back_the_handlers_and_the_mask_found(self):
        # Output paused (Ctrl-S) before the key: the wait is over, and its
        # last newline waits for output to resume.
        key_with_output_paused = [output_paused, typing(b"x"), still_running]
        self.play_table({
            "Ctrl-C while the last newline waits": (
                [*key_with_output_paused, typing(CTRL_C)], -signal.SIGINT, b"\n", {}),
            "Ctrl-Z while the last newline waits, then fg and Ctrl-Q": (
                [*key_with_output_paused, ctrl_z, ordering("fg"), typing(CTRL_Q)], 0, b"\n",
                {"job_control": True}),
        })

    @unittest.skipUnless(modes_wait_behind_writers(),
                         "this kernel's terminals do not make a change of modes wait for a write")
    def test_a_stop_waits_while_the_end_of_the_wait_puts_the_modes_back(self):
        # Output paused, and another program's write waiting: putting the
        # modes back waits behind it, and a stop then waits until they are
        # back. (A Ctrl-Z typed would let the output go on.)
        self.play([output_paused, written_elsewhere(b"elsewhere\r\n"), typing(b"x"), still_running,
                   sending(signal.SIGTSTP), still_running, typing(CTRL_Q), stopped, modes_are_found,
                   ordering("fg")],
                  0, b"\n", job_control=True)

    def test_the_wait_line_shown_again_stops_in_the_background_with_tostop(self):
        # Ctrl-Z, then fg with output paused: the wait line waits to be
        # shown again. Sent to the background meanwhile, the job stops on
        # SIGTTOU, as the terminal asks, in place of writing from there.
        self.play([ctrl_z, output_paused, ordering("fg"), pausing(SETTLE),
                   sending(signal.SIGSTOP), stopped, ordering("bg"), stopped_by(signal.SIGTTOU),
                   ordering("fg"), typing(CTRL_Q), shown(2), typing(b"x")],
                  0, b"\n", job_control=True, tostop=True)

    def test_a_background_wait_that_cannot_read_leaves_the_typed_line_alone(self):
        # With SIGTTIN ignored, a read of the terminal from the background
        # fails instead of stopping the program, and the wait ends there:
        # what the user typed meanwhile is the shell's.
        in_the_background = {"job_control": True, "ignore": (signal.SIGTTIN,)}
        with self.subTest("sent to the background at the wait"):
            self.play([ctrl_z, typing(b"ls\n"), ordering("bg")], 0, b"ls\n", **in_the_background)
        with self.subTest("started in the background"), Terminal(
            background=True, typed_ahead=b"ls\n", **in_the_background
        ) as terminal:
            # The number cannot be read either, and is refused.
            self.assertEqual(terminal.returncode(), 0)
            terminal.read_rest()
            self.assertTrue(terminal.screen.endswith(REFUSAL.encode() + b"\r\n\r\n"))
            self.assert_found_modes(terminal)
            self.assertEqual(terminal.left_in_terminal(), b"ls\n")


class KilledAtTheWait(TerminalTestCase):
    @unittest.skipIf(DASH is None, "needs dash (Debian package dash)")
    def test_an_interactive_dash_still_reads_lines_after_kill_9(self):
        # No handler runs for SIGKILL, and the terminal stays in the wait's
        # modes, without echo. dash puts back no modes of its own, and must
        # still get what is typed, not an end of input that ends it.
        environment = {"PS1": "dash$ ", "ENV": ""}
        with Terminal(command=[DASH, "-i"], environment=environment) as terminal:
            terminal.read_screen(until=b"dash$ ")
            terminal.type(program.command[0].encode() + b"\n")
            terminal.answer_200()
            (dec2bin,) = children(terminal.pid)
            os.kill(dec2bin, signal.SIGKILL)
            terminal.read_screen(until=lambda screen: screen.count(b"dash$ ") == 2,
                                 what="dash's second prompt")
            # dash reads as soon as it has shown its prompt: a line typed
            # later must still come to it.
            self.assertTrue(terminal.still_running(), "dash ended")
            terminal.type(b"echo dash$((6 * 7))\n")
            terminal.read_screen(until=b"dash42")
            terminal.type(b"exit\n")
            self.assertEqual(terminal.process.wait(timeout=program.TIMEOUT), 0)


class NotTheControllingTerminal(TerminalTestCase):
    def test_one_key_ends_the_wait(self):
        # Standard input is a terminal, but not the program's controlling
        # terminal: its session has none (as with `setsid dec2bin <
        # /dev/pts/3`), or another one (`dec2bin < /dev/pts/3` from a shell
        # elsewhere). No job control to heed, and the wait reads standard
        # input itself.
        sessions = {"no controlling terminal": False, "another controlling terminal": "another"}
        keys = {"a letter": [b"x"], "an arrow split after its Esc": [ESC, b"[A"]}
        for (session, controlling), (name, pieces) in itertools.product(sessions.items(),
                                                                        keys.items()):
            with self.subTest(session=session, key=name):
                # A pause between keys is at the mercy of a busy machine.
                for attempt in range(3 if len(pieces) > 1 else 1):
                    with Terminal(controlling=controlling) as terminal:
                        terminal.answer_200()
                        for piece in pieces[:-1]:
                            terminal.type_taken(piece)
                        terminal.type(pieces[-1])
                        outcome = self.end_of_wait(terminal)
                    if outcome == (b"\r\n", b"\n"):
                        break
                self.assertEqual(outcome, (b"\r\n", b"\n"),
                                 "after the wait line, and for the next reader")


class JobControl(TerminalTestCase):
    """The program as a job of a shell in the terminal's session, where
    Ctrl-Z stops it and the shell takes the terminal back."""

    def test_each_ctrl_z_hands_the_terminal_back_and_fg_takes_up_the_wait(self):
        # A second Ctrl-Z and fg are the same as the first.
        with Terminal(job_control=True) as terminal:
            terminal.answer_200()
            for stop in (1, 2):
                self.ctrl_z(terminal)
                self.assert_found_modes(terminal)
                # The wait line again, so that the user sees what is awaited.
                terminal.fg(waits_shown=stop + 1)
            self.assertTrue(terminal.still_running(), "the wait did not go on")
            terminal.type(b"x")
            self.assert_ended_cleanly(terminal)

    def test_an_escape_cut_short_by_ctrl_z_is_no_key(self):
        # Esc is read, and the wait is looking for the rest of a sequence
        # when Ctrl-Z comes: after fg the wait starts afresh.
        for attempt in range(WITHIN_THE_ESCS_TENTH["attempts"]):
            with Terminal(job_control=True) as terminal:
                terminal.answer_200()
                terminal.type_taken(b"\x1b")
                terminal.type(b"\x1a")
                if terminal.next_report() != f"stopped {signal.SIGTSTP}":
                    continue  # the Esc was the key, alone for its tenth of a second
                terminal.fg(waits_shown=2)
                self.assertTrue(terminal.still_running(), "the Esc before the stop ended the wait")
                terminal.type(b"x")
                self.assert_ended_cleanly(terminal)
                return
        self.fail("the Esc ended the wait before Ctrl-Z came, every time")

    def test_a_run_stopped_from_elsewhere_ends_when_killed_in_the_background(self):
        # kill -STOP, then bg, then kill %1: the program had no chance to put
        # the modes back when it stopped, and does so as it ends, though the
        # terminal is the shell's by then.
        with Terminal(job_control=True) as terminal:
            terminal.answer_200()
            os.kill(terminal.pid, signal.SIGSTOP)
            self.assertEqual(terminal.next_report(), f"stopped {signal.SIGSTOP}")
            terminal.order("bg")
            # Reading the terminal in the background stops it again.
            self.assertEqual(terminal.next_report(), f"stopped {signal.SIGTTIN}")
            os.kill(terminal.pid, signal.SIGTERM)
            os.kill(terminal.pid, signal.SIGCONT)
            self.assertEqual(terminal.returncode(), -signal.SIGTERM)
            self.assert_found_modes(terminal)

    def test_a_stopped_run_ended_by_sigterm_keeps_what_the_user_typed(self):
        with Terminal(job_control=True) as terminal:
            terminal.answer_200()
            self.ctrl_z(terminal)
            terminal.type(b"ls\n")  # for the shell, while the program is stopped
            # What a shell's `kill %1` does to a stopped job.
            os.kill(terminal.pid, signal.SIGTERM)
            os.kill(terminal.pid, signal.SIGCONT)
            self.assertEqual(terminal.returncode(), -signal.SIGTERM)
            self.assert_found_modes(terminal)
            self.assertEqual(terminal.left_in_terminal(), b"ls\n")

    def test_in_the_background_the_terminal_stops_it_until_fg(self):
        with Terminal(job_control=True, background=True) as terminal:
            # Started with `dec2bin &`: stopped as soon as it reads.
            terminal.read_screen(until=PROMPT.encode())
            self.assertEqual(terminal.next_report(), f"stopped {signal.SIGTTIN}")
            terminal.order("fg")
            terminal.type(b"200\n")
            terminal.read_screen(until=WAIT)
            # Ctrl-Z, then `bg`: stopped again as it waits for the key.
            self.ctrl_z(terminal)
            terminal.order("bg")
            self.assertEqual(terminal.next_report(), f"stopped {signal.SIGTTIN}")
            self.assert_found_modes(terminal)
            terminal.fg(waits_shown=2)
            terminal.type(b"x")
            self.assert_ended_cleanly(terminal)


if __name__ == "__main__":
    program.main()
