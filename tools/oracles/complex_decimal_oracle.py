#!/usr/bin/env python3
"""Square roots, powers, moduli and logarithms of complex numbers, and the
inverse trigonometric and hyperbolic functions on and beside their branch
cuts, in Decimal Complex mode, against mpmath at 40 digits.

Parts run from 1E-200 to 1E200 with both signs, so that rows meet parts far
apart in size (a square whose sum would leave the range, a real part lost
against the imaginary one) and negative real bases, whose half-integer powers
are purely imaginary. Each row holds the true real and imaginary parts to 15
digits; the test (tools/casline/tests/complex_decimal_vectors.cpp) compares
each part by itself, relative to its own size, so a wrong sign or size of a
small part shows even beside a large one.

Writes tools/oracles/numeric/complex_decimal.txt and, for the inverse
functions, tools/oracles/numeric/inverse_cuts.txt (the test allows those
1e-10 of each part: their logarithm formulas lose up to two of the 13
digits by cancellation), lines
    INPUT => RE IM
with "--" lines of casline options for the lines below and "# " headings.

It writes tools/oracles/numeric/complex_ln_near_one.txt too: ln z of points
with |z| within 1E-3 of 1 (one part 1+d or -(1+d) with 13 digits, the other
at most 1E-3), whose real part is small; the test wants it within 1E-15
absolute, far below the half unit of |z|'s 13th digit that a logarithm of
the rounded modulus loses.

It also writes tools/oracles/numeric/complex_quotients.txt: quotients with a
complex number in Decimal Complex mode (a complex number over a real or a
whole number, a real or a whole number over a complex number, one complex
number over another; typed, stored, taken from ans, or as elements of lists
divided by a real or a list), each part the true quotient rounded half up
to 13 digits, which the test wants digit for digit: each part is one
division, not a product with a 13-digit reciprocal. Over a complex number
the quotient is the numerator times the conjugate over the squared
modulus; the parts of a complex number there are whole numbers of at most
six digits times one power of ten (a real numerator has at most six
digits), so the squared modulus and the numerator's products are exact in
13 digits and the division is the one rounding. A part whose true value
lies within 0.02 of a unit of its 13th digit from a halfway point is left
out (the kernel's own arithmetic may round it either way). Lines that set
up the next ones begin with "> ".
No arguments.
"""

import os
import random
from decimal import Decimal
from fractions import Fraction

import mpmath

mpmath.mp.dps = 40
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numeric", "complex_decimal.txt")
OUT_CUTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numeric", "inverse_cuts.txt")
OUT_QUOTIENTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numeric", "complex_quotients.txt")
OUT_LN_NEAR_ONE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "numeric", "complex_ln_near_one.txt")
M = mpmath.mpf


def part(rng):
    e = rng.choice([0, 0, 0, 3, -3, 20, -20, 50, -50, 150, -150])
    m = round(rng.uniform(-9.9, 9.9), rng.randint(0, 6))
    return f"{m!r}E{e}" if e else repr(m)


def typed(text):
    return text.replace("E", "_E")


def ztext(re, im):
    return f"({typed(re)}+({typed(im)})_i)"


def fifteen(v):
    return mpmath.nstr(v, 15, min_fixed=1, max_fixed=0).replace("e", "E") if v != 0 else "0"


def row(text, value):
    value = mpmath.mpc(value)
    return f"{text} => {fifteen(value.real)} {fifteen(value.imag)}"


INVERSES = {"sin⁻¹": mpmath.asin, "cos⁻¹": mpmath.acos, "tan⁻¹": mpmath.atan, "sinh⁻¹": mpmath.asinh,
            "cosh⁻¹": mpmath.acosh, "tanh⁻¹": mpmath.atanh}


def decimal_text(rng, low, high):
    return repr(round(rng.uniform(low, high), rng.randint(1, 4)))


