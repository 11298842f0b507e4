#!/usr/bin/env python3
"""Every command the README shows, run as a newcomer would: in a fresh clone of the repository,
after ./scripts/play. Each command of a code block and each command written in the text is run
as written, or, where it is a synopsis (placeholders, optional parts, a server or a long run),
with the smallest arguments that run it for real; any exit status the README does not promise
fails. A command the README shows that this file does not know fails too, so a new README line
gets its run here.

usage: readme_test.py SOURCE_DIR WORK_DIR
  HUESTACK_README_ALL=1 also runs the scripts that build another whole configuration (the
  browser build, the benchmarks, the window comparison), which take longer than a CI step.
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import urllib.request
from pathlib import Path

# Commands that start with these run something of ours; only these are taken from the text.
COMMAND = re.compile(r"^(\./scripts/[\w-]+|build/bin/[\w-]+|huestack|huestack-levels|cmake|cpack|ctest)(\s|$)")
# Not run: the whole test run itself (this test is one of its steps) and what runs it again in a
# new Debian root; the release configure line with its "..." values.
NOT_RUN = [re.compile(p) for p in (r"^\./scripts/test(\s|$)", r"^\./scripts/fresh-check(\s|$)", r"=\.\.\.")]
ALL = os.environ.get("HUESTACK_README_ALL") == "1"


def readme_commands(text):
    """The commands of the README: each line of a shell code block, and each code span of the text
    whose first word runs something of ours."""
    commands, in_block, shell = [], False, False
    prose, pending = [], ""
    for line in text.splitlines():
        if line.startswith("```"):
            if in_block:
                in_block = False
            else:
                in_block, shell = True, line.strip() in ("```sh", "```bash", "```shell")
            continue
        if in_block:
            if shell:
                command = pending + line.split(" #", 1)[0].strip()
                if command.endswith("\\"):  # continued on the next line
                    pending = command[:-1].strip() + " "
                    continue
                pending = ""
                if command and not command.startswith("#"):
                    commands.append(command)
            continue
        prose.append(line)
    # Code spans may run over a line break.
    for span in re.findall(r"`([^`]+)`", "\n".join(prose)):
        span = " ".join(span.split())
        # A program's name alone is a name in a sentence, not a command line.
        if COMMAND.match(span) and (" " in span or span.startswith(("./", "build/"))):
            commands.append(span)
    return list(dict.fromkeys(commands))


class Runner:
    def __init__(self, clone, scratch):
        self.clone, self.scratch = clone, scratch
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        # Whatever a command writes for a player lands in the scratch folder.
        self.env["XDG_DATA_HOME"] = str(scratch / "xdg-data")
        self.failures = []

    def data_dir(self, name):
        path = self.scratch / ("data-" + name)
        shutil.rmtree(path, ignore_errors=True)
        return str(path)

    def run(self, shown, command, codes=(0,), stdin="", timeout=900, check=None, env=None):
        began = time.time()
        try:
            done = subprocess.run(["bash", "-c", command], cwd=self.clone, input=stdin, capture_output=True,
                                  text=True, timeout=timeout, env={**self.env, **(env or {})})
            code, out, err = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired as e:
            code, out, err = "timeout", e.stdout or "", e.stderr or ""
            out = out.decode() if isinstance(out, bytes) else out
            err = err.decode() if isinstance(err, bytes) else err
        why = None
        if code not in codes:
            why = f"exit {code}, the README promises {' or '.join(map(str, codes))}"
        elif check:
            why = check(out, err)
        seconds = time.time() - began
        print(f"{'ok  ' if why is None else 'FAIL'} {seconds:6.1f} s  {shown}" +
              (f"\n       ran: {command}" if command != shown else ""), flush=True)
        if why:
            print(f"       {why}\n       stdout: {out[-1500:]}\n       stderr: {err[-1500:]}", flush=True)
            self.failures.append(shown)
        return out

    def serve(self, shown, command, timeout):
        """A server: started, asked for its page once, then stopped."""
        began = time.time()
        process = subprocess.Popen(["bash", "-c", command], cwd=self.clone, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, env=self.env, start_new_session=True)
        why, lines = "no address printed", []
        try:
            deadline = began + timeout
            while time.time() < deadline:
                line = process.stdout.readline()
                if not line:
                    why = f"ended with exit {process.wait()}"
                    break
                lines.append(line)
                address = re.search(r"http://127\.0\.0\.1:\d+/?", line)
                if address:
                    with urllib.request.urlopen(address.group(0), timeout=30) as page:
                        why = None if page.status == 200 else f"the page answered {page.status}"
                    break
        finally:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait()
        print(f"{'ok  ' if why is None else 'FAIL'} {time.time() - began:6.1f} s  {shown}\n       ran: {command}",
              flush=True)
        if why:
            print(f"       {why}\n       output: {''.join(lines)[-1500:]}", flush=True)
            self.failures.append(shown)


def fresh_clone(source, clone):
    shutil.rmtree(clone, ignore_errors=True)
    subprocess.run(["git", "clone", "--quiet", str(source), str(clone)], check=True)
    # What is not committed yet goes along, so the test sees the tree it is run from.
    diff = subprocess.run(["git", "-C", str(source), "diff", "HEAD", "--binary"], check=True,
                          capture_output=True).stdout
    if diff:
        subprocess.run(["git", "-C", str(clone), "apply"], input=diff, check=True)
    others = subprocess.run(["git", "-C", str(source), "ls-files", "--others", "--exclude-standard", "-z"],
                            check=True, capture_output=True).stdout.split(b"\0")
    for name in filter(None, others):
        target = clone / os.fsdecode(name)
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source / os.fsdecode(name), target)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-4], file=sys.stderr)
        return 2
    source, work = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    clone, scratch = work / "clone", work / "scratch"
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    fresh_clone(source, clone)
    r = Runner(clone, scratch)

    def board_and_help(out, err):
        if not re.search(r"^Key: ", out, re.M) or "./scripts/web" not in out or "--headless" not in out:
            return "no text board with its key and how to play"
        return None

    def one_json_line(out, err):
        lines = out.splitlines()
        try:
            return None if len(lines) == 1 and isinstance(json.loads(lines[0]), dict) else "not one line of JSON"
        except ValueError:
            return "not JSON"

    def usage(out, err):
        return None if out.startswith("usage:") else "no usage on standard output"

    quit_line = '{"cmd":"quit"}\n'
    home = scratch / "home"
    home.mkdir()
    csv = scratch / "difficulty.csv"
    csv.write_text("x,y\n3,1\n4,11\n")
    asset = scratch / "difficulty_v1.json"
    shutil.copy(clone / "assets" / "config" / "difficulty_v1.json", asset)
    level = scratch / "level.txt"
    level.write_text("0,0,0,1,1,1,1,0\n")

    # The window comparison's reference loop lives in shared/ beside the repository (or its folder).
    measure = next((p for p in (source.parent / "shared" / "measure", source.parent.parent / "shared" / "measure")
                    if p.is_dir()), source.parent / "shared" / "measure")
    # The README's command, as it shows it -> how it runs here: (command, exit codes, stdin, check[,
    # environment]).
    # A command shown exactly as it runs has None for its command.
    known = {
        "./scripts/play": (None, (0,), "", board_and_help),
        "build/bin/huestack --headless": (f"build/bin/huestack --headless --data-dir {r.data_dir('headless')}", (0,),
                                          quit_line, None),
        "build/bin/huestack --headless --frames N": (
            f"build/bin/huestack --headless --frames 2 --data-dir {r.data_dir('frames')}", (0,), "", one_json_line),
        "build/bin/huestack --help": (None, (0,), "", usage),
        "build/bin/huestack solve [--fewest] [--no-rule] [--bonus]": (
            f"build/bin/huestack solve --fewest < {level}", (0,), "", one_json_line),
        "build/bin/huestack-levels generate SEED COLOURS [--no-rule] [--count K]": (
            "build/bin/huestack-levels generate 1 3 --no-rule --count 2", (0,), "", None),
        "build/bin/huestack-levels generate 1 12 --count 5 | head -1 | build/bin/huestack solve --fewest": (
            None, (0,), "", one_json_line),
        "build/bin/huestack balance --levels 1..300 [--deals K] [--tables all] --out DIR": (
            f"build/bin/huestack balance --levels 1..2 --deals 1 --tables v0 --jobs 1 --out {scratch / 'balance'}",
            (0,), "", None),
        "build/bin/huestack import --asset FILE (--csv CSV | --sheet URL) [--type T] [--dry-run]": (
            f"build/bin/huestack import --asset {asset} --csv {csv} --dry-run", (0,), "", None),
        "./scripts/fuzz [SECONDS] [NAME...]": ("./scripts/fuzz 1 level_text", (0,), "", None),
        "./scripts/check-includes": (None, (0,), "", None),
        # With HOME in the scratch folder, ~/.local is there too.
        "cmake --build build/release && cmake --install build/release --prefix ~/.local": (
            None, (0,), "", lambda out, err: None if (home / ".local" / "bin" / "huestack").exists()
            else "no ~/.local/bin/huestack", {"HOME": str(home)}),
        "(cd build/release && cpack -G DEB)": (None, (0,), "", None),
        "./scripts/package-check [BUILD_DIR]": ("./scripts/package-check build/release", (0,), "", None),
        "./scripts/web [PORT]": ("serve", "./scripts/web 0", 2400),
        "./scripts/bench": ("all", "./scripts/bench --benchmark_min_time=0.001 --benchmark_repetitions=1", (0,)),
        "./scripts/bench-window": ("all", f"HUESTACK_MEASURE={measure} ./scripts/bench-window 1", (0,)),
    }

    commands = readme_commands((clone / "README.md").read_text())
    print(f"readme: {len(commands)} commands in README.md", flush=True)
    runs = []
    for shown in commands:
        if any(p.search(shown) for p in NOT_RUN):
            print(f"skip          {shown}  (not run here)", flush=True)
            continue
        if re.match(r"^(huestack|huestack-levels)(\s|$)", shown) or " | huestack" in shown:
            print(f"FAIL          {shown}\n       the README names a program play does not put on the PATH: "
                  "write it as build/bin/...", flush=True)
            r.failures.append(shown)
            continue
        if shown not in known:
            print(f"FAIL          {shown}\n       a command this test does not know: add how it runs to readme_test.py",
                  flush=True)
            r.failures.append(shown)
            continue
        runs.append(shown)
    # play first: everything after it relies on what it built.
    runs.sort(key=lambda c: c != "./scripts/play")
    for shown in runs:
        how = known[shown]
        if how[0] == "serve":
            if ALL:
                r.serve(shown, how[1], how[2])
            else:
                print(f"skip          {shown}  (HUESTACK_README_ALL=1 runs it)", flush=True)
        elif how[0] == "all":
            if ALL:
                r.run(shown, how[1], how[2])
            else:
                print(f"skip          {shown}  (HUESTACK_README_ALL=1 runs it)", flush=True)
        else:
            command, codes, stdin, check = how[:4]
            r.run(shown, command or shown, codes, stdin, check=check, env=how[4] if len(how) > 4 else None)
            if shown == "./scripts/play" and r.failures:
                break  # nothing else can run without what play builds
    print(f"readme: {len(r.failures)} failed" + (": " + "; ".join(r.failures) if r.failures else ""), flush=True)
    return 1 if r.failures else 0


if __name__ == "__main__":
    sys.exit(main())
