#!/usr/bin/env bash
# The sizes of what the Windows build ships: the two programs as packed (stripped), the zip and
# the installer.
#   usage: windows-sizes.sh BUILD_WINDOWS_DIR
set -euo pipefail
dir=${1:?usage: windows-sizes.sh BUILD_WINDOWS_DIR}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name=rflevel-$version-win64
stage=$dir/packaging/windows/stage/$name

echo "Windows x64 build ($name), sizes in bytes:"
for f in "$stage/rflevel.exe" "$stage/rflevel-cli.exe" "$dir/$name.zip" "$dir/$name-setup.exe"; do
  if [ -e "$f" ]; then
    awk -v name="$(basename "$f")" -v size="$(stat -c %s "$f")" \
      'BEGIN { printf "  %-32s %9d  (%.2f MiB)\n", name, size, size / 1048576 }'
  else
    printf '  %-32s %9s\n' "$(basename "$f")" "not built"
  fi
done
