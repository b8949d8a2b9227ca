#!/usr/bin/env python3
"""tools/commit-msg, git's commit-msg hook for the project: a table of
messages and what it finds in each, then the hook installed as the project
installs it, in a small repository, where git runs it for a commit and a
merge.

    commit_msg_test.py --hook TOOL [unittest arguments]
"""

import argparse
import importlib.machinery
import importlib.util
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

from harness.program import parse, run_tests

options = None
hook = None

BODY = "\n\nThe reason for it."

# A message, and the words of each problem found in it, in order.
MESSAGES = {
    "a summary and a body": ("Add the orca group" + BODY, []),
    "a summary of 72 characters": ("x" * 72 + BODY, []),
    "a summary of 73": ("x" * 73 + BODY, ["73 characters"]),
    "a summary of 72 letters with accents": ("\u00e9" * 72 + BODY, []),
    "a period at the end of the summary": ("Add the orca group." + BODY, ["period"]),
    "no blank second line": ("Add the orca group\nThe reason for it.", ["not blank"]),
    "no body": ("Add the orca group", ["no body"]),
    "no body but blank lines and comments": (
        "Add the orca group\n\n\n# Please enter the commit message\n#\n", ["no body"]),
    "everything wrong at once": ("x" * 79 + ".\nmore", ["80 characters", "period", "not blank"]),
    "empty": ("\n# nothing but a comment\n", ["empty"]),
    # What git adds while the message is edited is not the message.
    "comments and a verbose commit's diff": (
        "# a comment first\nAdd the orca group\n\nThe reason.\n# a comment\n"
        "# ------------------------ >8 ------------------------\n"
        "diff --git a/x b/x\n" + "a line of the diff, long enough to be no summary at all " * 3,
        []),
    # A merge's or a revert's summary says what they are; a fixup is
    # folded into another commit.
    "a merge of our own words": ("Merge the page's rebuild", []),
    "a revert": ('Revert "Add the orca group"', []),
    "a fixup": ("fixup! Add the orca group", []),
    "git's merge summary alone": ("Merge branch 'maint'", ["merge"]),
    "git's merge summary into another branch alone": (
        "Merge branch 'maint' into main", ["merge"]),
    "git's merge summary of a remote branch alone": (
        "Merge remote-tracking branch 'origin/main'", ["merge"]),
    "git's merge summary with a body": ("Merge branch 'maint' into main" + BODY, []),
}


def load(path):
    loader = importlib.machinery.SourceFileLoader("commit_msg", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


class Messages(unittest.TestCase):
    def test_each_problem_is_found_and_only_those(self):
        for name, (message, expected) in MESSAGES.items():
            with self.subTest(name):
                found = hook.problems(message)
                self.assertEqual(len(found), len(expected), found)
                for problem, words in zip(found, expected):
                    self.assertIn(words, problem)

    def test_another_comment_character(self):
        message = "; a comment\nAdd the orca group\n\n# not a comment here\n"
        self.assertEqual(hook.problems(message, comment=";"), [])
        self.assertEqual(len(hook.problems(message)), 1, "the body is a comment")


class Installed(unittest.TestCase):
    """Installed as HACKING says, with `git config core.hooksPath tools`."""

    def setUp(self):
        self.tree = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        (self.tree / "tools").mkdir()
        shutil.copy(options.hook, self.tree / "tools/commit-msg")
        self.git("init", "--quiet", "--initial-branch=main")
        self.git("config", "commit.gpgsign", "false")
        self.git("config", "core.hooksPath", "tools")

    def git(self, *arguments, check=True):
        identity = {"GIT_AUTHOR_NAME": "a", "GIT_AUTHOR_EMAIL": "a@example.org",
                    "GIT_COMMITTER_NAME": "a", "GIT_COMMITTER_EMAIL": "a@example.org",
                    "GIT_EDITOR": "true"}
        return subprocess.run(["git", *arguments], cwd=self.tree, capture_output=True,
                              text=True, check=check, env=dict(os.environ, **identity))

    def commit(self, name, *messages):
        (self.tree / name).write_text(name)
        self.git("add", name)
        return self.git("commit", "--quiet", *[f"-m{message}" for message in messages],
                        check=False)

    def test_git_refuses_a_commit_or_a_merge_that_the_hook_refuses(self):
        refused = self.commit("a", "Add a.")
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("ends with a period", refused.stderr)
        self.assertEqual(self.commit("a", "Add a", "The reason for it.").returncode, 0)
        self.git("switch", "--quiet", "-c", "side")
        self.assertEqual(self.commit("b", "Add b", "The reason for it.").returncode, 0)
        self.git("switch", "--quiet", "main")
        self.assertEqual(self.commit("c", "Add c", "The reason for it.").returncode, 0)
        # git's own message for the merge, as its editor leaves it.
        refused = self.git("merge", "--no-ff", "side", check=False)
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("says what it brings", refused.stderr)
        self.git("merge", "--abort")
        merged = self.git("merge", "--no-ff", "-m", "Merge branch 'side'", "-m",
                          "It brings b.", "side", check=False)
        self.assertEqual(merged.returncode, 0, merged.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--hook", required=True, help="tools/commit-msg")
    options = parse(parser)
    hook = load(options.hook)
    run_tests()
