# Compares two outputs of `rflevel-cli --keys` command by command, and prints how many commands'
# outputs differ and how many commands there are. Each command writes its "! " lines and then one
# row of the six fields; a command's output is those lines together.
#   usage: awk -f differing-rows.awk OUTPUT_A OUTPUT_B
{ file = FILENAME == ARGV[1] ? 1 : 2 }
{
  pending[file] = pending[file] $0 "\n"
  if (substr($0, 1, 2) == "! ") next
  n[file]++
  output[file, n[file]] = pending[file]
  pending[file] = ""
}
END {
  total = n[1] > n[2] ? n[1] : n[2]
  for (i = 1; i <= total; i++) if (output[1, i] != output[2, i]) differ++
  print differ + 0, total + 0
}
