#!/usr/bin/python3
"""rflevel-cli's batch mode beside GNU units, on one core.

The same column of dBm levels (two decimals, -120 to +30 dBm, a fixed seed) goes through
  rflevel-cli --from dBm             all six units, TSV with a header, to /dev/null
  units -t  (lines "dBm(LEVEL)" and "mW", as units reads a conversion from stdin)
both from standard input and pinned to core 0 with taskset. Then a log of the same levels as
CSV of five fields (a timestamp, a frequency, the level, a channel, a quoted note), through
  rflevel-cli --from dBm --delimiter , --field 3 --format csv   (all six units)
Reported: the levels (rows) per second of each (the best of RUNS runs, by wall-clock time),
the ratio of the first two, and rflevel-cli's peak resident memory for 10^4 and 10^7 lines,
bare and as the CSV log.
Figures only, no verdict.
  usage: batch_bench.py PATH_TO_RFLEVEL_CLI
Environment: RUNS (default 5), LEVELS (default 2000000), UNITS_LEVELS (default 20000).
"""
import os
import random
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing of the run in the source tree
from cli_timing import PIN, best, peak_rss, write_blocks  # noqa: E402

CLI = sys.argv[1]
LEVELS = int(os.environ.get("LEVELS", "2000000"))
UNITS_LEVELS = int(os.environ.get("UNITS_LEVELS", "20000"))


def levels(count):
    rng = random.Random(8)
    return ["%.2f" % rng.uniform(-120.0, 30.0) for _ in range(count)]


def write_column(path, count):
    """count lines, written in blocks of 10^4 distinct levels."""
    write_blocks(path, "", [level + "\n" for level in levels(min(count, 10000))], count)


def write_log(path, count):
    """count CSV lines of five fields, the level third, in blocks of 10^4 distinct lines."""
    rng = random.Random(9)
    lines = ["2026-12-25T04:%02d:%02d.%03d,%d,%s,ch%02d,\"ok, %d\"\n" %
             (i // 60 % 60, i % 60, i % 1000, rng.randrange(10 ** 6, 6 * 10 ** 9), level, i % 64,
              i % 7) for i, level in enumerate(levels(10000))]
    write_blocks(path, "", lines, count)


work = tempfile.mkdtemp()
try:
    column = os.path.join(work, "column")
    write_column(column, LEVELS)
    cli_seconds = best(PIN + [CLI, "--from", "dBm"], column)
    cli_rate = LEVELS / cli_seconds
    print("rflevel-cli --from dBm: %d levels in %.3f s: %.3g levels/s (six units each)" %
          (LEVELS, cli_seconds, cli_rate))

    log = os.path.join(work, "log.csv")
    write_log(log, LEVELS)
    log_seconds = best(PIN + [CLI, "--from", "dBm", "--delimiter", ",", "--field", "3",
                              "--format", "csv"], log)
    print("rflevel-cli --from dBm --delimiter , --field 3 --format csv: %d rows of five fields "
          "in %.3f s: %.3g rows/s (six units each)" % (LEVELS, log_seconds, LEVELS / log_seconds))
    os.remove(log)

    if shutil.which("units"):
        pairs = os.path.join(work, "units-input")
        with open(pairs, "w") as f:
            for level in levels(UNITS_LEVELS):
                f.write("dBm(%s)\nmW\n" % level)
        units_seconds = best(PIN + ["units", "-t"], pairs)
        units_rate = UNITS_LEVELS / units_seconds
        print("units -t dBm(x) -> mW:  %d levels in %.3f s: %.3g levels/s (one unit each)" %
              (UNITS_LEVELS, units_seconds, units_rate))
        print("ratio rflevel-cli / units: %.0fx" % (cli_rate / units_rate))
    else:
        print("units is not installed: no comparison")

    for count in (10 ** 4, 10 ** 7):
        path = os.path.join(work, "rss-%d" % count)
        write_column(path, count)
        log = os.path.join(work, "rss-log-%d" % count)
        write_log(log, count)
        if os.path.exists("/usr/bin/time"):
            rss = peak_rss(PIN + [CLI, "--from", "dBm"], path)
            log_rss = peak_rss(PIN + [CLI, "--from", "dBm", "--delimiter", ",", "--field", "3",
                                      "--format", "csv"], log)
            print("peak RSS for %8d lines: %6d KiB; as a CSV log of five fields: %6d KiB" %
                  (count, rss, log_rss))
        else:
            print("GNU time is not installed: no memory figures")
        os.remove(path)
        os.remove(log)
finally:
    shutil.rmtree(work)
