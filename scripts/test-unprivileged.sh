#!/usr/bin/env bash
# The tests about files and folders a user may not write (read-only databases, settings
# folders without write permission). Root writes everywhere, so as root (CI) they would only
# skip: here they run as the unprivileged user "nobody", from a copy of their programs that
# this user may read. Run after scripts/test.sh has built them.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"

# program  gtest filter
TESTS=(
  "schema_tests Database.ReadOnlyFileOpensReadOnlyAndStaysUnchanged"
  "settings_tests IniFileOnDisk.UnwritableFolderReportsFailureAndChangesNothing"
  "schema_tests Database.AFileInAReadOnlyFolderIsReadAndNeverWritten"
  "jobs_startwindow_tests StartWindowBehaviourTest.AJobDatabaseInAReadOnlyFolderIsListedAndSaidOnce"
)

runner=()
if [ "$(id -u)" -eq 0 ]; then
  runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

stage=$(mktemp -d /tmp/kelvane-unprivileged-XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/bin" "$stage/lib" "$stage/home"
cp -a "$BUILD_DIR"/lib/*.so* "$stage/lib/" 2>/dev/null || true
chmod -R a+rX "$stage"
chmod a+rwx "$stage/home"

passed=0 failed=0
for entry in "${TESTS[@]}"; do
  read -r program filter <<<"$entry"
  cp "$BUILD_DIR/tests/$program" "$stage/bin/$program"
  chmod a+rx "$stage/bin/$program"
  log="$stage/$program.log"
  set +e
  HOME="$stage/home" XDG_RUNTIME_DIR="$stage/home" LD_LIBRARY_PATH="$stage/lib" QT_QPA_PLATFORM=offscreen \
    "${runner[@]}" "$stage/bin/$program" --gtest_filter="$filter" >"$log" 2>&1
  status=$?
  set -e
  ran=$(grep -o '^\[==========\] [0-9]* tests\? from .* ran' "$log" | grep -o '[0-9]*' | head -n 1 || true)
  ok=$(grep -o '^\[  PASSED  \] [0-9]*' "$log" | grep -o '[0-9]*' || true)
  skipped=$(grep -c '^\[  SKIPPED \] [A-Za-z]' "$log" || true)
  if [ "$status" -eq 0 ] && [ "${ran:-0}" -ge 1 ] && [ "${ok:-0}" = "${ran:-0}" ] && [ "$skipped" -eq 0 ]; then
    passed=$((passed + ok))
    echo "unprivileged $filter: ran as $(${runner[@]+"${runner[@]}"} id -un)"
  else
    failed=$((failed + 1))
    echo "unprivileged $filter: did not pass (or was skipped or not found)"
    tail -n 40 "$log"
  fi
done
echo "unprivileged: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
