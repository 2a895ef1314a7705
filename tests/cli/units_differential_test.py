#!/usr/bin/python3
"""rflevel-cli's other units and impedances beside GNU units.

Seeded random levels in every unit rflevel-cli reads, half of them spread over a wide part of
the double range (voltages from 1e-140 to 1e140 V, powers from 1e-280 to 1e280 W) and half
those of everyday work (1 nV to 100 V, 1e-18 W to 100 W), go through
  rflevel-cli --from UNIT [--impedance OHMS] --to (all sixteen units) --format csv
at 50, 75 and 600 ohms and with the window's relations (dBuV = dBm + 107, which is the exact
relation of 10^1.7 = 50.1187... ohms). GNU units gets each level as a voltage and as a power,
"dBuV(x)" or "(x V)^2/(R ohm)" or "sqrt(dBm(x) R ohm)", and converts it to V and W. Every
column must agree: a linear one within 1e-13 relative, a dB one within 1e-12 dB, or, where the
text's 15 significant digits cannot hold that (|level| of 100 dB or more), within the half unit
in their last place that the display's rounding leaves and 1e-12 dB beside it.
  usage: units_differential_test.py PATH_TO_RFLEVEL_CLI
Environment: RFLEVEL_UNITS_SAMPLES (levels per unit and impedance, default 300).
"""
import math
import os
import random
import shutil
import subprocess
import sys

CLI = sys.argv[1]
SAMPLES = int(os.environ.get("RFLEVEL_UNITS_SAMPLES", "300"))
LINEAR_TOLERANCE = 1e-13
DB_TOLERANCE = 1e-12

# name: (is a power, is linear, the level of 1 of the unit in V or W, or of 0 dB for a dB unit,
#        how GNU units writes a level x of it)
UNITS = {
    "dBuV": (False, False, 1e-6, "dBuV(%s)"),
    "dBmV": (False, False, 1e-3, "dBmV(%s)"),
    "dBV": (False, False, 1.0, "dBV(%s)"),
    "uV": (False, True, 1e-6, "%s microvolt"),
    "mV": (False, True, 1e-3, "%s millivolt"),
    "nV": (False, True, 1e-9, "%s nanovolt"),
    "V": (False, True, 1.0, "%s volt"),
    "dBm": (True, False, 1e-3, "dBm(%s)"),
    "dBW": (True, False, 1.0, "dBW(%s)"),
    # GNU units has no dBuW or dBpW: a level x of them is x dB above 1 uW or 1 pW.
    "dBuW": (True, False, 1e-6, "dBW(%s) 1e-6"),
    "dBpW": (True, False, 1e-12, "dBW(%s) 1e-12"),
    "mW": (True, True, 1e-3, "%s milliwatt"),
    "W": (True, True, 1.0, "%s watt"),
    "uW": (True, True, 1e-6, "%s microwatt"),
    "nW": (True, True, 1e-9, "%s nanowatt"),
    "pW": (True, True, 1e-12, "%s picowatt"),
}
NAMES = list(UNITS)
WINDOW_OHMS = "10^1.7"  # the window's 107 dB: 90 + 10 log10(R) = 107
IMPEDANCES = ["50", "75", "600", None]

failures = 0


def fail(message):
    global failures
    failures += 1
    if failures <= 20:
        print("FAIL " + message)


def random_level(rng, name):
    """A level in `name` whose voltage lies in 1e-140..1e140 V, or power in 1e-280..1e280 W,
    half of them in the levels of everyday work."""
    power, linear, one, _ = UNITS[name]
    if rng.random() < 0.5:  # the levels of the bench: 1 nV to 100 V, 1e-18 W to 100 W
        decades = rng.uniform(-18.0, 2.0) if power else rng.uniform(-9.0, 2.0)
    else:
        decades = rng.uniform(-280.0, 280.0) if power else rng.uniform(-140.0, 140.0)
    value = 10.0 ** decades
    if linear:
        return "%.17g" % (value / one)
    return "%.17g" % ((10.0 if power else 20.0) * math.log10(value / one))


def units_queries(name, level, ohms):
    """The two conversions GNU units makes of one level: to V and to W."""
    power, _, _, form = UNITS[name]
    given = "(" + form % level + ")"
    resistance = "(%s ohm)" % (ohms or WINDOW_OHMS)
    if power:
        return ["sqrt(%s %s)" % (given, resistance), "V", given, "W"]
    return [given, "V", "%s^2 / %s" % (given, resistance), "W"]


def last_place(value):
    """The unit in the 15th significant digit of a text of `value`."""
    if value == 0:
        return 0.0
    return 10.0 ** (math.floor(math.log10(abs(value))) - 14)


def expected(name, volts, watts):
    power, linear, one, _ = UNITS[name]
    quantity = watts if power else volts
    if linear:
        return quantity / one
    return (10.0 if power else 20.0) * math.log10(quantity / one)


def check_unit(rng, name, ohms):
    levels = [random_level(rng, name) for _ in range(SAMPLES)]
    args = [CLI, "--from", name, "--format", "csv", "--no-header"]
    if ohms:
        args += ["--impedance", ohms]
    for other in NAMES:
        args += ["--to", other]
    ours = subprocess.run(args, input="".join(l + "\n" for l in levels).encode(),
                          capture_output=True, check=False)
    if ours.returncode != 0:
        fail("%s at %s ohms: status %d: %s" % (name, ohms, ours.returncode, ours.stderr[:200]))
        return
    rows = ours.stdout.decode().splitlines()
    queries = []
    for level in levels:
        queries += units_queries(name, level, ohms)
    theirs = subprocess.run(["units", "-t", "-d", "15"],
                            input="".join(q + "\n" for q in queries).encode(),
                            capture_output=True, check=True).stdout.decode().split()
    if len(rows) != SAMPLES or len(theirs) != 2 * SAMPLES:
        fail("%s at %s ohms: %d rows, %d answers of units" % (name, ohms, len(rows), len(theirs)))
        return
    for i, level in enumerate(levels):
        values = rows[i].split(",")
        volts, watts = float(theirs[2 * i]), float(theirs[2 * i + 1])
        for other, text in zip(NAMES, values):
            want = expected(other, volts, watts)
            got = float(text)
            if UNITS[other][1]:
                ok = abs(got - want) <= LINEAR_TOLERANCE * abs(want)
            else:
                ok = abs(got - want) <= DB_TOLERANCE + last_place(got) / 2
            if not ok:
                fail("%s %s at %s ohms: %s is %s, GNU units gives %.15g" %
                     (level, name, ohms or "the window's", other, text, want))


def main():
    if not shutil.which("units"):
        print("FAIL GNU units is not installed (scripts/install-deps.sh test)")
        return 1
    rng = random.Random(14)
    for ohms in IMPEDANCES:
        for name in NAMES:
            check_unit(rng, name, ohms)
    compared = len(IMPEDANCES) * len(NAMES) * SAMPLES
    print("%d levels in %d units at %d impedances, each in all %d units: %d disagreements" %
          (compared, len(NAMES), len(IMPEDANCES), len(NAMES), failures))
    return 1 if failures else 0


sys.exit(main())
