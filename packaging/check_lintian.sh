#!/usr/bin/env bash
# Makes the .deb of BUILD_DIR in SCRATCH, as `make package` does, checks that it holds the
# manual pages, the completion and the documents, and runs lintian on it: any error or warning,
# or any finding about the hardening, fails.
#   usage: check_lintian.sh CPACK BUILD_DIR SCRATCH COMPLETION_DIR
set -uo pipefail

usage="usage: check_lintian.sh CPACK BUILD_DIR SCRATCH COMPLETION_DIR"
cpack=${1:?$usage}
build=${2:?$usage}
scratch=${3:?$usage}
completion_dir=${4:?$usage}
rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1
then
  cat "$scratch/cpack.log"
  echo "FAIL cpack could not make the package"
  exit 1
fi
deb=$(find "$scratch" -maxdepth 1 -name '*.deb' | head -n 1)
if [ -z "$deb" ]; then
  echo "FAIL cpack made no .deb"
  exit 1
fi
failures=0

dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$scratch/contents"
for path in /usr/bin/rflevel-cli /usr/share/man/man1/rflevel-cli.1.gz \
  /usr/share/doc/rflevel/copyright /usr/share/doc/rflevel/changelog.gz \
  "/usr/$completion_dir/rflevel-cli"; do
  if ! grep -q -x -F "$path" "$scratch/contents"; then
    echo "FAIL the package has no $path"
    failures=$((failures + 1))
  fi
done
if grep -q -x -F /usr/bin/rflevel "$scratch/contents" &&
  ! grep -q -x -F /usr/share/man/man1/rflevel.1.gz "$scratch/contents"; then
  echo "FAIL the package has rflevel but not its manual page"
  failures=$((failures + 1))
fi

# The stack protector, which lintian does not look for: each program calls its failure handler.
mkdir "$scratch/unpacked"
dpkg-deb --extract "$deb" "$scratch/unpacked"
for program in "$scratch"/unpacked/usr/bin/*; do
  symbols=$(readelf --dyn-syms --wide "$program")
  if ! grep -q ' __stack_chk_fail@' <<<"$symbols"; then
    echo "FAIL $(basename "$program") is built without the stack protector"
    failures=$((failures + 1))
  fi
done

echo "lintian --display-info $(basename "$deb"):"
status=0
lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || status=$?
# lintian's own remark about being run as root is no finding about the package.
grep -v -x -F 'running with root privileges is not recommended!' "$scratch/lintian.log" |
  sed 's/running with root privileges is not recommended!$//' >"$scratch/findings" || true
cat "$scratch/findings"
if [ "$status" -ne 0 ] || grep -q -E '^[EW]: ' "$scratch/findings"; then
  echo "FAIL lintian reports errors or warnings (status $status)"
  failures=$((failures + 1))
fi
# hardening-no-fortify-functions is lintian's guess from the imported symbols: a program none of
# whose calls into the C library has a buffer whose size the compiler knows (rflevel-cli reads
# through a pointer it is handed) imports no checked function, and draws the tag although it
# was built with fortify. For that one tag the build's own compile commands are the judge.
if grep -E '^[A-Z]: [^ ]+ hardening-' "$scratch/findings" |
  grep -q -v -E ' hardening-no-fortify-functions '; then
  echo "FAIL lintian finds a hardening flag missing"
  failures=$((failures + 1))
fi
if grep -q -E ' hardening-no-fortify-functions ' "$scratch/findings" &&
  ! grep -q -e '-D_FORTIFY_SOURCE=2' "$build/compile_commands.json"; then
  echo "FAIL the programs are built without fortify"
  failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "ok   lintian finds no error or warning in $(basename "$deb")"
