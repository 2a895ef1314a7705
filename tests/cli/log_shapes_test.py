#!/usr/bin/python3
"""rflevel-cli on the shapes of real logs: field lists, conversion in place (--replace), decimal
commas, numfmt's options, the names row, tsv that cannot be corrupted, the messages, rounding,
and --keys as a co-process. Machine formats are read back with Python's csv and json.
  usage: log_shapes_test.py PATH_TO_RFLEVEL_CLI
"""
import csv
import io
import json
import os
import random
import select
import subprocess
import sys
import tempfile

CLI = sys.argv[1]
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
failures = 0


def check(what, ok, detail=""):
    global failures
    if ok:
        print("ok   " + what)
    else:
        failures += 1
        print("FAIL " + what + (": " + detail if detail else ""))


def run(args, data=b""):
    return subprocess.run([CLI] + args, input=data, capture_output=True)


def fixture(name):
    with open(os.path.join(DATA, name), "rb") as f:
        return f.read()


# ---- the samples of the manual ------------------------------------------------------------

r = subprocess.run([CLI, "--from", "dBm", "--to", "dBuV", "--replace", "-d", ",", "--field", "7-",
                    os.path.join(DATA, "sdr_sweep.csv")], capture_output=True)
check("an SDR sweep of 20 power columns converts in place with one command",
      r.returncode == 0 and r.stdout == fixture("sdr_sweep_dbuv.csv") and r.stderr == b"",
      repr(r.stderr))
inp, out = fixture("sdr_sweep.csv").split(b"\n"), r.stdout.split(b"\n")
check("the sweep: only the power fields changed", all(
    a.split(b", ")[:6] == b.split(b", ")[:6] and a.count(b", ") == b.count(b", ")
    for a, b in zip(inp, out)))

r = run(["--from", "dBm", "--to", "dBuV", "--delimiter", ";", "--field", "2", "--header-lines",
         "12", "--decimal-comma"], fixture("trace_export.csv"))
check("a quoted decimal-comma trace export with 12 header lines and CR LF converts",
      r.returncode == 0 and r.stdout == fixture("trace_export_dbuv.tsv") and r.stderr == b"",
      repr(r.stdout[:200]) + repr(r.stderr))
rows = list(csv.reader(io.StringIO(r.stdout.decode()), delimiter="\t", quoting=csv.QUOTE_NONE))
check("the trace export: every row after the names row has its columns",
      all(len(row) == len(rows[11]) for row in rows[11:]), repr(rows[11:13]))
r = run(["--from", "dBm", "--to", "dBuV", "--replace", "--delimiter", ";", "--field", "2",
         "--header-lines", "12", "--decimal-comma"], fixture("trace_export.csv"))
check("the trace export converted in place keeps its quotes, header lines and CR LF",
      r.returncode == 0 and r.stdout == fixture("trace_export_dbuv.csv"), repr(r.stdout[-80:]))

# ---- field lists --------------------------------------------------------------------------

line = b"1,2,3,4,5,6\n"
for fields, changed in [("2", {2}), ("2,4", {2, 4}), ("2-4", {2, 3, 4}), ("5-", {5, 6}),
                        ("-2", {1, 2}), ("-", {1, 2, 3, 4, 5, 6}), ("1,3-4,6-", {1, 3, 4, 6}),
                        ("4,2-3,3", {2, 3, 4}), ("6-9", {6})]:
    r = run(["--from", "dBm", "--to", "dBuV", "--replace", "-d,", "--field", fields], line)
    want = ",".join(str(n + 107 if n in changed else n) for n in range(1, 7)) + "\n"
    check("--field %s converts fields %s" % (fields, sorted(changed)),
          r.returncode == 0 and r.stdout.decode() == want, repr(r.stdout))

# ---- in place, every other byte kept ------------------------------------------------------


# The window's texts of every level the logs below hold, from the appending form: the reference
# of the conversion in place.
LEVELS = ["%.2f" % (n / 100) for n in range(-15000, 2001)]
WINDOW = dict(zip(LEVELS, run(["--from", "dBm", "--to", "dBuV", "--format", "csv", "--no-header"],
                              "".join(l + "\n" for l in LEVELS).encode())
                  .stdout.decode().replace(",", "").split("\n")))


