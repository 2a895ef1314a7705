#!/usr/bin/python3
"""rflevel-cli's machine formats read back by real parsers, under a comma locale.

A column of levels with good, bad and empty lines is converted to tsv, csv and json under a
German locale (the comma as decimal separator) and under C. Expected: csv read back by Python's
csv module and json read back by its json parser give exactly the tsv rows; every number uses
"." and reads back with float(), the given unit's own column too, however its line wrote the
level; the unit names are ASCII; the rows do not depend on the locale.
The text format, made for people, uses the locale's comma instead.
  usage: formats_test.py PATH_TO_RFLEVEL_CLI LOCALE_FOLDER [RUNNER]
RUNNER, when given, starts the program: wine's loader for rflevel-cli.exe, which takes the
regional settings that wine derives from the locale of the environment, and writes to a
terminal through a console.
"""
import csv
import io
import json
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import time

CLI, LOCALE_DIR = sys.argv[1], sys.argv[2]
COMMAND = sys.argv[3:4] + [CLI]
COMMA_LOCALE = "de_DE.UTF-8"
UNITS = ["dBuV", "dBmV", "dBm", "dBW", "uV", "mW"]

# (line, expected error column or None for a converted level, "" for an empty row, and for a
# converted level the text of its dBm column: the number read)
LINES = [
    ("-30", None, "-30"),
    ("1.5", None, "1.5"),
    ("1,5", "cannot read the line as a level", ""),
    ("", "", ""),
    ("4942", None, "4942"),  # uV and mW far beyond the double range
    ("-9866", None, "-9866"),  # and far below it
    ("49428", "Floating point overflow.", ""),
    ("  12  ", None, "12"),
    ("abc", "cannot read the line as a level", ""),
    ("1e-3", None, "0.001"),
    # Texts a field reads although float() would not.
    (".", None, "0"),
    ("1e", None, "1"),
    ("1e+", None, "1"),
    ("-.", None, "0"),
    (" .5 ", None, "0.5"),
    (".e5", None, "0"),
    ("1e400", "the number is beyond the range of a level", ""),
]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL", what)


def ensure_comma_locale():
    target = os.path.join(LOCALE_DIR, COMMA_LOCALE)
    if not os.path.exists(os.path.join(target, "LC_NUMERIC")):
        os.makedirs(LOCALE_DIR, exist_ok=True)
        work = tempfile.mkdtemp(dir=LOCALE_DIR)
        built = os.path.join(work, COMMA_LOCALE)
        subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", built],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            os.rename(built, target)  # fails harmlessly when another run was first
        except OSError:
            pass
    if not os.path.exists(os.path.join(target, "LC_NUMERIC")):
        sys.exit("cannot generate the locale %s with localedef" % COMMA_LOCALE)


def environment(**settings):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    # The sanitizers' options, and wine's own (its prefix).
    for name, value in os.environ.items():
        if name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS") or name.startswith("WINE"):
            env[name] = value
    env.update(settings)
    return env


def run(args, stdin, locale):
    # Into files, not pipes: a program under wine may start wine's server, which would keep a
    # pipe open for seconds after the program has ended.
    env = environment(LOCPATH=LOCALE_DIR, LC_ALL=locale)
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        r = subprocess.run(COMMAND + args, input=stdin.encode(), stdout=out, stderr=err, env=env)
        out.seek(0)
        err.seek(0)
        return r.returncode, out.read().decode(), err.read().decode()


ensure_comma_locale()
# The locale really has the comma: the text format of one level shows it.
status, out, _ = run(["1,5", "dBm", "--to", "dBm", "--to", "dBW"], "", COMMA_LOCALE)
check(out == "1,5\tdBm\n-28,5\tdBW\n", "text under the comma locale: %r" % out)

column = "".join(line + "\r\n" for line, _, _ in LINES)
bad_lines = sum(1 for _, e, _ in LINES if e)

results = {}
for locale in (COMMA_LOCALE, "C"):
    for fmt in ("tsv", "csv", "json"):
        status, out, err = run(["--from", "dBm", "--format", fmt], column, locale)
        check(status == 1, "%s %s: status %d" % (locale, fmt, status))
        check(len(err.splitlines()) == bad_lines, "%s %s: stderr %r" % (locale, fmt, err))
        results[(locale, fmt)] = out

for fmt in ("tsv", "csv", "json"):
    check(results[(COMMA_LOCALE, fmt)] == results[("C", fmt)],
          "%s differs between the comma locale and C" % fmt)

