#!/usr/bin/env bash
# Formats every C++ source of the project with the pinned clang-format.
#   scripts/format.sh           rewrite files in place
#   scripts/format.sh --check   list unformatted files and fail, changing nothing
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "format: $formatter missing (scripts/setup.sh installs it)" >&2; exit 2; }

mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')

if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    "$formatter" --style=file "$f" | cmp -s - "$f" || bad+=("$f")
  done
  if ((${#bad[@]})); then
    printf 'not formatted (run scripts/format.sh):\n' >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files formatted"
else
  existing=()
  for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
  printf '%s\0' "${existing[@]}" | xargs -0 -n 50 "$formatter" --style=file -i
fi
