#!/usr/bin/env bash
# The Windows packages under wine, from outside.
#   usage: package_test.sh zip ZIP
#            the zip holds one folder with the programs, README.txt and LICENSE.txt, and the
#            rflevel-cli.exe unpacked from it converts
#          package_test.sh installer SETUP
#            for the current user and then for every user: the silent installer puts the files,
#            the Start-menu shortcut and the "Apps & features" entry (name, version, publisher,
#            icon) in place, the installed rflevel-cli.exe converts; while the installed
#            rflevel.exe runs, the silent installer and uninstaller end with status 2 and
#            change nothing; once it is closed, the silent uninstaller removes all of it again
# WINEPREFIX names the prefix, whose environment scripts/wine-environment.sh gives; RFLEVEL_WINE
# the loader (default the one named there);
# RFLEVEL_WITH_WINDOW=1 says that the packages hold the window, rflevel.exe, and then
# RFLEVEL_WINDOW_READER names a program that exits 0 once rflevel's window is there
# (tests/win32/field_reader.cpp).
set -uo pipefail
# (No "grep -q" at the end of a pipe: with pipefail, the writer it leaves behind fails it.)
mode=${1:?usage: package_test.sh zip ZIP | installer SETUP}
package=${2:?usage: package_test.sh zip ZIP | installer SETUP}
: "${WINEPREFIX:?WINEPREFIX names the prefix}"
source "$(dirname "$0")/../../scripts/wine-environment.sh"
wine=${RFLEVEL_WINE:-$rflevel_wine_loader}
with_window=${RFLEVEL_WITH_WINDOW:-0}
programs="rflevel-cli.exe"
[ "$with_window" = 1 ] && programs="rflevel.exe rflevel-cli.exe"
version=$(basename "$package" | sed -n 's/^rflevel-\(.*\)-win64.*/\1/p')
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ok() { echo "ok   $1"; }
bad() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
check() { if eval "$2"; then ok "$1"; else bad "$1"; fi; }

expected=$(printf '%s\n' $'77\tdB\u03bcV' $'17\tdBmV' $'-30\tdBm' $'-60\tdBW' \
  $'7079.45784384138\t\u03bcV' $'0.001\tmW')
# Every line of the file ends in CR LF.
crlf() { [ -s "$1" ] && ! grep -q $'[^\r]$' "$1" && ! grep -q '^$' "$1"; }

converts() { [ "$("$wine" "$1" -30 dBm)" = "$expected" ]; }

# Everything an installation consists of: the files, the shortcut and the uninstall entry.
installation() {
  find "$dir" -printf '%p %s %T@\n' | sort
  [ -n "$menu" ] && stat -c '%n %s %Y' "$menu"
  "$wine" reg query "$key" 2>&1 | tr -d '\r'
}

# An uninstaller started as Windows starts it copies itself into the temporary folder, starts
# the copy and ends at once, with status 0: the copy does the work, or refuses it.
uninstaller_copies() { compgen -G "$WINEPREFIX/drive_c/users/*/Temp/~nsu*.tmp/*.exe"; }
uninstaller_copies_ended() {
  local copy
  while IFS= read -r copy; do
    grep -qsF "$(realpath "$copy")" /proc/[0-9]*/maps && return 1
  done < <(uninstaller_copies)
  return 0
}
# Whether a copy was started and has ended: no process has it mapped any more.
wait_for_uninstaller_copy() {
  uninstaller_copies >/dev/null || return 1
  for _ in $(seq 120); do
    uninstaller_copies_ended && return 0
    sleep 0.5
  done
  return 1
}

