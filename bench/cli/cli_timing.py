"""What the benchmarks of rflevel-cli share: the inputs they write, written in blocks, and how a
whole run is timed and its memory taken. Imported by batch_bench.py and replace_bench.py, which
lie beside it.
Environment: RUNS (default 5), the runs of each timing.
"""
import os
import shutil
import subprocess
import time

RUNS = int(os.environ.get("RUNS", "5"))
# Every timed command runs on core 0, where taskset is there to pin it.
PIN = ["taskset", "-c", "0"] if shutil.which("taskset") else []


def write_blocks(path, header, lines, count):
    """The header, then `count` lines cycling through `lines` (up to 10^4 distinct ones)."""
    block = "".join(lines).encode()
    with open(path, "wb") as f:
        f.write(header.encode())
        whole, rest = divmod(count, len(lines))
        for _ in range(whole):
            f.write(block)
        f.write("".join(lines[:rest]).encode())


def seconds(command, input_path):
    """Wall seconds of one run with stdin from input_path, stdout dropped."""
    with open(input_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        start = time.perf_counter()
        subprocess.run(command, stdin=stdin, stdout=devnull, check=True)
        return time.perf_counter() - start


def best(command, input_path):
    """The fastest of RUNS runs, in wall seconds."""
    return min(seconds(command, input_path) for _ in range(RUNS))


def peak_rss(command, input_path):
    """Peak resident memory in KiB, by GNU time. (A child's own peak also counts the pages of
    the process it was forked from, so Python cannot measure it for a small program.)"""
    with open(input_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        r = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, stdin=stdin,
                           stdout=devnull, stderr=subprocess.PIPE, check=True)
    return int(r.stderr.decode().split()[-1])
