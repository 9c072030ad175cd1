#!/usr/bin/env bash
# Fails when a C++ source of the repository is not formatted as .clang-format says. The
# files and folders listed in scripts/format_exclusions.txt are skipped: they are
# formatted by hand and are being changed on other branches.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing (scripts/deps.sh test installs it)" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t sources < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
fi
declare -A excluded=()
while read -r line; do
  line=${line%%#*}
  line=${line//[[:space:]]/}
  [ -n "$line" ] && excluded[$line]=1
done < scripts/format_exclusions.txt

is_excluded() {
  local path=$1 entry
  [ -n "${excluded[$path]:-}" ] && return 0
  for entry in "${!excluded[@]}"; do
    [[ $entry == */ && $path == "$entry"* ]] && return 0
  done
  return 1
}
checked=()
for f in "${sources[@]}"; do
  [ -f "$f" ] && ! is_excluded "$f" && checked+=("$f")
done
if ! printf '%s\0' "${checked[@]}" | xargs -0 -n 50 clang-format --style=file --dry-run --Werror; then
  echo "Not formatted: run clang-format -i on the files named above." >&2
  exit 1
fi
echo "${#checked[@]} files formatted as .clang-format says (${#sources[@]} sources)."