tsv = results[(COMMA_LOCALE, "tsv")]
tsv_rows = [row.split("\t") for row in tsv.split("\n")[:-1]]
check(tsv.endswith("\n"), "tsv ends with a line end")
check(tsv_rows[0] == UNITS + ["error"], "tsv header: %r" % tsv_rows[0])
check(len(tsv_rows) == 1 + len(LINES), "tsv: one row per line")

csv_rows = list(csv.reader(io.StringIO(results[(COMMA_LOCALE, "csv")], newline="")))
check(csv_rows == tsv_rows, "csv read back by the csv module equals tsv:\n%r\n%r" %
      (csv_rows, tsv_rows))

json_rows = [json.loads(line) for line in results[(COMMA_LOCALE, "json")].splitlines()]
check(len(json_rows) == len(LINES), "json: one object per line")

for (line, error, given), row, obj in zip(LINES, tsv_rows[1:], json_rows):
    values, error_column = row[:-1], row[-1]
    if error is None:
        check(error_column == "", "%r: no error, got %r" % (line, error_column))
        check(values[UNITS.index("dBm")] == given, "%r is written as %r" % (line, given))
        check(obj == dict(zip(UNITS, values)), "%r: json %r, tsv %r" % (line, obj, values))
        check(all(isinstance(v, str) for v in obj.values()), "%r: json values are strings" % line)
        for v in values:
            check("," not in v, "%r: %r has no comma" % (line, v))
            float(v)  # every value reads back as a number with "."
    elif error == "":
        check(values == [""] * 6 and error_column == "", "%r: an empty row" % line)
        check(obj == {}, "%r: an empty object, got %r" % (line, obj))
    else:
        check(values == [""] * 6 and error_column == error, "%r: error row %r" % (line, row))
        check(obj == {"error": error}, "%r: json %r" % (line, obj))

# The text rows for people: the locale's comma, read and written, and the Greek mu.
status, out, _ = run(["--from", "dBm", "--format", "text", "--to", "dBm", "--to", "uV"],
                     "1,5\n1.5\n", COMMA_LOCALE)
check(out == "dBm\t\u03bcV\terror\n1,5\t266072,505979881\t\n\t\tcannot read the line as a level\n",
      "text rows under the comma locale: %r" % out)
# The text format keeps each line in its own column as it was written.
status, out, _ = run(["--from", "dBm", "--format", "text", "--no-header", "--to", "dBm"],
                     " ,5 \n1e\n", COMMA_LOCALE)
check(out == " ,5 \t\n1e\t\n", "text rows keep the lines as written: %r" % out)

# A single level in a machine format reads and writes "." under the comma locale as well.
status, out, _ = run(["--format", "json", "--to", "dBW", "1.5", "dBm"], "", COMMA_LOCALE)
check(out == '{"dBW":"-28.5"}\n', "json of one level under the comma locale: %r" % out)
status, out, err = run(["--format", "csv", "1,5", "dBm"], "", COMMA_LOCALE)
check(status == 2 and out == "" and err == "rflevel-cli: cannot read '1,5' as a level: "
      "a decimal comma (read it with --decimal-comma)\n",
      "the comma is no separator in csv: %r %r" % (out, err))


def row_on_a_terminal():
    """With a terminal as standard output, a row shows as soon as its line is written, while
    standard input stays open."""
    master, slave = pty.openpty()
    process = subprocess.Popen(COMMAND + ["--from", "dBm", "--no-header", "--to", "mW"],
                               stdin=subprocess.PIPE, stdout=slave, stderr=slave,
                               env=environment(LC_ALL="C"))
    os.close(slave)
    process.stdin.write(b"-30\n")
    process.stdin.flush()
    seen = b""
    deadline = time.monotonic() + 30
    while b"\n" not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 1)
        if ready:
            seen += os.read(master, 1024)
    process.stdin.close()
    process.wait()
    os.close(master)
    return seen


seen = row_on_a_terminal()
if len(COMMAND) > 1:
    # Through a console: its cursor and erase sequences around the row, the TAB drawn as blanks
    # or, at the end of the line, as nothing.
    shown = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", seen).replace(b"\r", b"")
    check(b"\n" in shown and shown.split(b"\n")[0].rstrip() == b"0.001",
          "the row on a console before the end of input: %r" % seen)
else:
    check(seen.startswith(b"0.001\t\r\n"),
          "the row on a terminal before the end of input: %r" % seen)

# json.tool, the standard library's own command, takes every line.
subprocess.run(["/usr/bin/python3", "-m", "json.tool", "--json-lines"],
               input=results[("C", "json")].encode(), check=True, stdout=subprocess.DEVNULL)

if failures:
    sys.exit("%d check(s) failed" % len(failures))
print("all checks passed")