def inverse_function_rows():
    """Inverse functions on their branch cuts (reals beyond +-1 for sin⁻¹,
    cos⁻¹ and tanh⁻¹, reals below 1 for cosh⁻¹, imaginaries beyond +-i for
    tan⁻¹ and sinh⁻¹), where the principal value takes the side that the
    logarithm formulas give for exact input, and beside the cuts."""
    rng = random.Random(7121)
    lines = ["# Inverse functions on their branch cuts"]
    real_cuts = {"sin⁻¹": [(1.0001, 40), (-40, -1.0001)], "cos⁻¹": [(1.0001, 40), (-40, -1.0001)],
                 "tanh⁻¹": [(1.0001, 40), (-40, -1.0001)], "cosh⁻¹": [(-40, -1.0001), (-0.9999, 0.9999)]}
    fixed = {"sin⁻¹": ["2.", "-2.", "1.", "-1."], "cos⁻¹": ["2.", "-2.", "-1."], "tanh⁻¹": ["2.", "-2.", "1.5"],
             "cosh⁻¹": ["-2.", "-0.5", "-1.", "0.", "0.9", "-7.25", "2."]}
    for name, ranges in real_cuts.items():
        texts = list(fixed[name])
        for low, high in ranges:
            texts += [decimal_text(rng, low, high) for _ in range(4)]
        for text in texts:
            lines.append(row(f"{name}({text})", INVERSES[name](mpmath.mpc(M(text), 0))))
    for name in ("tan⁻¹", "sinh⁻¹"):
        texts = ["2.", "-2.", "1.5"] + [decimal_text(rng, 1.0001, 40) for _ in range(3)] + \
                [decimal_text(rng, -40, -1.0001) for _ in range(3)]
        for text in texts:
            lines.append(row(f"{name}({text}_i)", INVERSES[name](mpmath.mpc(0, M(text)))))
    lines.append("# Inverse functions beside their cuts and elsewhere in the plane")
    for name in INVERSES:
        for _ in range(4):
            re, im = decimal_text(rng, -5, 5), decimal_text(rng, -5, 5)
            lines.append(row(f"{name}({re}+({im})_i)", INVERSES[name](mpmath.mpc(M(re), M(im)))))
    return lines


def thirteen(v):
    """A part rounded half up to 13 digits, or None within 0.02 of a unit of
    a halfway point."""
    v = mpmath.mpf(v)
    if v == 0:
        return "0"
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    scaled = abs(v) / mpmath.power(10, e - 12)
    if scaled >= 10 ** 13:
        e += 1
        scaled /= 10
    elif scaled < 10 ** 12:
        e -= 1
        scaled *= 10
    frac = scaled - mpmath.floor(scaled)
    if abs(frac - mpmath.mpf("0.5")) < mpmath.mpf("0.02"):
        return None
    digits = int(mpmath.floor(scaled + mpmath.mpf("0.5")))
    if digits >= 10 ** 13:
        digits //= 10
        e += 1
    text = str(digits).rstrip("0") or "0"
    mantissa = text[0] + ("." + text[1:] if len(text) > 1 else "")
    return ("-" if v < 0 else "") + mantissa + "E" + str(e)


def exact_row(text, value):
    """INPUT => RE IM, each part to 13 digits; None near a halfway point."""
    value = mpmath.mpc(value)
    re, im = thirteen(value.real), thirteen(value.imag)
    return None if re is None or im is None else f"{text} => {re} {im}"


def short_part(rng):
    """A typed part of 1 to 7 digits, now and then with an exponent."""
    digits = rng.randint(1, 7)
    m = round(rng.uniform(-9.9, 9.9), digits - 1)
    if m == 0:
        m = 0.7
    e = rng.choice([0, 0, 0, 0, 3, -3, 12, -12])
    return f"{m!r}E{e}" if e else repr(m)