def random_log(rng, delimiter, listed):
    """Lines as (bytes in, bytes out): the listed fields hold levels in dBm with two decimals
    (or words that are no level), quoted or not, with blanks around; the others hold text,
    quoted with the delimiter or quotes inside."""
    lines = []
    for number in range(rng.randrange(1, 30)):
        count = rng.randrange(1, 9)
        fields_in, fields_out = [], []
        for i in range(1, count + 1):
            if i in listed:
                if rng.random() < 0.1:
                    word = rng.choice(["n/a", "x", "-inf", "1e4000"])
                    fields_in.append(word)
                    fields_out.append(word)
                    continue
                if rng.random() < 0.1:
                    fields_in.append("")
                    fields_out.append("")
                    continue
                level = rng.choice(LEVELS)
                before = " " * rng.randrange(3)
                after = " " * rng.randrange(2)
                quote = '"' if rng.random() < 0.3 else ""
                fields_in.append(quote + before + level + after + quote)
                fields_out.append(quote + before + WINDOW[level] + after + quote)
            else:
                text = rng.choice(["t", "12:00", "a%sb" % delimiter, 'say "hi"', " x ", ""])
                if delimiter in text or '"' in text:
                    text = '"' + text.replace('"', '""') + '"'
                fields_in.append(text)
                fields_out.append(text)
        end = rng.choice(["\n", "\r\n"])
        lines.append((delimiter.join(fields_in) + end, delimiter.join(fields_out) + end))
    return lines


rng = random.Random(18)
kept = True
for trial in range(60):
    delimiter = rng.choice([",", ";", "\t", "|"])
    listed = set(rng.sample(range(1, 9), rng.randrange(1, 4)))
    lines = random_log(rng, delimiter, listed)
    header = rng.choice(["", "name%sfield\n" % delimiter, "a\tb;c,d\r\n"])
    bom = rng.choice(["", "\ufeff"])
    data_in = bom + header + "".join(a for a, _ in lines)
    data_out = bom + header + "".join(b for _, b in lines)
    if rng.random() < 0.5:  # a last line without a line end
        data_in, data_out = data_in.rstrip("\r\n"), data_out.rstrip("\r\n")
    args = ["--from", "dBm", "--to", "dBuV", "--replace", "--delimiter", delimiter,
            "--field", ",".join(map(str, sorted(listed))), "--header-lines",
            "1" if header else "0", "--invalid=ignore"]
    r = run(args, data_in.encode())
    if r.stdout != data_out.encode() or r.returncode != 0:
        kept = False
        print("     " + repr(args) + "\n     in   " + repr(data_in[:300]) + "\n     want " +
              repr(data_out[:300]) + "\n     got  " + repr(r.stdout[:300]))
        break
check("in place: every byte outside the converted fields is kept (60 random logs)", kept)

r = run(["--from", "dBm", "--to", "dBuV", "--replace", "-d,", "--field", "2"],
        b"a, -60.43 ,b\nc,n/a,d\n")
check("in place: a field that does not convert stays, with its message and status 1",
      r.returncode == 1 and r.stdout == b"a, 46.57 ,b\nc,n/a,d\n" and
      r.stderr == b"rflevel-cli: (standard input):2: field 2: cannot read 'n/a' as a level: "
                  b"no value\n", repr((r.stdout, r.stderr)))
r = run(["--from", "dBm", "--to", "mW", "--replace", "-d,", "--field", "2", "--decimal-comma"],
        b'a,-85,b\nc,"-70,5",d\n')
check("in place: a value with a decimal comma between commas is quoted",
      r.stdout == b'a,"3,16227766016838E-9",b\nc,"8,91250938133746E-8",d\n', repr(r.stdout))
r = run(["--from", "auto", "--to", "dBuV", "--replace", "-d", ";", "--field", "2"],
        b"a;-30 dBm;b\na; 1 mW ;b\na;-50dBm;b\n")
check("in place with --from auto: the value and the unit, spaced as on the line",
      r.stdout == b"a;77 dBuV;b\na; 107 dBuV ;b\na;57dBuV;b\n", repr(r.stdout))
r = run(["--from", "dBm", "--to", "dBuV", "--replace"], b"-30\r\n\r\n-40")
check("in place, whole lines: CR LF, an empty line and a last line without its end",
      r.stdout == b"77\r\n\r\n67", repr(r.stdout))

# ---- the names row and later files --------------------------------------------------------

work = tempfile.mkdtemp()
for name, text in [("one.csv", "title\ntime,level,note,extra;\n12:00,-30\n"),
                   ("two.csv", "title\ntime,level\n12:01,-40\n")]:
    with open(os.path.join(work, name), "w") as f:
        f.write(text)
r = subprocess.run([CLI, "--from", "dBm", "--to", "dBuV", "-d,", "--field", "2", "--header=2",
                    "--format", "csv", os.path.join(work, "one.csv"),
                    os.path.join(work, "two.csv")], capture_output=True)
check("the names row has the first data row's fields, once; later header lines are skipped",
      r.stdout == b"title,,\ntime,level,dBuV,error\n12:00,-30,77,\n12:01,-40,67,\n",
      repr(r.stdout))
