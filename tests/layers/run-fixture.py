#!/usr/bin/env python3
"""Runs scripts/check-layers.py on one fixture tree (tests/layers/fixtures/CASE) and compares its
output and exit code with the fixture's expected.txt (first line "exit N", then the output).

A fixture with a CMakeLists.txt is a small project: it is configured first (into a folder of
its own that is removed afterwards) with cmake/Layers.cmake, so that the check reads the link
lines CMake generated, as it does for the real tree.

Usage: run-fixture.py CHECKER FIXTURE_DIR --cmake CMAKE [checker options...]
"""
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    checker, fixture, extra = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    cmake = "cmake"
    if "--cmake" in extra:
        i = extra.index("--cmake")
        cmake = extra[i + 1]
        del extra[i:i + 2]
    args = [sys.executable, checker, "--root", "."] + extra
    if os.path.exists(os.path.join(fixture, "allow.txt")):
        args += ["--allow", "allow.txt"]
    build = None
    try:
        if os.path.exists(os.path.join(fixture, "CMakeLists.txt")):
            build = tempfile.mkdtemp(prefix="layers-fixture-")
            layers = os.path.join(os.path.dirname(checker), "..", "cmake", "Layers.cmake")
            configure = subprocess.run([cmake, "-S", fixture, "-B", build, "-G", "Ninja",
                                        f"-DKELVANE_LAYERS_CMAKE={os.path.abspath(layers)}"],
                                       capture_output=True, text=True)
            if configure.returncode != 0:
                print(configure.stdout + configure.stderr)
                print("--- the fixture's project did not configure")
                return 1
            args += ["--build", build]
        run = subprocess.run(args, cwd=fixture, capture_output=True, text=True)
    finally:
        if build:
            shutil.rmtree(build, ignore_errors=True)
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
