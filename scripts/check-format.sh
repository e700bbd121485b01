#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it (see .clang-format).
# Checks the files changed since this branch left main, committed, uncommitted or new; on main itself,
# or where there is no main, every file (about two seconds).
set -euo pipefail
cd "$(dirname "$0")/.."
files=()
base=$(git merge-base HEAD main 2>/dev/null || true)
if [[ -n "$base" && "$(git rev-parse HEAD)" != "$(git rev-parse main)" ]] || ! git diff --quiet HEAD ||
   [[ -n "$(git ls-files --others --exclude-standard -- '*.h' '*.cpp')" ]]; then
  mapfile -t files < <({ [[ -n "$base" ]] && git diff --name-only --diff-filter=ACMR "$base" -- '*.h' '*.cpp'
                         git diff --name-only --diff-filter=ACMR HEAD -- '*.h' '*.cpp'
                         git ls-files --others --exclude-standard -- '*.h' '*.cpp'; } | sort -u)
else
  mapfile -t files < <(git ls-files '*.h' '*.cpp')
fi
[[ ${#files[@]} -eq 0 ]] && { echo "format: no C++ file changed"; exit 0; }
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "format: run 'clang-format -i' on the files above (the settings are in .clang-format)" >&2
  exit 1
fi
echo "format: ${#files[@]} files checked"
