#!/usr/bin/python3
"""rflevel-cli on the fields of real logs, its rows read back by real parsers.

Seeded random logs of five fields (a timestamp, a frequency, the level, a note with commas,
double quotes, blanks and non-ASCII text, a channel number) with a header line, LF and CR LF
line ends, empty lines and unreadable levels, as CSV (RFC 4180 quotes, written by Python's csv
module), as TSV and as blank-separated columns. Each goes through
  rflevel-cli --from dBm --field 3 --delimiter X --header-lines 1 --format csv|tsv|json
Expected: Python's csv module (and its json parser, for json) reads every output row back; the
row starts with the line's fields, unchanged; its values are those that the same level gives
alone (rflevel-cli --from dBm on the bare column); the header row is the input's header followed
by the unit names. Then lines that each write their unit (--from auto), mixed, unknown and
missing ones among them: each level converts as in its own unit, each bad unit is an error row
and a message with its line number.
  usage: log_fields_test.py PATH_TO_RFLEVEL_CLI
"""
import csv
import io
import json
import random
import re
import subprocess
import sys

CLI = sys.argv[1]
TO = ["--to", "dBuV", "--to", "mW", "--to", "V"]
NAMES = ["dBuV", "mW", "V"]
HEADER = ["time", "frequency", "level", "note", "channel"]
NOTES = ["plain", "a, comma", 'say "hi"', "  blanks  ", "\u03bcV and \u00b5V", "", '","', "x"]
failures = 0


def check(what, ok, detail=""):
    global failures
    if not ok:
        failures += 1
        print("FAIL " + what + (": " + detail if detail else ""))


def run(args, data):
    return subprocess.run([CLI] + args, input=data.encode(), capture_output=True, check=False)


def random_log(rng, count, bad):
    """(rows of five fields or None for an empty line, the level of each, or None)"""
    rows = []
    for i in range(count):
        if rng.random() < 0.05:
            rows.append(None)
            continue
        level = "%.2f" % rng.uniform(-120.0, 30.0)
        if i in bad:
            level = "n/a"
        rows.append(["12:%02d:%02d" % (i // 60 % 60, i % 60), "%.6g" % rng.uniform(1e6, 6e9),
                     level, rng.choice(NOTES), str(rng.randrange(1, 64))])
    return rows


def bare_values(levels):
    """The values each level gives alone, from the bare column."""
    r = run(["--from", "dBm", "--format", "tsv", "--no-header"] + TO, "".join(l + "\n" for l in levels))
    return [line.split("\t")[:len(NAMES)] for line in r.stdout.decode().splitlines()]


def as_csv(rows, line_end):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator=line_end)
    writer.writerow(HEADER)
    for row in rows:
        if row is None:
            out.write(line_end)
        else:
            writer.writerow(row)
    return out.getvalue()


def check_log(what, rows, data, options, read_rows):
    """`read_rows` turns the output into lists of fields, one per line."""
    r = run(["--from", "dBm", "--header-lines", "1"] + options + TO, data)
    levels = [row[2] for row in rows if row is not None]
    good = [l for l in levels if l != "n/a"]
    values = iter(bare_values(good))
    out = read_rows(r.stdout.decode())
    check(what + ": one row a line", len(out) == len(rows) + 1, "%d rows" % len(out))
    check(what + ": the header row", out and out[0] == HEADER + NAMES + ["error"], repr(out[:1]))
    bad_lines = []
    for number, (row, got) in enumerate(zip(rows, out[1:]), start=2):
        if row is None:
            # An empty line has the columns of the names row.
            check(what + ": line %d is an empty row" % number,
                  got in ([], [""] * (len(HEADER) + len(NAMES) + 1)), repr(got))
            continue
        check(what + ": line %d keeps its fields" % number, got[:5] == row, repr(got))
        if row[2] == "n/a":
            bad_lines.append(number)
            check(what + ": line %d is an error row" % number,
                  got[5:] == ["", "", "", "cannot read the line as a level"], repr(got))
        else:
            want = next(values)
            check(what + ": line %d has the bare column's values" % number,
                  got[5:] == want + [""], "%r, not %r" % (got[5:], want))
    said = [int(m) for m in re.findall(
        r"\(standard input\):(\d+): field \d+: cannot read 'n/a' as a level: no value",
        r.stderr.decode())]
    check(what + ": a message per bad line, with its number", said == bad_lines,
          "%r, not %r" % (said, bad_lines))
    check(what + ": status 1 after the bad lines", r.returncode == (1 if bad_lines else 0))


