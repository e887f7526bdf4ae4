#!/usr/bin/env python3
"""Quadratic, cubic and quartic regressions run as Main command lines on
prgline (QuadReg, CubicReg, QuartReg of list1 and list2), their
coefficients read back (aCoef .. eCoef, shown to 10 digits) and judged
against the exact least-squares solution computed with fractions.

Data drawn: small integer abscissae, abscissae with a large offset
(1000..1e6 plus small steps), decimal data of up to 6 digits, exact fits
(the data lie on a polynomial), data with repeated abscissae, and the
smallest sample sizes (degree + 1 points).

A coefficient is right when it agrees with the exact one within one unit
of its 10th significant digit, or within 1e-9 of the largest coefficient
where the exact one is near zero; answers to ill-conditioned data
(condition number of the normal equations above 1e12) are only counted as
honest when they miss. An error message where the normal equations are
regular counts as honest.

usage: python3 polynomial_regression_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import random
import re
import subprocess
import sys
from decimal import Decimal
from fractions import Fraction


def run_session(binary, lines, opts=(), timeout=60):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binary] + list(opts)
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True,
                           timeout=timeout + 10)
    except subprocess.TimeoutExpired:
        return None, 'hang'
    res = p.stdout.split('\n')
    if res and res[-1] == '':
        res.pop()
    if p.returncode == 124:
        return res, 'hang'
    if p.returncode not in (0, 1):
        return res, 'crash rc=%d' % p.returncode
    return res, None


def solve(M, v):
    n = len(M)
    A = [list(r) + [v[i]] for i, r in enumerate(M)]
    for c in range(n):
        p = next((r for r in range(c, n) if A[r][c] != 0), None)
        if p is None:
            return None
        A[c], A[p] = A[p], A[c]
        for r in range(n):
            if r != c and A[r][c] != 0:
                f = A[r][c] / A[c][c]
                A[r] = [a - f * b for a, b in zip(A[r], A[c])]
    return [A[i][n] / A[i][i] for i in range(n)]


def exact_fit(xs, ys, deg):
    """coefficients highest power first"""
    k = deg + 1
    M = [[sum(x ** (i + j) for x in xs) for j in range(k)] for i in range(k)]
    v = [sum(y * x ** i for x, y in zip(xs, ys)) for i in range(k)]
    c = solve(M, v)
    if c is None:
        return None, float('inf')
    try:
        import numpy as np
        cond = float(np.linalg.cond(np.array([[float(a) for a in r] for r in M])))
    except Exception:
        cond = 0.0
    return list(reversed(c)), cond


def draw_dataset(rng):
    deg = rng.choice([2, 3, 4])
    n = rng.choice([deg + 1, deg + 2, rng.randint(deg + 1, 12), rng.randint(10, 30)])
    style = rng.choice(['int', 'int', 'offset', 'decimal', 'exact', 'repeat'])
    if style == 'offset':
        base = rng.choice([1000, 20000, 10 ** 6])
        xs = [Fraction(base + i * rng.choice([1, 2, 5])) for i in range(n)]
    elif style == 'decimal':
        xs = sorted(set(Fraction(Decimal('%.3f' % rng.uniform(-50, 50))) for _ in range(n)))
        n = len(xs)
    elif style == 'repeat':
        pool = list(range(-5, 6))
        xs = [Fraction(rng.choice(pool)) for _ in range(n)]
    else:
        xs = [Fraction(x) for x in rng.sample(range(-20, 21), n)]
    if style == 'exact':
        coef = [Fraction(rng.randint(-9, 9), rng.choice([1, 2, 4])) for _ in range(deg + 1)]
        ys = [sum(c * x ** (deg - i) for i, c in enumerate(coef)) for x in xs]
    else:
        ys = [Fraction(Decimal('%.*f' % (rng.randint(0, 3), rng.uniform(-1000, 1000)))) for _ in xs]
    return deg, xs, ys, style


def ftext(f):
    if f.denominator == 1:
        return str(f.numerator)
    d = Decimal(f.numerator) / Decimal(f.denominator)
    return format(d.normalize(), 'f')


def to_num(text):
    t = text.strip().replace('−', '-')
    t = re.sub(r'ᴇ\+?', 'e', t)
    m = re.fullmatch(r'(-?\d+)/(\d+)', t)
    if m:
        return Fraction(int(m.group(1)), int(m.group(2)))
    try:
        return Fraction(Decimal(t))
    except Exception:
        return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='polynomial_regression_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=300)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    binary = args.bin.rstrip('/') + '/prgline'
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    fails = []
    names = ['aCoef', 'bCoef', 'cCoef', 'dCoef', 'eCoef']
    cmd = {2: 'QuadReg', 3: 'CubicReg', 4: 'QuartReg'}
    sets = [draw_dataset(rng) for _ in range(args.count)]
    for start in range(0, len(sets), 20):
        chunk = sets[start:start + 20]
        lines, where = [], []
        for deg, xs, ys, style in chunk:
            lines.append('{%s}->list1' % ','.join(ftext(x) for x in xs))
            lines.append('{%s}->list2' % ','.join(ftext(y) for y in ys))
            lines.append('%s list1,list2' % cmd[deg])
            where.append(len(lines))
            lines += names[:deg + 1]
        res, problem = run_session(binary, lines, ['--decimal'])
        if res is None or len(res) < len(lines):
            counts['hang' if problem == 'hang' else 'wrong'] += len(chunk)
            fails.append('%s\tchunk at %d stopped: %s' % (problem, start, problem))
            continue
        for (deg, xs, ys, style), w in zip(chunk, where):
            status = res[w - 1]
            got = [to_num(r) for r in res[w:w + deg + 1]]
            want, cond = exact_fit(xs, ys, deg)
            desc = '%s deg %d x=%s y=%s' % (style, deg, [ftext(x) for x in xs], [ftext(y) for y in ys])
            if want is None:
                v = 'right' if (status.startswith('ERROR') or any(g is None for g in got)) else 'wrong'
            elif status.startswith('ERROR') or any(g is None for g in got):
                v = 'honest'
            else:
                scale = max(abs(c) for c in want) or 1
                ok = True
                for g, c in zip(got, want):
                    unit = Fraction(10) ** (len(str(int(abs(c)))) - 10) if abs(c) >= 1 else None
                    if unit is None:
                        d = Decimal(abs(c.numerator)) / Decimal(c.denominator) if c != 0 else Decimal(0)
                        unit = Fraction(Decimal(10) ** (d.adjusted() - 9)) if c != 0 else Fraction(1, 10 ** 9)
                    tol = max(unit, scale * Fraction(1, 10 ** 9))
                    if abs(g - c) > tol:
                        ok = False
                if ok:
                    v = 'right'
                else:
                    v = 'honest' if cond > 1e12 else 'wrong'
            counts[v] += 1
            if v != 'right':
                fails.append('%s\tcond %.3g\t%s\tgot %s %s\twant %s' % (
                    v, cond, desc[:600], status, res[w:w + deg + 1],
                    [str(float(c)) for c in want] if want else None))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'],
                                                    counts['hang']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
