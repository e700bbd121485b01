#!/usr/bin/env python3
"""Runs scripts/check-layers.py on one fixture tree (tests/layers/fixtures/CASE) and compares its
output and exit code with the fixture's expected.txt (first line "exit N", then the output).

Usage: run-fixture.py CHECKER FIXTURE_DIR [checker options...]
"""
import os
import subprocess
import sys


def main():
    checker, fixture, extra = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    args = [sys.executable, checker, "--root", "."] + extra
    if os.path.exists(os.path.join(fixture, "targets.txt")):
        args += ["--targets", "targets.txt"]
    if os.path.exists(os.path.join(fixture, "allow.txt")):
        args += ["--allow", "allow.txt"]
    run = subprocess.run(args, cwd=fixture, capture_output=True, text=True)
    with open(os.path.join(fixture, "expected.txt"), encoding="utf-8") as f:
        expected = f.read().splitlines()
    got = [f"exit {run.returncode}"] + run.stdout.splitlines()
    print("\n".join(got))
    if run.stderr:
        print(run.stderr, file=sys.stderr)
    if got != expected:
        print("--- expected:\n" + "\n".join(expected))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
