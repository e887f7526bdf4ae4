#!/usr/bin/env python3
"""Sums and products of a piecewise on the index whose condition sets a
typed real, given by a with or written in, against a constant it matches to
its last digits (x + k*10^-13 > pi at x = 3.1415926535901), and neighbours
whose condition holds sin or cos of a number beside a with's value, in
Standard and Assistant modes. Each term is decided by mpmath at 50 digits
on the exact value the typed real shows.

Output: tools/oracles/judge_value/near_tie_sign_bodies.txt, a moded vector
file in the format and with the kinds of sign_piece_bodies_oracle.py, whose
helpers it shares. Read by tools/casline/tests/value_body_vectors.cpp.

Run:  python3 tools/oracles/near_tie_sign_bodies_oracle.py [count] [out] [seed]
(count cases of each family, 12 by default; a volume check takes more, with
another seed.)
"""


import mpmath as mp

from sign_piece_bodies_oracle import write_family_rows

mp.mp.dps = 50

CONSTANTS = [("22/7", mp.mpf(22) / 7), ("pi", mp.pi), ("_e", mp.e), ("sqrt(2)", mp.sqrt(2)), ("ln(7)", mp.log(7)), ("sin(1)+2", mp.sin(1) + 2),
             ("_e+21/57", mp.e + mp.mpf(21) / 57), ("cos(2)+3", mp.cos(2) + 3)]
RELATIONS = [(">", lambda d: d > 0), ("<", lambda d: d < 0), (">=", lambda d: d >= 0), ("<=", lambda d: d <= 0)]
MODES = [("--standard", "Standard"), ("--decimal", "Decimal"), ("--display assistant", "Assistant")]


def near(rng, c):
    """A 14-digit real within about 10^-11 of c, not within 3*10^-14."""
    while True:
        x = mp.nstr(c + rng.randint(-90, 90) * mp.mpf(10) ** -13, 14, strip_zeros=False)
        if abs(mp.mpf(x) - c) > mp.mpf("3e-14"):
            return x


def combine(sign, values):
    if sign == "_sum":
        return sum(values)
    p = 1
    for v in values:
        p *= v
    return p


def near_tie(rng, written):
    """Σ or Π of piecewise(x + k*10^-13 REL C, a, b), x given or written."""
    cs, c = rng.choice(CONSTANTS)
    rel, holds = rng.choice(RELATIONS)
    sign = rng.choice(["_sum", "_prod"])
    a, b = rng.sample([1, 2, 3, 5], 2)
    n = rng.choice([0, 0, rng.randint(1, 8)])
    x = near(rng, c)
    lhs = (x if written else "x") + "+k*10^(-13)"
    body = "piecewise(%s%s%s,%d,%d)" % (lhs, rel, cs, a, b)
    line = "%s(%s,k,0,%d)" % (sign, body, n) + ("" if written else "|x=%s" % x)
    return line, combine(sign, [a if holds(mp.mpf(x) + k * mp.mpf(10) ** -13 - c) else b for k in range(n + 1)])


def trig_beside_with(rng):
    """Σ or Π of piecewise(x + k REL sin(m) or cos(m), a, b) | x = X."""
    fn = rng.choice(["sin", "cos"])
    m = rng.randint(1, 3)
    c = mp.sin(m) if fn == "sin" else mp.cos(m)
    rel, holds = rng.choice(RELATIONS)
    sign = rng.choice(["_sum", "_prod"])
    a, b = rng.sample([1, 2, 3, 5], 2)
    lo = rng.randint(-3, 0)
    hi = lo + rng.randint(0, 5)
    x = "%.2f" % (float(c) + rng.uniform(-2.5, 2.5))
    line = "%s(piecewise(x+k%s%s(%d),%d,%d),k,%d,%d)|x=%s" % (sign, rel, fn, m, a, b, lo, hi, x)
    return line, combine(sign, [a if holds(mp.mpf(x) + k - c) else b for k in range(lo, hi + 1)])


FAMILIES = [
    ("a with's real at a near tie with a constant", lambda rng: near_tie(rng, False)),
    ("the same real written in", lambda rng: near_tie(rng, True)),
    ("sin or cos beside a with's value", trig_beside_with),
]


def main():
    write_family_rows("near_tie_sign_bodies_oracle.py", "near_tie_sign_bodies.txt", 12, 11, FAMILIES, modes=MODES)


if __name__ == "__main__":
    main()
