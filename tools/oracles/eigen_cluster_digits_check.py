#!/usr/bin/env python3
"""Volume check of eigVl and eigVc on matrices P*J*P^-1 (P a random small
integer matrix, 3 x 3 to 7 x 7) with clustered spectra, typed as decimals
of 13 significant digits (the engine reads them as the rationals they
spell) or as exact fractions, and on dense matrices of short decimals.

Kinds of draw:
  beside    a double c, c beside c + d (d 10^-13 to 10^-8) and values
            apart from it: the polishing of the cluster must leave the
            other values alone
  double    an exact double c, c beside values apart
  triple    c, c + d1, c + d2 (three simple values within 10^-10)
  near      a pair c, c + d (d 10^-13 to 10^-8)
  jordan    a Jordan block of 2 or 3 at c, sometimes beside c + d
  dense     random decimal entries of 1 to 4 digits

The oracle is mpmath at 50 digits on the matrix as typed (eig for the
values; the helpers of eigen_split_check.py read casline's answers and
match values one to one, nearest first).

A shown value is right when each of its parts is a true value's part to
10 significant digits of its size (at least 1), or, where another true value lies within 10^-6
of its size (a cluster tighter than 13-digit entries fix), to every digit
it shows. A column is right when it has unit length and its residual
|(A - t*I)c| on the nearest true value t its shown value stands for is
below 1e-9 of |A| (Frobenius; or its residual on the real part of such a
value, or on the value shown), and the columns of a value shown alike
span as many directions as the eigenspaces of the true values they stand
for (as in eigen_split_check.py; counted apart, as "span only").

Run:  python3 tools/oracles/eigen_cluster_digits_check.py build/bin/casline [--draws N] [--seed S] [--show]
      python3 tools/oracles/eigen_cluster_digits_check.py --compare OLD NEW [--draws N]
The second lists every line right with OLD and wrong with NEW, and the
lines wrong with both or mended.
"""
import os
import random
import sys

import mpmath
import sympy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import eigen_split_check as split  # noqa: E402


def others(rng, count, avoid):
    out = []
    while len(out) < count:
        v = sympy.Rational(rng.randint(-12, 12), rng.choice([1, 1, 2]))
        if all(abs(v - a) > sympy.Rational(1, 2) for a in avoid + out):
            out.append(v)
    return out


def offset(rng, low, high):
    return sympy.Rational(rng.choice([1, 2, 3, 5]), 10 ** rng.randint(low, high)) * rng.choice([1, -1])


def blocks_of(rng, kind, n):
    c = sympy.Rational(rng.randint(-9, 9), rng.choice([1, 1, 2]))
    if kind == "beside":
        blocks = [(c, 1), (c, 1), (c + offset(rng, 8, 13), 1)]
    elif kind == "double":
        blocks = [(c, 1), (c, 1)]
    elif kind == "triple":
        blocks = [(c, 1), (c + offset(rng, 10, 13), 1), (c + offset(rng, 10, 13), 1)]
        if blocks[1][0] == blocks[2][0]:
            blocks[2] = (c - (blocks[1][0] - c), 1)
    elif kind == "near":
        blocks = [(c, 1), (c + offset(rng, 8, 13), 1)]
    else:  # jordan
        blocks = [(c, rng.choice([2, 2, 3]))]
        if rng.random() < 0.5:
            blocks.append((c + offset(rng, 5, 8), 1))
    used = sum(size for _, size in blocks)
    n = max(n, used + 1)
    blocks += [(v, 1) for v in others(rng, n - used, [c])]
    rng.shuffle(blocks)
    return blocks


def draw(rng):
    kind = rng.choice(["beside", "beside", "double", "triple", "triple", "near", "jordan", "jordan", "dense"])
    n = rng.choice([3, 4, 5, 6, 6, 7])
    if kind == "dense":
        digits = rng.randint(1, 4)
        a = sympy.Matrix(n, n, lambda i, j: sympy.Rational(rng.randint(-10 ** digits, 10 ** digits),
                                                           10 ** rng.randint(0, digits)))
        return kind, a
    j = split.jordan(blocks_of(rng, kind, n))
    p = split.random_p(rng, j.shape[0])
    return kind, (p * j * p.inv()).applyfunc(sympy.expand)


def cases(draws, seed):
    rng = random.Random(seed)
    out = []
    for _ in range(draws):
        kind, a = draw(rng)
        typing = "exact" if kind != "dense" and rng.random() < 0.25 else "decimal"
        text, exact = split.typed(a, typing)
        if len(text) > 1500:
            continue
        out.append((kind, typing, text, exact))
    return out


def shown_digits(text):
    """Significant digits of a printed real part or imaginary part."""
    body = text.strip().lstrip("+-").split("\u1d07")[0].split("e")[0].replace(".", "").lstrip("0")
    return max(1, len(body.rstrip("0")) if body else 1)


def texts_of(line):
    line = line.strip()
    if not (line.startswith("{") and line.endswith("}")):
        return None
    return line[1:-1].split(",")


