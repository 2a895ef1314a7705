# Compares two outputs of `rflevel-cli --keys` for the same commands, command by command. Each
# command writes its "! " lines and then one row of the six fields; a command's output is those
# lines together. Prints three numbers: the commands whose outputs differ, the commands in all,
# and the differing ones that the known differences do not explain. Each of those is listed
# on standard error (up to 10).
#
# KNOWN (-v known=FILE, optional) lists field texts known to differ, one pair a line: the text
# of the first output, a TAB, the text of the second, both with "." as the separator (which
# stands for whatever byte the outputs have there, the same in both); "#" starts a comment. A
# command's outputs that differ only in such fields, with the same "! " lines, are explained.
#   usage: awk [-v known=FILE] -f differing-rows.awk OUTPUT_A OUTPUT_B

# Reads the next command's output of `file`: its "! " lines into messages[side, 1..], their
# number into said[side], its row into row[side]. False at the end of the file.
function next_command(file, side,    line, status) {
  said[side] = 0
  while ((status = (getline line < file)) > 0) {
    if (substr(line, 1, 2) != "! ") {
      row[side] = line
      return 1
    }
    messages[side, ++said[side]] = line
  }
  row[side] = ""
  return said[side] > 0
}

# Whether `text` is the known text `k` but for its separator: the same bytes, except that where
# `k` has ".", `text` may have any byte, the one in `sep` (set on the first call, then checked).
function like(text, k,    i, c) {
  if (length(text) != length(k)) return 0
  for (i = 1; i <= length(k); i++) {
    c = substr(text, i, 1)
    if (substr(k, i, 1) == ".") {
      if (sep == "") sep = c
      else if (c != sep) return 0
    } else if (c != substr(k, i, 1)) {
      return 0
    }
  }
  return 1
}

# Whether the field texts a and b are a known pair, with the same separator in both.
function known_texts(a, b,    j) {
  for (j = 1; j <= pairs; j++) {
    sep = ""
    if (like(a, first[j]) && like(b, second[j])) return 1
  }
  return 0
}

function explained_difference(    i, a, b, fa, fb, f) {
  if (said[1] != said[2]) return 0
  for (i = 1; i <= said[1]; i++) if (messages[1, i] != messages[2, i]) return 0
  a = split(row[1], fa, "\t")
  b = split(row[2], fb, "\t")
  if (a != b) return 0
  for (f = 1; f <= a; f++) {
    if (fa[f] != fb[f] && !known_texts(fa[f], fb[f])) return 0
  }
  return 1
}

function same(    i) {
  if (said[1] != said[2] || row[1] != row[2]) return 0
  for (i = 1; i <= said[1]; i++) if (messages[1, i] != messages[2, i]) return 0
  return 1
}

BEGIN {
  if (known != "") {
    while ((getline line < known) > 0) {
      if (line ~ /^#/ || line == "") continue
      split(line, pair, "\t")
      pairs++
      first[pairs] = pair[1]
      second[pairs] = pair[2]
    }
    close(known)
  }
  for (;;) {
    more_a = next_command(ARGV[1], 1)
    more_b = next_command(ARGV[2], 2)
    if (!more_a && !more_b) break
    total++
    if (more_a && more_b && same()) continue
    differ++
    if (more_a && more_b && explained_difference()) continue
    unexplained++
    if (unexplained <= 10) {
      printf "command %d (%d and %d error lines):\n  %s\n  %s\n", total, said[1], said[2], row[1],
             row[2] > "/dev/stderr"
    }
  }
  print differ + 0, total + 0, unexplained + 0
  exit
}
