#!/usr/bin/env bash
# Checks that every C++ source of the project is formatted as .clang-format says, with
# clang-format 14 (Debian's clang-format-14). Another major version formats some constructs
# differently, so it would report files that are clean or pass files that are not: the check
# then fails and says so, rather than judge by another version's rules. Lists each file that
# is not clean and the command that formats it.
#   usage: scripts/format-check.sh          (CLANG_FORMAT=path overrides the program)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
cd "$source_dir"
pinned=14
clang_format=${CLANG_FORMAT:-clang-format-$pinned}

if ! command -v "$clang_format" >/dev/null; then
  echo "format check: $clang_format not found (scripts/install-deps.sh installs clang-format-$pinned)"
  exit 1
fi
version=$("$clang_format" --version)
major=$(sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p' <<<"$version")
if [ "$major" != "$pinned" ]; then
  echo "format check: needs clang-format $pinned, $clang_format is: $version"
  exit 1
fi

# The project's own sources: those git knows of, or, outside a git checkout, those on disk
# (build trees left out).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests fuzz bench \( -name '*.cpp' -o -name '*.h' \) | sort)
fi

existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
status=0
report=$("$clang_format" --dry-run --Werror "${existing[@]}" 2>&1) || status=$?
mapfile -t unclean < <(sed -n 's/^\([^ :]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
                         <<<"$report" | uniq)
if [ ${#unclean[@]} -eq 0 ] && { [ "$status" -ne 0 ] || [ -n "$report" ]; }; then
  echo "format check: $clang_format failed:"
  echo "$report"
  exit 1
fi
if [ ${#unclean[@]} -ne 0 ]; then
  echo "format check: ${#unclean[@]} of ${#existing[@]} files are not formatted as .clang-format says:"
  for f in "${unclean[@]}"; do
    echo "  $f"
    grep -m 3 "^$f:" <<<"$report" | sed 's/^/    /' || true
  done
  echo "format them with: $clang_format -i ${unclean[*]}"
  exit 1
fi
echo "format check: ${#existing[@]} files formatted as .clang-format says ($clang_format $major)"
