#!/usr/bin/env python3
"""The command lines' own answers, on the real programs and scripts: --help prints the usage on
standard output with exit status 0, arguments a command cannot use are refused with exit status
2 and a message naming them, and a missing tool is named.

usage: commands_test.py SOURCE_DIR HUESTACK HUESTACK_LEVELS
"""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE, HUESTACK, LEVELS = (Path(a) for a in sys.argv[1:4]) if len(sys.argv) == 4 else (None, None, None)


def run(args, env=None, cwd=None):
    done = subprocess.run([str(a) for a in args], capture_output=True, text=True, timeout=300, stdin=subprocess.DEVNULL,
                          cwd=cwd or SOURCE, env={**os.environ, **(env or {})})
    return done.returncode, done.stdout, done.stderr


class Help(unittest.TestCase):
    def test_every_command_answers_help_with_its_usage_on_standard_output(self):
        cases = [
            ([HUESTACK, "--help"], "usage: huestack"),
            ([HUESTACK, "solve", "--help"], "usage: huestack solve"),
            ([HUESTACK, "balance", "--help"], "usage: huestack balance"),
            ([HUESTACK, "import", "--help"], "usage: huestack import"),
            ([LEVELS, "--help"], "usage: huestack-levels generate"),
            ([SOURCE / "scripts" / "fuzz", "--help"], "usage: scripts/fuzz"),
            ([SOURCE / "scripts" / "test", "--help"], "usage: scripts/test"),
            ([SOURCE / "scripts" / "fresh-check", "--help"], "What a newcomer"),
        ]
        for args, usage in cases:
            with self.subTest(" ".join(str(a) for a in args[1:]) or str(args[0])):
                code, out, err = run(args)
                self.assertEqual(code, 0, err)
                self.assertTrue(out.startswith(usage), out)
                self.assertEqual(err, "")

    def test_the_game_s_usage_lists_every_command(self):
        _, out, _ = run([HUESTACK, "--help"])
        for command in ("huestack solve", "huestack balance", "huestack import", "huestack [--headless]"):
            self.assertIn(command, out)


class Refusals(unittest.TestCase):
    def test_arguments_a_command_cannot_use_exit_2_and_are_named(self):
        cases = [
            ([LEVELS, "generate", "1", "99"], "COLOURS must be from 1 to 12"),
            ([HUESTACK, "solve", "--fast"], "unknown option \"--fast\""),
            ([SOURCE / "scripts" / "fuzz", "5", "nosuch"], "no program \"nosuch\"; there are: "),
            ([SOURCE / "scripts" / "bootstrap", "nosuch"], "no set \"nosuch\""),
            ([SOURCE / "scripts" / "test", "--fast"], "unknown argument \"--fast\""),
        ]
        for args, says in cases:
            with self.subTest(" ".join(str(a) for a in args)):
                code, out, err = run(args)
                self.assertEqual(code, 2, out + err)
                self.assertIn(says, err)
                self.assertEqual(out, "")

    def test_fuzz_lists_the_programs_there_are(self):
        _, _, err = run([SOURCE / "scripts" / "fuzz", "5", "nosuch"])
        for source in (SOURCE / "fuzz").glob("*.cpp"):
            self.assertIn(source.stem, err)


def run_without(program, args):
    """Runs args with a PATH that has every program of this machine but those named program*."""
    with tempfile.TemporaryDirectory() as bin_dir:
        for folder in os.environ.get("PATH", "").split(os.pathsep):
            if not os.path.isdir(folder):
                continue
            for name in os.listdir(folder):
                link = os.path.join(bin_dir, name)
                if name.startswith(program) or os.path.lexists(link):
                    continue
                os.symlink(os.path.join(folder, name), link)
        return run(args, env={"PATH": bin_dir})


class MissingTools(unittest.TestCase):
    def test_lint_names_a_missing_clang_tidy(self):
        code, out, err = run_without("clang-tidy", [SOURCE / "scripts" / "lint"])
        self.assertEqual(code, 1, out + err)
        self.assertIn("lint: clang-tidy is not installed", err)

    def test_a_failing_step_of_test_is_named_after_the_steps_that_passed(self):
        # Without cmake the configure step fails, after the install check and the include check.
        code, out, err = run_without("cmake", [SOURCE / "scripts" / "test", "--quick"])
        self.assertNotEqual(code, 0, out + err)
        self.assertRegex(out, r"== test: check-includes passed in \d+ s")
        self.assertIn("== test: configure FAILED", err)
        self.assertRegex(out.splitlines()[-1], r"^test: \d+ s; passed: bootstrap check-includes; FAILED: configure$")


if __name__ == "__main__":
    if SOURCE is None:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        sys.exit(2)
    unittest.main(argv=sys.argv[:1], verbosity=2)
