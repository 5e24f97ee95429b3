#!/usr/bin/env bash
# Formats every C++ source of the project with the pinned clang-format.
#   scripts/format.sh           rewrite files in place
#   scripts/format.sh --check   list unformatted files and fail, changing nothing
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "format: $formatter missing (scripts/setup.sh installs it)" >&2; exit 2; }

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')

existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done

if [ "${1:-}" = "--check" ]; then
  report=$(mktemp)
  trap 'rm -f "$report"' EXIT
  if ! printf '%s\0' "${existing[@]}" |
    xargs -0 -n 100 "$formatter" --style=file --dry-run -Werror 2>"$report"; then
    echo "not formatted (run scripts/format.sh):" >&2
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    exit 1
  fi
  echo "format: ${#existing[@]} files formatted"
else
  printf '%s\0' "${existing[@]}" | xargs -0 -n 100 "$formatter" --style=file -i
fi