def csv_rows(text):
    return [row for row in csv.reader(io.StringIO(text, newline=""))]


def tsv_rows(text):
    return [line.split("\t") if line else [] for line in text.split("\n")[:-1]]


def json_rows(text):
    rows = []
    for line in text.splitlines():
        obj = json.loads(line)
        if "header" in obj:
            rows.append(obj["header"] + NAMES + ["error"])
        elif not obj:
            rows.append([])
        elif "error" in obj:
            rows.append(obj["fields"] + ["", "", "", obj["error"]])
        else:
            rows.append(obj["fields"] + [obj[n] for n in NAMES] + [""])
    return rows


def main():
    rng = random.Random(14)
    rows = random_log(rng, 2000, bad={7, 500, 1999})
    for line_end in ("\n", "\r\n"):
        data = as_csv(rows, line_end)
        end = "CR LF" if line_end == "\r\n" else "LF"
        check_log("csv to csv (%s)" % end, rows, data, ["--delimiter", ",", "--field", "3",
                                                       "--format", "csv"], csv_rows)
        check_log("csv to json (%s)" % end, rows, data, ["--delimiter=,", "--field=3", "--format", "json"],
                  json_rows)
    # TSV and blanks: fields without the delimiter in them.
    plain = [None if row is None else row[:3] + [re.sub(r"[\s,\"]", "_", row[3]) or "-", row[4]]
             for row in rows]
    tsv = "\t".join(HEADER) + "\n" + "".join("\n" if row is None else "\t".join(row) + "\n"
                                             for row in plain)
    check_log("tsv to tsv", plain, tsv, ["--delimiter", "\t", "--field", "3", "--format", "tsv"], tsv_rows)
    blanks = tsv.replace("\t", "   ")
    check_log("blanks to csv", plain, blanks, ["--field", "3", "--format", "csv"], csv_rows)

    # Each line writes its unit: mixed units, then unknown and missing ones.
    units = ["dBm", "dBuV", "mW", "uV", "V", "W", "dBpW", "nV", "dB\u00b5V", "\u03bcW"]
    lines, want = [], []
    for i in range(300):
        unit = rng.choice(units)
        linear = unit in ("mW", "uV", "V", "W", "nV", "\u03bcW")
        value = "%.4g" % (10 ** rng.uniform(-6, 3) if linear else rng.uniform(-100, 100))
        blank = rng.choice(["", " ", "  "])
        lines.append("ch%d,%s%s%s" % (i, value, blank, unit))
        alone = run(["--from", unit, "--format", "csv", "--no-header"] + TO, value + "\n")
        want.append(next(csv.reader([alone.stdout.decode()])))
    bad = {40: "unknown unit", 41: "no unit after the level", 42: "unknown unit"}
    lines[40], lines[41], lines[42] = "ch40,-30 dbm", "ch41,-30", "ch42,5 kV"
    r = run(["--from", "auto", "--delimiter", ",", "--field", "2", "--format", "csv",
             "--no-header"] + TO, "".join(l + "\n" for l in lines))
    out = csv_rows(r.stdout.decode())
    check("auto: one row a line", len(out) == len(lines), "%d rows" % len(out))
    for i, (line, got) in enumerate(zip(lines, out)):
        if i in bad:
            check("auto: line %d is an error row" % (i + 1),
                  got == line.split(",") + ["", "", "", bad[i]], repr(got))
        else:
            check("auto: line %d converts in its own unit" % (i + 1),
                  got == line.split(",") + want[i][:3] + [""], "%r, not %r" % (got, want[i]))
    err = r.stderr.decode().splitlines()
    check("auto: the messages name the lines and what is wrong", err == [
        "rflevel-cli: (standard input):41: field 2: unknown unit 'dbm' (did you mean dBm?)",
        "rflevel-cli: (standard input):42: field 2: no unit after '-30'",
        "rflevel-cli: (standard input):43: field 2: unknown unit 'kV' (did you mean uV, V, mV or nV?)",
    ], repr(err))
    check("auto: status 1", r.returncode == 1)

    print("%d failure(s)" % failures)
    return 1 if failures else 0


sys.exit(main())
