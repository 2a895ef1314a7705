# Compares two outputs of `rflevel-cli --keys` for the same commands, command by command. Each
# command writes its "! " lines and then one row of the six fields; a command's output is those
# lines together. Prints three numbers: the commands whose outputs differ, the commands in all,
# and the differing ones that the known differences do not explain. Each of those is listed
# on standard error (up to 10).
#
# KNOWN (-v known=FILE, optional) lists field texts known to differ, one pair a line: the text
# of the first output, a TAB, the text of the second, both with "." as the separator; "#"
# starts a comment. A command's outputs that differ only in such fields, with the same "! "
# lines, are explained.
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

# A field text with its separator, whatever byte it is, as ".".
function plain(text) {
  gsub(/[^0-9E+-]/, ".", text)
  return text
}

function explained_difference(    i, a, b, fa, fb, f) {
  if (said[1] != said[2]) return 0
  for (i = 1; i <= said[1]; i++) if (messages[1, i] != messages[2, i]) return 0
  a = split(row[1], fa, "\t")
  b = split(row[2], fb, "\t")
  if (a != b) return 0
  for (f = 1; f <= a; f++) {
    if (fa[f] != fb[f] && !((plain(fa[f]) "\t" plain(fb[f])) in known_pair)) return 0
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
      known_pair[pair[1] "\t" pair[2]] = 1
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
