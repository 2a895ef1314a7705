#!/usr/bin/python3
"""rflevel-cli's conversion in place (--replace), side by side with mawk, on one core.

  1. A CSV of ROWS rows of five fields (a timestamp, a frequency, a channel, the level in dBm
     with two decimals, a note) under one header line, no quotes; field 4 to dBuV by
       rflevel-cli --from dBm --to dBuV --replace -d , --field 4 --header-lines 1
       mawk -F, -v OFS=, 'NR > 1 { $4 = $4 + 107 } 1'
       rflevel-cli ... --field 4 --format csv --to dBuV (the appending form, for reference)
  2. An SDR sweep of SWEEP_ROWS rows: six fields, then 20 power columns, ", " between them
     and a trailing ", "; every power column to dBuV:
       rflevel-cli --from dBm --to dBuV --replace -d , --field 7-
     reported in values a second.
  3. rflevel-cli's peak resident memory (GNU time) in place on 10^7 lines of the CSV.
Each timing is the best of RUNS runs by wall-clock time, input from a file, output to
/dev/null, pinned to core 0 with taskset. Figures only, no verdict.
  usage: replace_bench.py PATH_TO_RFLEVEL_CLI
Environment: RUNS (default 5), ROWS (default 1000000), SWEEP_ROWS (default 200000),
MEMORY_ROWS (default 10000000).
"""
import os
import random
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing of the run in the source tree
from cli_timing import PIN, best, peak_rss, write_blocks  # noqa: E402

CLI = sys.argv[1]
ROWS = int(os.environ.get("ROWS", "1000000"))
SWEEP_ROWS = int(os.environ.get("SWEEP_ROWS", "200000"))
MEMORY_ROWS = int(os.environ.get("MEMORY_ROWS", "10000000"))
POWERS = 20


def write_csv(path, count):
    rng = random.Random(11)
    lines = ["2026-12-25T04:%02d:%02d,%d,ch%02d,%.2f,ok\n" %
             (i // 60 % 60, i % 60, rng.randrange(10 ** 6, 6 * 10 ** 9), i % 64,
              rng.uniform(-120.0, 30.0)) for i in range(10000)]
    write_blocks(path, "time,hz,channel,dbm,note\n", lines, count)


def write_sweep(path, count):
    rng = random.Random(12)
    lines = []
    for i in range(10000):
        low = 88000000 + i % 40 * 500000
        fields = ["2026-12-25", "04:%02d:%02d" % (i // 60 % 60, i % 60), str(low),
                  str(low + 500000), "25000.00", "64"]
        fields += ["%.2f" % rng.uniform(-95.0, -20.0) for _ in range(POWERS)]
        lines.append(", ".join(fields) + ", \n")
    write_blocks(path, "", lines, count)


REPLACE = [CLI, "--from", "dBm", "--to", "dBuV", "--replace", "-d", ",", "--field", "4",
           "--header-lines", "1"]
APPEND = [CLI, "--from", "dBm", "--to", "dBuV", "-d", ",", "--field", "4", "--header-lines", "1",
          "--format", "csv"]
MAWK = ["mawk", "-F,", "-v", "OFS=,", "NR > 1 { $4 = $4 + 107 } 1"]

work = tempfile.mkdtemp()
try:
    log = os.path.join(work, "log.csv")
    write_csv(log, ROWS)
    replace = best(PIN + REPLACE, log)
    print("rflevel-cli --replace --field 4:   %d rows in %.3f s: %.3g rows/s" %
          (ROWS, replace, ROWS / replace))
    append = best(PIN + APPEND, log)
    print("rflevel-cli --field 4 --format csv: %d rows in %.3f s: %.3g rows/s (appended)" %
          (ROWS, append, ROWS / append))
    if shutil.which("mawk"):
        mawk = best(PIN + MAWK, log)
        print("mawk '$4 = $4 + 107':              %d rows in %.3f s: %.3g rows/s" %
              (ROWS, mawk, ROWS / mawk))
        print("time of rflevel-cli --replace / mawk: %.2f; appending / mawk: %.2f" %
              (replace / mawk, append / mawk))
    else:
        print("mawk is not installed: no comparison")
    os.remove(log)

    sweep = os.path.join(work, "sweep.csv")
    write_sweep(sweep, SWEEP_ROWS)
    sweep_seconds = best(PIN + [CLI, "--from", "dBm", "--to", "dBuV", "--replace", "-d", ",",
                                "--field", "7-"], sweep)
    values = SWEEP_ROWS * POWERS
    print("rflevel-cli --replace --field 7- (sweep of %d power columns): %d values in %.3f s: "
          "%.3g values/s" % (POWERS, values, sweep_seconds, values / sweep_seconds))
    os.remove(sweep)

    if os.path.exists("/usr/bin/time"):
        big = os.path.join(work, "big.csv")
        write_csv(big, MEMORY_ROWS)
        print("peak RSS of rflevel-cli --replace on %d lines: %d KiB" %
              (MEMORY_ROWS, peak_rss(PIN + REPLACE, big)))
        os.remove(big)
    else:
        print("GNU time is not installed: no memory figures")
finally:
    shutil.rmtree(work)
