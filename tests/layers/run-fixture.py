#!/usr/bin/env python3
"""Runs scripts/check-layers.py on one fixture tree (tests/layers/fixtures/CASE) and compares its
output and exit code with the fixture's expected.txt (first line "exit N", then the output).

A fixture with a CMakeLists.txt is a small project: it is configured with Ninja and
cmake/Layers.cmake and built first (in --work, kept between runs so that a second run only
rebuilds what changed), so that the check reads what the compiler read and the link lines CMake
generated, as it does for the real tree. Its planted files must compile: a header that does not
compile breaks the build, not the layers. The files named in the fixture's touch-after-build.txt
are touched after the build, as an edit not built yet.

Usage: run-fixture.py CHECKER FIXTURE_DIR --cmake CMAKE --work FOLDER [--launcher CCACHE]
                      [checker options...]
"""
import os
import shutil
import subprocess
import sys
import time


def option(extra, name, default):
    if name in extra:
        i = extra.index(name)
        value = extra[i + 1]
        del extra[i:i + 2]
        return value
    return default


def main():
    checker, fixture, extra = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3:]
    cmake = option(extra, "--cmake", "cmake")
    work = option(extra, "--work", None)
    work = os.path.abspath(work) if work else None
    launcher = option(extra, "--launcher", "")
    args = [sys.executable, checker, "--root", "."] + extra
    if os.path.exists(os.path.join(fixture, "allow.txt")):
        args += ["--allow", "allow.txt"]
    if os.path.exists(os.path.join(fixture, "CMakeLists.txt")):
        if work is None:
            print("--- a fixture with a CMakeLists.txt needs --work")
            return 1
        layers = os.path.join(os.path.dirname(checker), "..", "cmake", "Layers.cmake")
        # A folder configured from another copy of the fixture is started afresh.
        cache = os.path.join(work, "CMakeCache.txt")
        if os.path.exists(cache) and f"CMAKE_HOME_DIRECTORY:INTERNAL={fixture}\n" not in open(cache).read():
            shutil.rmtree(work)
        for step, command in (("configure", [cmake, "-S", fixture, "-B", work, "-G", "Ninja",
                                             "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
                                             f"-DCMAKE_CXX_COMPILER_LAUNCHER={launcher}",
                                             f"-DKELVANE_LAYERS_CMAKE={os.path.abspath(layers)}"]),
                              ("build", [cmake, "--build", work])):
            run = subprocess.run(command, capture_output=True, text=True)
            if run.returncode != 0:
                print(run.stdout + run.stderr)
                print(f"--- the fixture's project did not {step}")
                return 1
        # A fixture may name files that change after the build (touch-after-build.txt): dated
        # ahead of now, so that a file system's coarse clock cannot date them with the objects.
        touch = os.path.join(fixture, "touch-after-build.txt")
        if os.path.exists(touch):
            later = time.time_ns() + 10 * 10**9
            for line in open(touch, encoding="utf-8"):
                if line.strip() and not line.startswith("#"):
                    os.utime(os.path.join(fixture, line.strip()), ns=(later, later))
        args += ["--build", work]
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