def scaled_parts(rng, count):
    """count typed parts, each a whole number of 1 to 6 digits (either sign)
    times one shared power of ten."""
    scale = rng.choice([0, 0, -1, -2, -3, -6, 1, 3, -12, 12])
    texts = []
    for _ in range(count):
        digits = rng.randint(1, 6)
        n = rng.randint(10 ** (digits - 1), 10 ** digits - 1) * rng.choice([1, -1])
        texts.append("{:E}".format(Decimal(n).scaleb(scale)).replace("E+", "E"))
    return texts


def complex_quotient_rows():
    """Quotients with a complex number, each part one division."""
    rng = random.Random(5166)
    lines = ["# Generated by tools/oracles/complex_decimal_oracle.py; do not edit.", "--decimal --complex"]

    def add(out, text, value):
        r = exact_row(text, value)
        if r is None:
            return False
        out.append(r)
        return True

    def z(re, im):
        return mpmath.mpc(M(re), M(im))

    lines.append("# The reported cases: a list element, a real over a complex number, a whole divisor")
    lines += ["> {0.3+0.6_i,2}->vl", "> (vl)/(3.)->vm"]
    add(lines, "vm[1]", z("0.3", "0.6") / 3)
    add(lines, "vm[2]", mpmath.mpc(2) / 3)
    add(lines, "(0.3+0.6_i)/3", z("0.3", "0.6") / 3)
    add(lines, "2./(0.3+0.6_i)", 2 / z("0.3", "0.6"))
    lines.append("# A matrix element, and a complex factor among reals in the order written")
    lines += ["> [[0.3+0.6_i,2.]]->vn", "> (vn)/(3.)->vm"]
    add(lines, "vm[1,1]", z("0.3", "0.6") / 3)
    add(lines, "7.*(0.3+0.6_i)/3.", 7 * z("0.3", "0.6") / 3)
    add(lines, "(0.3+0.6_i)/3.*7.", z("0.3", "0.6") / 3 * 7)
    add(lines, "(1.5+2.5_i)*(2.-1._i)/(0.5+0.5_i)", z("1.5", "2.5") * z("2", "-1") / z("0.5", "0.5"))

    lines.append("# A typed complex number over a real or a whole number")
    count = 0
    while count < 40:
        re, im = short_part(rng), short_part(rng)
        if rng.random() < 0.5:
            d = short_part(rng)
            ok = add(lines, f"{ztext(re, im)}/({typed(d)})", z(re, im) / M(d))
        else:
            n = rng.randint(2, 999)
            ok = add(lines, f"{ztext(re, im)}/{n}", z(re, im) / n)
        count += ok

    lines.append("# A real or a whole number over a typed complex number")
    count = 0
    while count < 40:
        re, im = scaled_parts(rng, 2)
        if rng.random() < 0.6:
            d = scaled_parts(rng, 1)[0]
            ok = add(lines, f"({typed(d)})/{ztext(re, im)}", M(d) / z(re, im))
        else:
            n = rng.randint(1, 999)
            ok = add(lines, f"{n}/{ztext(re, im)}", n / z(re, im))
        count += ok

    lines.append("# One complex number over another")
    count = 0
    while count < 20:
        (a, b), (c, d) = scaled_parts(rng, 2), scaled_parts(rng, 2)
        count += add(lines, f"{ztext(a, b)}/{ztext(c, d)}", z(a, b) / z(c, d))

    lines.append("# Stored in vz and vr, or taken from ans")
    count = 0
    while count < 30:
        re, im = scaled_parts(rng, 2)
        d = scaled_parts(rng, 1)[0]
        kind = rng.choice(["z over r", "r over z", "ans over r", "r over ans"])
        if kind == "z over r":
            value, line = z(re, im) / M(d), "(vz)/(vr)"
        elif kind == "r over z":
            value, line = M(d) / z(re, im), "(vr)/(vz)"
        elif kind == "ans over r":
            value, line = z(re, im) / M(d), "(ans)/(vr)"
        else:
            value, line = M(d) / z(re, im), "(vr)/(ans)"
        row_text = exact_row(line, value)
        if row_text is None:
            continue
        setup = [f"> {typed(d)}->vr"]
        setup.append(f"> {ztext(re, im)}->vz" if "ans" not in kind else f"> {ztext(re, im)}")
        lines += setup + [row_text]
        count += 1

    lines.append("# Lists with complex elements divided by a real, and a real over such a list")
    count = 0
    while count < 20:
        n = rng.randint(1, 3)
        parts = [tuple(scaled_parts(rng, 2)) for _ in range(n)]
        d = scaled_parts(rng, 1)[0]
        over = rng.random() < 0.6
        values = [z(re, im) / M(d) if over else M(d) / z(re, im) for re, im in parts]
        rows = [exact_row(f"vm[{k + 1}]", v) for k, v in enumerate(values)]
        if any(r is None for r in rows):
            continue
        elements = ",".join(f"{typed(re)}+({typed(im)})_i" for re, im in parts)
        lines.append(f"> {{{elements}}}->vl")
        lines.append(f"> (vl)/({typed(d)})->vm" if over else f"> ({typed(d)})/(vl)->vm")
        lines += rows
        count += 1
    return lines


