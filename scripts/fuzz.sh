#!/usr/bin/env bash
# The sanitizer pass: the readers of outside files and their fuzz targets (tests/fuzz) built
# in Debug with clang under AddressSanitizer and UndefinedBehaviorSanitizer, into their own
# build folder and nothing else of the project. Each target writes its seed corpus, replays
# it, then is fuzzed for FUZZ_SECONDS (default 15). Any finding (a sanitizer report, a broken
# promise of a reader, a crash or a hang) fails the pass; the input that found it is kept in
# the build folder's fuzz/findings (put it in tests/fuzz/regressions/TARGET once mended).
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS="${FUZZ_SECONDS:-15}"
BUILD_DIR="$(realpath -m "${SANITIZE_BUILD_DIR:-build-sanitize}")"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

if ! command -v clang++ >/dev/null; then
  echo "sanitizer pass: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
started=$(date +%s)
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DKELVANE_BUILD_BENCH=OFF -DKELVANE_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" --target kelvane_fuzz -- -j "${FUZZ_BUILD_JOBS:-$(nproc)}"
built=$(date +%s)

# Qt and the system libraries are not built with the sanitizers: their leaks at exit are not
# ours, so leak detection is off; everything else stops the target at the first report.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

fuzz_dir="$BUILD_DIR/fuzz"
findings="$fuzz_dir/findings"
rm -rf "$findings" "$fuzz_dir/corpus" "$fuzz_dir/work"
mkdir -p "$findings"
targets=0 replayed=0 executions=0 failed=0
for target in "$fuzz_dir"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  targets=$((targets + 1))
  corpus="$fuzz_dir/corpus/$name" work="$fuzz_dir/work/$name" log="$fuzz_dir/$name.log"
  mkdir -p "$work"
  if ! KELVANE_FUZZ_SEEDS="$corpus" "$target" >"$log" 2>&1; then
    echo "$name: the seed corpus could not be written"; cat "$log"; failed=$((failed + 1)); continue
  fi
  # Inputs that once found a fault (tests/fuzz/regressions) are replayed with the seeds.
  replay=("$corpus")
  [ -d "tests/fuzz/regressions/$name" ] && replay+=("tests/fuzz/regressions/$name")
  seeds=$(find "${replay[@]}" -type f | wc -l)
  if ! "$target" -runs=0 -artifact_prefix="$findings/$name-" "${replay[@]}" >>"$log" 2>&1; then
    echo "$name: replaying its corpus found a fault (input kept in $findings)"; tail -n 60 "$log"
    failed=$((failed + 1)); continue
  fi
  replayed=$((replayed + seeds))
  if ! "$target" -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=3072 \
      -artifact_prefix="$findings/$name-" "$work" "$corpus" >>"$log" 2>&1; then
    echo "$name: fuzzing found a fault (input kept in $findings)"; tail -n 60 "$log"; failed=$((failed + 1)); continue
  fi
  runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -n 1 | grep -o '[0-9]*' || echo 0)
  executions=$((executions + runs))
  echo "$name: $seeds seeds replayed, $runs executions in ${FUZZ_SECONDS}s"
done
finished=$(date +%s)
echo "sanitizer pass: $targets targets, $replayed corpus inputs replayed, $executions executions," \
  "build $((built - started))s, fuzzing $((finished - built))s"
echo "sanitizer: $((targets - failed)) passed, $failed failed"
[ "$targets" -gt 0 ] && [ "$failed" -eq 0 ]