r = subprocess.run([CLI, "--from", "dBm", "--to", "dBuV", "-d,", "--field", "2", "--header=2",
                    "--format", "csv", os.path.join(work, "missing.csv"),
                    os.path.join(work, "two.csv")], capture_output=True)
check("after a file that cannot be read, the next file's header gives the names row",
      r.returncode == 1 and r.stdout == b"title,,\ntime,level,dBuV,error\n12:01,-40,67,\n",
      repr(r.stdout))
r = subprocess.run([CLI, "--from", "dBm", "--to", "dBuV", "-d,", "--field", "2", "--header=2",
                    "--header-lines", "3"], capture_output=True)
check("--header=N and --header-lines with different counts are refused",
      r.returncode == 2 and b"give different counts" in r.stderr, repr(r.stderr))

# ---- tsv, csv and json read back ----------------------------------------------------------

log = ('time,note,level\r\n12:00,"a, b",-30\r\n12:01,"tab\there",-31\r\n'
       '12:02,"say ""hi""",n/a\r\n12:03,"cr\rhere",-32\r\n12:04,plain,-33\r\n\r\n').encode()
bad_lines = {3, 4, 5}
for fmt in ["tsv", "csv", "json"]:
    r = run(["--from", "dBm", "-d,", "--field", "3", "--header-lines", "1", "--format", fmt,
             "--to", "dBuV", "--to", "mW"], log)
    text = r.stdout.decode()
    if fmt == "json":
        objects = [json.loads(t) for t in text.splitlines()]
        good = [o for o in objects if "error" not in o and "fields" in o]
        check("json: one object per line, the good ones with fields and values",
              len(objects) == 7 and len(good) == 4 and
              all(set(o) == {"fields", "dBuV", "mW"} for o in good), repr(objects))
        continue
    if fmt == "tsv":
        rows = list(csv.reader(io.StringIO(text), delimiter="\t", quoting=csv.QUOTE_NONE))
    else:
        rows = list(csv.reader(io.StringIO(text, newline="")))
    names = rows[0]
    errors = [i + 1 for i, row in enumerate(rows) if i > 0 and row and row[-1]]
    check(fmt + ": one row per line", len(rows) == 7, repr(rows))
    check(fmt + ": every row that is no error row has the names row's columns",
          all(len(row) == len(names) for row in rows[1:] if not row[-1]), repr(rows))
    want_errors = bad_lines if fmt == "tsv" else {4}
    check(fmt + ": the error rows are the bad lines", set(errors) == want_errors, repr(errors))
    check(fmt + ": status 1 and a message naming each bad line",
          r.returncode == 1 and len(r.stderr.splitlines()) == len(want_errors), repr(r.stderr))
r = run(["--from", "dBm", "-d,", "--field", "3", "--to", "dBuV"], b'a,"x\ty",-30\n')
check("tsv: a field with a TAB makes an error row that names the field and the line",
      r.stdout == b"a\t\t-30\t\tfield 2 holds a TAB, CR or LF, which a tsv row cannot carry "
                  b"(use --format csv)\n" and b"(standard input):1: field 2 holds" in r.stderr,
      repr((r.stdout, r.stderr)))

# ---- numfmt's conventions -----------------------------------------------------------------

column = b"-30\nx\n-40\n"
for mode, status, rows_out, messages in [("fail", 1, 3, 1), ("abort", 1, 2, 1), ("warn", 0, 3, 1),
                                         ("ignore", 0, 3, 0)]:
    r = run(["--from", "dBm", "--to", "dBuV", "--no-header", "--invalid=" + mode], column)
    check("--invalid=%s: status %d, %d rows, %d message(s)" % (mode, status, rows_out, messages),
          r.returncode == status and len(r.stdout.splitlines()) == rows_out and
          len(r.stderr.splitlines()) == messages and
          r.stdout.splitlines()[1] == b"\tcannot read the line as a level",
          repr((r.returncode, r.stdout, r.stderr)))
for args in (["-d", ";"], ["-d;"], ["--delimiter=;"]):
    r = run(["--from", "dBm", "--to", "dBuV", "--field", "2", "--format", "csv", "--no-header"]
            + args, b"a;-30\n")
    check("%s parts the fields" % " ".join(args), r.stdout == b"a,-30,77,\n", repr(r.stdout))

# ---- bad values of the options ------------------------------------------------------------

