#!/usr/bin/env python3
"""Works out the rows of the exact tables of the core's sweep tests, every expected value by the
program's own steps in exact rational arithmetic (tools/extended.py), and prints them, or with
--write puts them in place of the rows of their table:

    python3 tools/generate_sweep_tables.py --write display   # tests/level/display_sweep_test.cpp
    python3 tools/generate_sweep_tables.py --write reading   # tests/level/reading_sweep_test.cpp
    python3 tools/generate_sweep_tables.py --write powers    # the whole powers of ten in
                                                             # tests/level/unit_test.cpp

The inputs are the lists in tools/sweep_inputs.py; to extend a table, add inputs there and
regenerate. The rows are formatted as clang-format leaves them.
"""

import sys
from fractions import Fraction

sys.path.insert(0, __file__.rsplit("/", 1)[0])
import sweep_inputs  # noqa: E402
from extended import (INFINITY, from_literal, literal, rounded, scale_by_power_of_ten,  # noqa: E402
                      step, value)


# --- display ---------------------------------------------------------------------------------

def round_to_whole(v):
    """Whole number nearest v, ties to even (v >= 0)."""
    whole = v.numerator // v.denominator
    rest = v - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    return Fraction(whole)


def binary_exponent(v):
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if Fraction(2) ** e > v:
        e -= 1
    return e


def display_text(x):
    """DisplayText of a finite non-zero extended value x, with "." as the separator."""
    m = abs(x)
    e = binary_exponent(m)
    exponent = ((e * 19728) >> 16) + 1
    y = round_to_whole(scale_by_power_of_ten(m, 18 - exponent))
    if y < 10 ** 17:
        exponent -= 1
        y = round_to_whole(scale_by_power_of_ten(m, 18 - exponent))
    if y >= 10 ** 18:
        y = step(y / 10)
        exponent += 1
    r = str(int(round_to_whole(y)))
    assert len(r) == 18
    digits = r[:15]
    if r[15] >= "5":
        up = str(int(digits) + 1)
        if len(up) > 15:
            up = "1"
            exponent += 1
        digits = up
    digits = digits.rstrip("0")
    k = len(digits)
    sign = "-" if x < 0 else ""
    if exponent > 15 or exponent < -3:
        mantissa = digits[0] + ("." + digits[1:] if k > 1 else "")
        return sign + mantissa + "E" + str(exponent - 1)
    if exponent >= 1:
        if k > exponent:
            return sign + digits[:exponent] + "." + digits[exponent:]
        return sign + digits + "0" * (exponent - k)
    return sign + "0." + "0" * -exponent + digits


def neighbours(decimal, signs):
    """The extended value nearest `decimal` and its two neighbours, with the given signs."""
    negative, significand, exponent = rounded(Fraction(decimal))
    out = []
    for d, sign in zip((-1, 0, 1), signs):
        s, e = significand + d, exponent
        if s < 1 << 63:  # below a power of two the neighbour has a finer last place
            s, e = 2 * s + 1, e - 1
        if s == 1 << 64:
            s, e = s >> 1, e + 1
        out.append((sign == "-", s, e))
    return out







def display():
    values = [from_literal(v) for v in sweep_inputs.DISPLAY_VALUES]
    for decimal, signs in sweep_inputs.DISPLAY_HALF_WAY:
        values += [value(r) for r in neighbours(decimal, signs)]
    return ['    {%s, "%s"},' % (literal(rounded(v)), display_text(v)) for v in values]


# --- reading ---------------------------------------------------------------------------------

def reading_value(text):
    """The reading of a text of the grammar, or None where it is unreadable."""
    t = text.strip(" ")
    negative = t.startswith("-")
    if t[:1] in "+-":
        t = t[1:]
    mantissa, _, exponent_text = t.replace("E", "e").partition("e")
    whole, _, fraction = mantissa.partition(".")
    v = Fraction(0)
    try:
        for c in whole + fraction:
            v = step(step(v * 10) + int(c))
    except OverflowError:
        return None
    exponent = 0
    sign = 1
    if exponent_text[:1] in ("+", "-"):
        sign = -1 if exponent_text[0] == "-" else 1
        exponent_text = exponent_text[1:]
    for i, c in enumerate(exponent_text):
        exponent = 10 * exponent + int(c)
        if exponent >= 500:  # the digit that reaches 500 ends the exponent
            if i + 1 < len(exponent_text):
                return None
            break
    try:
        v = scale_by_power_of_ten(v, sign * exponent - len(fraction))
    except OverflowError:
        return None
    return (negative, v)







def reading():
    rows = []
    for text in sweep_inputs.READING_TEXTS:
        r = reading_value(text)
        if r is None:
            shown = "std::nullopt"
        else:
            negative, v = r
            shown = literal(rounded(-v if negative else v)) if v != 0 else (
                "-0.0L" if negative else "0.0L")
        rows.append('    {"%s", %s},' % (text, shown))
    return rows


# --- whole powers of ten ---------------------------------------------------------------------

def whole_power(t):
    """PowerOfTen for a whole t: the rounded squares of 10 for the set bits of |t|, lowest bit
    first, each product rounded, and the rounded reciprocal for negative t."""
    n = abs(t)
    square, product = Fraction(10), Fraction(1)
    while True:
        if n & 1:
            product = step(product * square)
        n >>= 1
        if n == 0:
            break
        square = step(square * square)
    return step(1 / product) if t < 0 else product


def powers():
    return ["      {%d.0L, %s}," % (t, literal(rounded(whole_power(t))))
            for t in sweep_inputs.POWER_EXPONENTS]


# Each table: its file, the line after which its rows begin (the first such line after the
# anchor), the line that ends them, and the rows.
TABLES = {
    "display": ("tests/level/display_sweep_test.cpp", "kRows[] = {", "kRows[] = {", "};", display),
    "reading": ("tests/level/reading_sweep_test.cpp", "kRows[] = {", "kRows[] = {", "};", reading),
    "powers": ("tests/level/unit_test.cpp", "WholeExponentsOverTheRangeAreTheProductOfTheRounded",
               "} rows[] = {", "  };", powers),
}


def write(name):
    path, anchor, start, end, rows = TABLES[name]
    path = __file__.rsplit("/", 2)[0] + "/" + path
    with open(path) as f:
        lines = f.read().split("\n")
    first = next(i for i, line in enumerate(lines) if anchor in line)
    begin = next(i for i in range(first, len(lines)) if lines[i].endswith(start)) + 1
    stop = next(i for i in range(begin, len(lines)) if lines[i] == end)
    lines[begin:stop] = rows()
    with open(path, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    if sys.argv[1] == "--write":
        write(sys.argv[2])
    else:
        print("\n".join(TABLES[sys.argv[1]][4]()))