# A value of the key, as reg.exe lists it ("    NAME    REG_SZ    VALUE").
value() {
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

if [ "$mode" = zip ]; then
  name=$(basename "$package" .zip)
  (cd "$work" && cmake -E tar xf "$package")
  listing=$(cd "$work" && find . -type f | sort | tr '\n' ' ')
  want="./$name/LICENSE.txt ./$name/README.txt ./$name/rflevel-cli.exe "
  [ "$with_window" = 1 ] && want="$want./$name/rflevel.exe "
  check "the zip holds $name/ with the programs, README.txt and LICENSE.txt" '[ "$listing" = "$want" ]'
  check "README.txt and LICENSE.txt have CR LF line ends" \
    'crlf "$work/$name/README.txt" && crlf "$work/$name/LICENSE.txt"'
  check "the unpacked rflevel-cli.exe converts" 'converts "$work/$name/rflevel-cli.exe"'
  [ "$failures" -eq 0 ]
  exit
fi

# installer
for install_mode in CurrentUser AllUsers; do
  if [ "$install_mode" = CurrentUser ]; then root=HKCU; else root=HKLM; fi
  key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\rflevel"
  echo "---- /$install_mode"
  "$wine" "$package" /S "/$install_mode"
  check "the silent installer ends with status 0" '[ $? -eq 0 ]'
  location=$(value "$key" InstallLocation)
  dir=$("$wine" winepath -u "$location" 2>/dev/null | tr -d '\r')
  dir=${dir%/}
  check "the uninstall entry names the folder it installed to ($location)" '[ -n "$location" ] && [ -d "$dir" ]'
  for f in $programs README.txt LICENSE.txt uninstall.exe; do
    check "$f is installed" '[ -f "$dir/$f" ]'
  done
  check "the entry's name, version and publisher" \
    '[ "$(value "$key" DisplayName)" = rflevel ] && [ "$(value "$key" DisplayVersion)" = "$version" ] &&
     [ "$(value "$key" Publisher)" = "The rflevel developers" ]'
  icon=$(value "$key" DisplayIcon)
  icon_file=$("$wine" winepath -u "${icon%,0}" 2>/dev/null | tr -d '\r')
  check "the entry's icon is an installed program ($icon)" '[ -f "$icon_file" ]'
  check "the entry says how to uninstall, quietly too" \
    '[ -n "$(value "$key" UninstallString)" ] && value "$key" QuietUninstallString | grep " /S " >/dev/null'
  if [ "$install_mode" = CurrentUser ]; then
    menu=$(find "$WINEPREFIX/drive_c/users" -path '*/Start Menu/Programs/rflevel.lnk' | head -1)
  else
    menu=$(find "$WINEPREFIX/drive_c/ProgramData" -path '*/Start Menu/Programs/rflevel.lnk' | head -1)
  fi
  check "the Start-menu shortcut exists (${menu#"$WINEPREFIX/"})" '[ -n "$menu" ] && [ -f "$menu" ]'
  # The window when there is one, else the description of the command-line tool.
  target=README.txt
  [ "$with_window" = 1 ] && target=rflevel.exe
  check "the shortcut leads to the installed $target" \
    '[ -n "$menu" ] && { strings "$menu"; strings -e l "$menu"; } | grep -iF "\\rflevel\\$target" >/dev/null'
  check "the installed rflevel-cli.exe converts" 'converts "$dir/rflevel-cli.exe"'
  # Wine's menu builder would have made a desktop entry, icons and a menu of the shortcut there.
  xdg_data=${XDG_DATA_HOME:-$HOME/.local/share}
  xdg_config=${XDG_CONFIG_HOME:-$HOME/.config}
  check "the shortcut left no desktop entry, icon or menu in $xdg_data or $xdg_config" \
    '[ -z "$(find "$xdg_data" "$xdg_config" -iname "*rflevel*" -print -quit 2>/dev/null)" ]'

  if [ "$with_window" = 1 ]; then
    reader=${RFLEVEL_WINDOW_READER:?RFLEVEL_WINDOW_READER names the window reader}
    "$wine" "$dir/rflevel.exe" &
    app_pid=$!
    for _ in $(seq 60); do
      "$wine" "$reader" >/dev/null 2>&1 && break
      sleep 0.5
    done
    check "the installed rflevel.exe runs and shows its window" '"$wine" "$reader" >/dev/null 2>&1'
    before=$(installation)
    "$wine" "$package" /S "/$install_mode"
    status=$?
    check "while rflevel.exe runs, the silent installer ends with status 2 ($status)" '[ $status -eq 2 ]'
    check "while rflevel.exe runs, the silent installer changes nothing" '[ "$(installation)" = "$before" ]'
    # As a caller that waits for the uninstaller runs it, to have its status. _?= takes the
    # rest of the command line as it stands, and wine quotes an argument with a blank: so the
    # folder's short name, which has none.
    cp "$dir/uninstall.exe" "$work/uninstall.exe"
    short=$("$wine" winepath -s "$location" 2>/dev/null | tr -d '\r')
    "$wine" "$work/uninstall.exe" /S "/$install_mode" "_?=$short"
    status=$?
    check "while rflevel.exe runs, the silent uninstaller ends with status 2 ($status)" '[ $status -eq 2 ]'
    check "while rflevel.exe runs, the silent uninstaller removes nothing" '[ "$(installation)" = "$before" ]'
    # As "Apps & features" runs it.
    rm -rf "$WINEPREFIX"/drive_c/users/*/Temp/~nsu*.tmp
    "$wine" "$dir/uninstall.exe" /S "/$install_mode"
    check "the uninstaller started from its folder runs its copy, which ends" wait_for_uninstaller_copy
    check "while rflevel.exe runs, the uninstaller started from its folder removes nothing" \
      '[ "$(installation)" = "$before" ]'
    check "rflevel.exe still runs" 'kill -0 $app_pid 2>/dev/null'
    # What a user does when asked to close it: its window is closed.
    "$wine" taskkill /IM rflevel.exe >/dev/null 2>&1
    for _ in $(seq 60); do
      kill -0 $app_pid 2>/dev/null || break
      sleep 0.5
    done
    kill $app_pid 2>/dev/null
    wait $app_pid
    status=$?
    check "closed, rflevel.exe ends with status 0 ($status)" '[ $status -eq 0 ]'
  fi

  # The uninstaller copies itself away and runs from there: wait for the folder to go.
  "$wine" "$dir/uninstall.exe" /S "/$install_mode"
  for _ in $(seq 120); do [ -e "$dir" ] || break; sleep 0.5; done
  check "the uninstaller removes the folder" '[ ! -e "$dir" ]'
  check "the uninstaller removes the shortcut" '[ -z "$menu" ] || [ ! -e "$menu" ]'
  check "the uninstaller removes the entry" '! "$wine" reg query "$key" >/dev/null 2>&1'
done
[ "$failures" -eq 0 ]