for args, message in [
        (["--field", "0"], "cannot read '0' as a list of fields"),
        (["--field", "3,,4"], "an empty part"),
        (["--field", "5-2"], "ends before it starts"),
        (["--field", "a-"], "'a' is no field number"),
        (["--field", "2", "--field", "3"], "option '--field' given twice"),
        (["--field", "2,3"], "converted in place, with '--replace'"),
        (["--replace"], "give one '--to'"),
        (["--replace", "--to", "dBuV", "--to", "mW"], "give one '--to'"),
        (["--replace", "--to", "dBuV", "--format", "csv"], "in no '--format'"),
        (["--invalid=sometimes"], "use abort, fail, warn or ignore"),
        (["--invalid"], "option '--invalid' needs a mode"),
        (["--round-to", "x"], "cannot read 'x' as a rounding"),
        (["--round-to", "21"], "as a rounding"),
        (["--round-to", "0s"], "as a rounding"),
        (["--round-to", "-1"], "as a rounding"),
        (["-d"], "option '-d' needs a delimiter"),
        (["-d", ";;"], "the delimiter must be one byte"),
        (["-d", '"'], "the delimiter cannot be"),
        (["--header=x"], "as a number of header lines"),
        (["--header=-1"], "as a number of header lines"),
        (["--decimal-comma=yes"], "takes no value"),
        (["--replace=yes"], "takes no value")]:
    r = run(["--from", "dBm"] + args)
    check("%s is refused: status 2, one line" % " ".join(args),
          r.returncode == 2 and r.stdout == b"" and len(r.stderr.splitlines()) == 1 and
          message.encode() in r.stderr, repr(r.stderr))
r = run(["--replace", "--to", "dBuV", "-30", "dBm"])
check("--replace without --from is refused", r.returncode == 2 and b"need '--from'" in r.stderr)

# ---- messages -----------------------------------------------------------------------------

r = run(["--from", "auto", "--to", "dBm", "--no-header"],
        b"n/a\n-inf\nnan\ninf dBm\nabc\n-85,00 dBm\n")
check("--from auto: a field that is no number says so", r.stderr.decode().splitlines() == [
    "rflevel-cli: (standard input):1: cannot read 'n/a' as a level: no value",
    "rflevel-cli: (standard input):2: cannot read '-inf' as a level: an infinity is no level",
    "rflevel-cli: (standard input):3: cannot read 'nan' as a level: NaN (not a number) is no level",
    "rflevel-cli: (standard input):4: cannot read 'inf' as a level: an infinity is no level",
    "rflevel-cli: (standard input):5: cannot read 'abc' as a level: not a number",
    "rflevel-cli: (standard input):6: cannot read '-85,00' as a level: a decimal comma "
    "(read it with --decimal-comma)"], repr(r.stderr))
r = run(["--from", "dBm", "--to", "dBm", "--no-header", "--decimal-comma"], b"-85.5\n")
check("with --decimal-comma, a decimal point is named",
      b"a decimal point, and --decimal-comma reads ','" in r.stderr, repr(r.stderr))

# ---- rounding -----------------------------------------------------------------------------

r = run(["--from", "dBm", "--to", "dBm", "--no-header", "--round-to", "2"],
        b"0.125\n0.375\n-0.001\n2.5\n")
check("--round-to 2: half to even on the binary value, no minus on a zero",
      r.stdout == b"0.12\t\n0.38\t\n0.00\t\n2.50\t\n", repr(r.stdout))
r = run(["--from", "dBm", "--to", "dBm", "--no-header", "--round-to", "0"], b"2.5\n3.5\n")
check("--round-to 0: ties to even", r.stdout == b"2\t\n4\t\n", repr(r.stdout))
r = run(["-41.26", "dBm", "--to", "dBmV"])
check("without --round-to, the window's text", r.stdout == "5.74000000000001\tdBmV\n".encode(),
      repr(r.stdout))
r = run(["-41.26", "dBm", "--to", "dBmV", "--to", "uV", "--round-to", "2"])
check("--round-to 2 in VALUE UNIT", r.stdout == "5.74\tdBmV\n1936.42\t\u03bcV\n".encode(),
      repr(r.stdout))
r = run(["-41.26", "dBm", "--to", "mW", "--format", "csv", "--round-to", "3s", "--no-header"])
check("--round-to 3s: significant digits as %g", r.stdout == b"7.48e-05,\n", repr(r.stdout))
r = run(["--from", "dBm", "--to", "dBmV", "--replace", "-d,", "--field", "2", "--round-to", "1"],
        b"a,-41.26\n")
check("--round-to in place", r.stdout == b"a,5.7\n", repr(r.stdout))

# ---- --keys as a co-process ---------------------------------------------------------------

p = subprocess.Popen([CLI, "--keys"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
p.stdin.write(b"type 1 5\n")
p.stdin.flush()
ready, _, _ = select.select([p.stdout], [], [], 10)
answer = os.read(p.stdout.fileno(), 4096) if ready else b""
p.stdin.close()
p.wait()
check("--keys answers a command while its input is still open",
      answer.startswith(b"5\t-55\t-102\t-132\t"), repr(answer))

print("%d failure(s)" % failures)
sys.exit(1 if failures else 0)