def main():
    rng = random.Random(5165)
    lines = ["# Generated by tools/oracles/complex_decimal_oracle.py; do not edit.", "--decimal --complex"]
    lines.append("# Square roots with parts far apart in size, and beside a negative real part")
    fixed = [("sqrt(-4_E20+_i)", mpmath.sqrt(mpmath.mpc(M("-4e20"), 1))),
             ("sqrt(-4+0.001_i)", mpmath.sqrt(mpmath.mpc(-4, M("0.001")))),
             ("sqrt(-4)", mpmath.mpc(0, 2)),
             ("sqrt(-2_E-300)", mpmath.sqrt(mpmath.mpc(M("-2e-300"), 0))),
             ("sqrt(-4_E20-_i)", mpmath.sqrt(mpmath.mpc(M("-4e20"), -1))),
             ("sqrt(2_E300+3_E300*_i)", mpmath.sqrt(mpmath.mpc(M("2e300"), M("3e300"))))]
    lines += [row(t, v) for t, v in fixed]
    for _ in range(14):
        re, im = part(rng), part(rng)
        lines.append(row(f"sqrt{ztext(re, im)}", mpmath.sqrt(mpmath.mpc(M(re), M(im)))))
    lines.append("# Half-integer powers: a root times a power, never an angle")
    for re, im, exponent in [("-4E20", "1", "3/2"), ("-4E20", "1", "-1/2"), ("-1E200", "1E-200", "0.5"),
                             ("3", "4", "-3/2"), ("-2.5", "-1E-9", "5/2"), ("1E-20", "-7", "1.5")]:
        q = Fraction(exponent)
        y = mpmath.mpf(q.numerator) / q.denominator
        lines.append(row(f"{ztext(re, im)}^({exponent})", mpmath.power(mpmath.mpc(M(re), M(im)), y)))
    lines.append("# Other powers of large and small bases: the base scaled to units first")
    for re, im, exponent in [("2E200", "3E199", "1/4"), ("5E100", "-2E99", "0.3"), ("-7E250", "3E250", "2/3"),
                             ("1E-150", "3E-150", "1/3"), ("7E-200", "-4E-201", "-2/3"), ("-3E120", "-5E119", "-1.25")]:
        q = Fraction(exponent)
        y = mpmath.mpf(q.numerator) / q.denominator
        lines.append(row(f"{ztext(re, im)}^({exponent})", mpmath.power(mpmath.mpc(M(re), M(im)), y)))
    lines.append("# Half-integer powers of negative reals are purely imaginary")
    for base, exponent in [("-4", "1.5"), ("-4", "-0.5"), ("-9", "2.5"), ("-2", "0.5"), ("-0.25", "-1.5")]:
        lines.append(row(f"({base})^{exponent}", mpmath.power(mpmath.mpc(M(base)), M(exponent))))
    lines.append("# Moduli of parts far apart in size")
    lines.append(row("abs(-4416.19+4.2_E-150_i)", abs(mpmath.mpc(M("-4416.19"), M("4.2e-150")))))
    for _ in range(8):
        re, im = part(rng), part(rng)
        lines.append(row(f"abs{ztext(re, im)}", abs(mpmath.mpc(M(re), M(im)))))
    lines += modulus_range_rows()
    lines.append("# Logarithms: the modulus scaled, the angle from the parts")
    for _ in range(10):
        re, im = part(rng), part(rng)
        lines.append(row(f"ln{ztext(re, im)}", mpmath.log(mpmath.mpc(M(re), M(im)))))
    lines += ["--decimal --complex --display assistant", "# As written, the square root of a negative real"]
    lines.append(row("sqrt(-4)", mpmath.mpc(0, 2)))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    cuts = ["# Generated by tools/oracles/complex_decimal_oracle.py; do not edit.", "--decimal --complex"]
    with open(OUT_CUTS, "w") as f:
        f.write("\n".join(cuts + inverse_function_rows()) + "\n")
    with open(OUT_QUOTIENTS, "w") as f:
        f.write("\n".join(complex_quotient_rows()) + "\n")
    with open(OUT_LN_NEAR_ONE, "w") as f:
        f.write("\n".join(ln_near_one_rows()) + "\n")


