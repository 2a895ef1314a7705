"""The x87 extended format in exact rational arithmetic: one rounding to a 64-bit significand,
to nearest with ties to even, with the format's denormals and its overflow to infinity. The
table generators build every expected value from these steps."""

from fractions import Fraction

BIAS = 16383
MIN_EXPONENT = 1 - BIAS - 63  # the exponent of a significand's lowest bit at the bottom
MAX_BIASED = 0x7FFF
INFINITY = "inf"


def rounded(x):
    """x rounded to extended: (negative, significand, exponent) with x ~ significand 2^exponent,
    the significand normalised (bit 63 set) unless the value is a denormal, or INFINITY."""
    negative = x < 0
    x = abs(Fraction(x))
    if x == 0:
        return (negative, 0, 0)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if Fraction(2) ** e > x:
        e -= 1
    # 2^e <= x < 2^(e+1): keep 64 bits, the lowest of weight 2^(e-63), but no finer than the
    # denormals' 2^MIN_EXPONENT.
    low = max(e - 63, MIN_EXPONENT)
    scaled = x / Fraction(2) ** low
    whole = scaled.numerator // scaled.denominator
    rest = scaled - whole
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and whole % 2 == 1):
        whole += 1
    if whole == 1 << 64:
        whole >>= 1
        low += 1
    if whole >= 1 << 63 and low + 63 > BIAS:
        return INFINITY
    return (negative, whole, low)


def value(r):
    negative, significand, exponent = r
    v = Fraction(significand) * Fraction(2) ** exponent
    return -v if negative else v


def literal(r):
    """A C++ long double literal of the extended value: an odd significand, or 0x1p..."""
    negative, significand, exponent = r
    if significand == 0:
        return "-0.0L" if negative else "0.0L"
    while significand % 2 == 0:
        significand //= 2
        exponent += 1
    return "%s0x%Xp%dL" % ("-" if negative else "", significand, exponent)


def from_literal(text):
    """The value of a literal as literal() writes it."""
    import re

    m = re.fullmatch(r"(-?)0x([0-9A-F]+)p(-?\d+)L", text)
    if not m:
        return Fraction(text.rstrip("L"))
    v = Fraction(int(m.group(2), 16)) * Fraction(2) ** int(m.group(3))
    return -v if m.group(1) else v


def tabled_power(k):
    """The extended value nearest 10^k, as the scaling's tables hold it."""
    return value(rounded(Fraction(10) ** k))


def step(x):
    """x rounded to extended, as a value; overflow is an error here."""
    r = rounded(x)
    if r == INFINITY:
        raise OverflowError
    return value(r)


def scale_by_power_of_ten(v, n):
    """ScaleByPowerOfTen: v x 10^n by the tabled steps 10^a, 10^(32 b), 10^(512 c) of
    |n| = a + 32 b + 512 c that are not 1, each product or quotient rounded."""
    if n <= -5120:
        return Fraction(0)
    m = abs(n)
    for k in (m % 32, 32 * ((m // 32) % 16), 512 * (m // 512)):
        if k != 0:
            p = tabled_power(k)
            v = step(v * p if n > 0 else v / p)
    return v
