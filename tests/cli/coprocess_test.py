#!/usr/bin/python3
"""rflevel-cli --from as a co-process: each row arrives as soon as its line is in.

The reader writes one line into a pipe, keeps the pipe open and waits for the row on the
other pipe, with a time-out; then the next line. A good line, a bad one (its error row, and
its message on stderr, which is a pipe too) and an empty one are each answered before the
reader writes anything further; closing the input ends the program with the status of the
bad line.
  usage: coprocess_test.py PATH_TO_RFLEVEL_CLI [RUNNER]
RUNNER, when given, starts the program (wine's loader for rflevel-cli.exe).
"""
import os
import select
import subprocess
import sys
import time

COMMAND = sys.argv[2:3] + [sys.argv[1]]
# Long enough for wine to start; a row that never comes fails the test instead of hanging it.
TIME_LIMIT = 60

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL", what)


def read_line(stream, deadline):
    """One line from a pipe, or what came of it by the deadline."""
    seen = b""
    while not seen.endswith(b"\n") and time.monotonic() < deadline:
        ready, _, _ = select.select([stream], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        piece = os.read(stream.fileno(), 1)
        if not piece:
            break
        seen += piece
    return seen


process = subprocess.Popen(COMMAND + ["--from", "dBm", "--to", "mW", "--to", "dBuV"],
                           stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           env=dict(os.environ, LC_ALL="C", LANG="C"))
try:
    deadline = time.monotonic() + TIME_LIMIT
    # The header is a row too: it comes before any line is written.
    check(read_line(process.stdout, deadline) == b"mW\tdBuV\terror\n",
          "the header before the first line")
    for line, row, message in [
            (b"-30\n", b"0.001\t77\t\n", None),
            (b"x\n", b"\t\tcannot read the line as a level\n",
             b"rflevel-cli: (standard input):2: cannot read 'x' as a level: not a number\n"),
            (b"\n", b"\t\t\n", None),
            (b"0\n", b"1\t107\t\n", None)]:
        os.write(process.stdin.fileno(), line)
        deadline = time.monotonic() + TIME_LIMIT
        got = read_line(process.stdout, deadline)
        check(got == row, "the row of %r while the input stays open: %r" % (line, got))
        if message is not None:
            got = read_line(process.stderr, deadline)
            check(got == message, "the message of %r: %r" % (line, got))
    process.stdin.close()
    status = process.wait(timeout=TIME_LIMIT)
    check(status == 1, "status %d after a bad line" % status)
    # (Read with a time-out: under wine its server may hold the pipe open a while longer.)
    rest = read_line(process.stdout, time.monotonic() + 2)
    check(rest == b"", "nothing more once the input ends: %r" % rest)
finally:
    if process.poll() is None:
        process.kill()
        process.wait()

if failures:
    sys.exit("%d check(s) failed" % len(failures))
print("all checks passed")