def part_right(g, x, size, digits):
    unit = 10.0 ** (mpmath.floor(mpmath.log10(size)) - digits + 1)
    return abs(g - x) <= 0.501 * float(unit)


def value_right(g, text, x, clustered):
    # Each part to 10 significant digits of the value's size (at least 1).
    size = max(abs(x), 1.0)
    if part_right(g.real, x.real, size, 10) and part_right(g.imag, x.imag, size, 10):
        return True
    if not clustered:
        return False
    # Fewer digits where the entries do not fix the cluster's values apart:
    # each one it shows must be right.
    d = shown_digits(text.replace("\u2148", "").split("+")[0])
    unit = 10.0 ** (mpmath.floor(mpmath.log10(max(abs(g), 1.0))) - d + 1)
    return abs(g - x) <= 0.501 * float(unit)


def judge(vl, vc, exact, spaces):
    true = spaces.true
    shown = split.values_of(vl)
    texts = texts_of(vl)
    if shown is None or texts is None:
        return "eigVl: no list (" + vl[:80] + ")"
    if len(shown) != len(true):
        return "eigVl: %d values" % len(shown)
    m = split.match(shown, true)
    for j, g in enumerate(shown):
        t = true[m[j]]
        size = max(1.0, abs(complex(t)))
        clustered = any(i != m[j] and abs(complex(true[i] - t)) <= 1e-6 * size for i in range(len(true)))
        # eigVl's tidying drops an imaginary part below 10^-6 with or without
        # the real part's tiny fraction.
        forms = [complex(t), split.tidied(t)]
        if abs(complex(t).imag) < 1e-6:
            forms.append(complex(complex(t).real, 0))
        if not any(value_right(g, texts[j], x, clustered) for x in forms):
            return "eigVl: value %r for %s (%s)" % (g, mpmath.nstr(t, 15), vl[:200])
    cells = split.matrix_of(vc)
    if cells is None:
        return "eigVc: no matrix (" + vc[:80] + ")"
    n = exact.shape[0]
    if len(cells) != n or any(len(row) != n for row in cells):
        return "eigVc: shape"
    a = [[complex(spaces.a[r, c]) for c in range(n)] for r in range(n)]
    norm = max(1.0, sum(abs(x) ** 2 for row in a for x in row) ** 0.5)
    columns = [[cells[r][j] for r in range(n)] for j in range(n)]
    for j, col in enumerate(columns):
        length = sum(abs(x) ** 2 for x in col) ** 0.5
        if abs(length - 1) > 1e-8:
            return "eigVc: column %d length %g" % (j + 1, length)
        # On the true values the shown value stands for, their real parts
        # (a real column of a pair 10^-7 off the axis) or the value shown.
        centres = {shown[j]}
        for k in range(n):
            if shown[k] == shown[j]:
                centres |= {complex(true[m[k]]), complex(complex(true[m[k]]).real, 0)}
        res = min(sum(abs(sum(a[r][c] * col[c] for c in range(n)) - t * col[r]) ** 2
                      for r in range(n)) ** 0.5 for t in centres)
        if res > 1e-9 * norm:
            return "eigVc: column %d residual %.3g of |A|" % (j + 1, res / norm)
    wrong = split.vectors_wrong(spaces, shown, cells)
    if wrong is not None and "span" in wrong:
        return SPAN + wrong
    return None


# Columns of a value shown alike that span fewer directions than the
# eigenspaces of the true values they stand for: counted apart, since a
# Jordan block of typed decimals splits into values whose vectors lie
# 10^-6 apart, which no residual tells from one.
SPAN = "span only: "

TRUTH = {}


def judge_all(casline, all_cases, mode):
    lines = []
    for _, _, text, _ in all_cases:
        lines += ["eigVl(%s)" % text, "eigVc(%s)" % text]
    out = split.run(casline, lines, mode)
    verdicts = []
    for k, (_, _, _, exact) in enumerate(all_cases):
        vl = out[2 * k] if 2 * k < len(out) else ""
        vc = out[2 * k + 1] if 2 * k + 1 < len(out) else ""
        if k not in TRUTH:
            TRUTH[k] = split.Spaces(exact, split.truth(exact))
        spaces = TRUTH[k]
        nonreal = any(abs(split.tidied(t).imag) > 0 for t in spaces.true)
        if mode == "--real" and nonreal:
            verdicts.append(None if "Non-Real" in vl and "Non-Real" in vc else "real mode answered " + vl[:80])
            continue
        verdicts.append(judge(vl, vc, exact, spaces))
    return verdicts


def span_count(verdicts):
    return sum(v is not None and v.startswith(SPAN) for v in verdicts)


def main():
    return split.check_command(cases, judge_all, 400, 1313,
                               wrong=lambda v: v is not None and not v.startswith(SPAN),
                               note=lambda verdicts: " (span only %d)" % span_count(verdicts))


if __name__ == "__main__":
    sys.exit(main())
