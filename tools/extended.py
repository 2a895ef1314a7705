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