def modulus_range_rows():
    """Moduli of parts alike in size whose squares leave the double range
    (below 1E-154 or above 1E154), a random stream of its own, and angles of
    parts whose quotient leaves it."""
    rng = random.Random(51651)
    lines = ["# Moduli of parts alike in size near the ends of the range: the squares leave it"]
    pairs = [("3.3E-200", "4.1E-200"), ("3.3E200", "4.1E200"), ("1.5E160", "2E160"), ("3E200", "4E200"),
             ("-9.064E-237", "-5E-235"), ("4.953767E-259", "-2.359515006338E-261")]
    while len(pairs) < 30:
        e = rng.choice([1, -1]) * rng.randint(155, 300)
        mantissa = lambda: "%.*f" % (rng.randint(0, 6), rng.uniform(-9.9, 9.9))
        pairs.append(("%sE%d" % (mantissa(), e), "%sE%d" % (mantissa(), e + rng.randint(-2, 2))))
    for re, im in pairs:
        lines.append(row(f"abs{ztext(re, im)}", abs(mpmath.mpc(M(re), M(im)))))
    lines.append("# Angles of parts so far apart that their quotient leaves the range")
    for re, im in [("-3.3E-200", "4.1E200"), ("-3.3E-250", "-4.1E200"), ("3.3E-250", "-4.1E200"),
                   ("7.25E-160", "1.5E160"), ("-1E-300", "2.5E10"), ("4.4E-10", "-6E300")]:
        lines.append(row(f"arg{ztext(re, im)}", mpmath.arg(mpmath.mpc(M(re), M(im)))))
    return lines


def ln_near_one_rows():
    """ln z with |z| near 1, a random stream of its own."""
    rng = random.Random(5165)
    lines = ["# Generated by tools/oracles/complex_decimal_oracle.py; do not edit.", "--decimal --complex",
             "# Logarithms of points near the unit circle: the real part is small"]
    points = [("1.000000000002", "-8.91281E-7"), ("-2.15961E-6", "0.9999999999971")]
    while len(points) < 60:
        d = rng.choice([1, -1]) * round(10 ** rng.uniform(-12, -3), 13)
        big = "%.13g" % (1 + d)
        small = "%.6g" % (10 ** rng.uniform(-8, -3) * rng.choice([1, -1]))
        if rng.random() < 0.3:
            big = "-" + big
        points.append((big, small) if rng.random() < 0.5 else (small, big))
    for re, im in points:
        re, im = re.replace("e", "E"), im.replace("e", "E")
        lines.append(row(f"ln{ztext(re, im)}", mpmath.log(mpmath.mpc(M(re), M(im)))))
    return lines


if __name__ == "__main__":
    main()
