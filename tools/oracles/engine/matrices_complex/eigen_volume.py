#!/usr/bin/env python3
"""Random square matrices 2x2 to 10x10 (integers, symmetric, triangular with repeated
diagonals, P*J*P^-1 with Jordan blocks or repeated eigenvalues, zero columns, singular,
multiples of I, decimals, entries of mixed size, rotation blocks) through eigVl and eigVc
in Real, Complex and Decimal modes. eigVl is compared with mpmath eigenvalues (50 digits);
each eigVc column must be a unit vector with |A v - lambda v| small, and equal eigenvalues
must get as many independent columns as their eigenspace holds. Small matrices and
values near whole numbers (kinds tiny, nearint, moved, pairnear) are held to 10 digits
of each value, not to the matrix's scale: 4.0000004 shown as 4 is wrong there.
Run: python3 eigen_volume.py --bin DIR [--out FILE] [--seed N] [--count N] [--near]"""
from _shared import *  # the runner and reader these scripts share

import sympy as sp
import mpmath as mp
mp.mp.dps = 50

def unimodular(rng, n):
    P = sp.eye(n)
    for _ in range(2 * n):
        i, j = rng.sample(range(n), 2)
        P[i, :] = P[i, :] + rng.choice([-1, 1]) * P[j, :]
    return P

def draw(rng, kind, n):
    if kind == 'rand':
        return [[rng.randint(-9, 9) for _ in range(n)] for _ in range(n)]
    if kind == 'symm':
        A = [[0] * n for _ in range(n)]
        for i in range(n):
            for j in range(i, n):
                A[i][j] = A[j][i] = rng.randint(-6, 6)
        return A
    if kind == 'tri':
        A = [[0] * n for _ in range(n)]
        for i in range(n):
            A[i][i] = rng.choice([1, 2, -1, 3])
            for j in range(i + 1, n):
                if rng.random() < 0.4: A[i][j] = rng.randint(-3, 3)
        return A if rng.random() < 0.5 else [list(r) for r in zip(*A)]
    if kind in ('jordan', 'rep'):  # P J P^-1 with repeated eigenvalues, not triangular
        J = sp.zeros(n)
        vals = [rng.choice([1, 2, -1, 3, 0]) for _ in range(max(1, n // 2))]
        for i in range(n):
            J[i, i] = vals[min(i // 2, len(vals) - 1)]
            if kind == 'jordan' and i + 1 < n and rng.random() < 0.5:
                J[i, i + 1] = 1 if vals[min((i + 1) // 2, len(vals) - 1)] == J[i, i] else 0
        P = unimodular(rng, n)
        A = P * J * P.inv()
        return [[int(A[i, j]) for j in range(n)] for i in range(n)]
    if kind == 'zerocol':
        A = [[rng.randint(-9, 9) for _ in range(n)] for _ in range(n)]
        c = rng.randrange(n)
        for r in A: r[c] = 0
        return A
    if kind == 'singular':
        A = [[rng.randint(-5, 5) for _ in range(n)] for _ in range(n)]
        A[-1] = [A[0][t] + A[1][t] for t in range(n)]
        return A
    if kind == 'scalar':
        k = rng.choice([1, 2, -3, 5])
        return [[k if i == j else 0 for j in range(n)] for i in range(n)]
    if kind == 'dec':
        return [[round(rng.uniform(-5, 5), rng.choice([1, 2, 3])) for _ in range(n)] for _ in range(n)]
    if kind == 'wide':  # entries of very different sizes
        return [[rng.choice([1, -1]) * rng.choice([1, 10, 1000, 10**6]) * rng.randint(1, 9) for _ in range(n)] for _ in range(n)]
    if kind == 'rot':  # rotation blocks: complex pairs
        A = [[0] * n for _ in range(n)]
        i = 0
        while i < n:
            if i + 1 < n and rng.random() < 0.7:
                a, b = rng.randint(-3, 3), rng.randint(1, 4)
                A[i][i], A[i][i + 1], A[i + 1][i], A[i + 1][i + 1] = a, -b, b, a
                i += 2
            else:
                A[i][i] = rng.randint(-3, 3); i += 1
        P = unimodular(rng, n)
        M = P * sp.Matrix(A) * P.inv()
        return [[int(M[i, j]) for j in range(n)] for i in range(n)]
    if kind == 'tiny':  # a random matrix scaled down: eigenvalues of 1E-5 to 1E-9
        k = rng.randint(5, 9)
        return [[sp.Rational(rng.randint(-9, 9), 10**k) for _ in range(n)] for _ in range(n)]
    if kind == 'nearint':  # integer eigenvalues moved by 1E-7 .. 9E-7
        B = draw(rng, 'symm', n)
        d = sp.Rational(rng.randint(1, 9), 10**7)
        return [[B[i][j] + (d if i == j else 0) for j in range(n)] for i in range(n)]
    if kind in ('moved', 'pairnear'):  # P*J*P^-1: one whole value moved, or a pair a +- d*i, d of 1E-7
        J = sp.zeros(n)
        for i in range(n):
            J[i, i] = rng.randint(-3, 3)
        d = sp.Rational(rng.randint(1, 9), 10**7)
        if kind == 'moved':
            J[0, 0] += d * rng.choice([1, -1])
        else:
            a = rng.randint(-3, 3)
            J[0, 0], J[0, 1], J[1, 0], J[1, 1] = a, -d, d, a
        P = unimodular(rng, n)
        M = P * J * P.inv()
        return [[M[i, j] for j in range(n)] for i in range(n)]
    raise ValueError(kind)

def txt(v):
    return str(v)

def mtext(A):
    return '[[' + '],['.join(','.join(txt(v) for v in r) for r in A) + ']]'

def true_eigs(A):
    M = mp.matrix([[mp.mpf(sp.Rational(v).p) / sp.Rational(v).q if not isinstance(v, float) else mp.mpf(str(v)) for v in r] for r in A])
    try:
        E, ER = mp.eig(M)
    except RuntimeError:
        # mpmath's QR does not always settle on a near defective matrix: the
        # roots of the exact characteristic polynomial instead
        x = sp.Symbol('x')
        p = sp.Poly(sp.Matrix([[sp.nsimplify(v) if isinstance(v, float) else v for v in r] for r in A]).charpoly(x).as_expr(), x)
        E = mp.polyroots([mp.mpf(sp.Rational(c).p) / sp.Rational(c).q for c in p.all_coeffs()], maxsteps=500, extraprec=500)
    return [complex(e) for e in E]

def cnum(e):
    return complex(sp.N(e, 20))

def match(got, want, tol, own=0.0):
    """The worst error of the values matched one to one; with own, each
    error less own times the value's size (10 digits of each value)."""
    want = list(want)
    worst = 0.0
    for g in got:
        k = min(range(len(want)), key=lambda i: abs(want[i] - g))
        worst = max(worst, abs(want[k] - g) - own * abs(want[k]))
        want.pop(k)
    return worst

# kinds whose values are judged to their own 10 digits
OWN_DIGITS = ('tiny', 'nearint', 'moved', 'pairnear')

def geo_mult(A, lam, scale):
    import numpy as np
    M = np.array([[complex(v) for v in r] for r in A], dtype=complex) - lam * np.eye(len(A))
    s = np.linalg.svd(M, compute_uv=False)
    return int(sum(1 for x in s if x < 1e-6 * scale))

def judge(t, mode, kind, A, out, lines):
    import numpy as np
    n = len(A)
    tag = '%s %s %dx%d' % (mode, kind, n, n)
    scale = max(1.0, max(abs(float(v)) for r in A for v in r) * n)
    if kind == 'tiny':
        scale = max(abs(float(v)) for r in A for v in r) * n or 1.0
    want = true_eigs(A)
    # a pair 1E-7 off the real axis is a pair, whatever the matrix's size
    has_complex = any(abs(w.imag) > (1e-20 if kind in OWN_DIGITS else 1e-9) * scale for w in want)
    g = out[0]
    lam = None
    if not classify_raw(t, lines[0], g):
        if has_complex and mode.startswith('real'):
            t.add('right' if 'Non-Real' in g else 'wrong', lines[0], tag + ' want Non-Real Result, got ' + g[:200])
        elif is_honest_error(g):
            t.add('honest', lines[0], '!' + g)
        else:
            try:
                lam = [cnum(x) for x in parse_list(g)]
                if len(lam) != n:
                    ok, note = False, 'short list: %d of %d' % (len(lam), n)
                else:
                    if kind in OWN_DIGITS:
                        err = match(lam, want, 0, own=1e-9)
                        ok_err = err <= 1e-13 * scale
                    else:
                        err = match(lam, want, 0)
                        ok_err = err <= 1e-8 * scale
                    order = all(lam[i].real >= lam[i + 1].real - 1e-8 * scale for i in range(n - 1))
                    ok = ok_err and order
                    note = 'max error %.3g (scale %.3g)%s want %s' % (err, scale, '' if order else ' NOT SORTED',
                           ['%.12g%+.12gj' % (w.real, w.imag) for w in sorted(want, key=lambda z: (-z.real, -z.imag))])
            except Exception as e:
                ok, note = False, 'unreadable ' + str(e)[:80]
            t.add('right' if ok else 'wrong', lines[0], '%s %s got %s' % (tag, note, g[:300]))
    g = out[1]
    if not classify_raw(t, lines[1], g):
        if has_complex and mode.startswith('real'):
            t.add('right' if 'Non-Real' in g else 'wrong', lines[1], tag + ' want Non-Real Result, got ' + g[:200])
        elif is_honest_error(g):
            t.add('honest', lines[1], '!' + g)
        elif lam is None or len(lam) != n:
            t.add('wrong', lines[1], tag + ' (no usable eigenvalue list) got ' + g[:200])
        else:
            try:
                V = np.array([[cnum(x) for x in r] for r in parse_matrix(g)], dtype=complex)
                Am = np.array([[float(v) for v in r] for r in A], dtype=float)
                bad = []
                if V.shape != (n, n):
                    bad.append('shape %s' % (V.shape,))
                else:
                    for j in range(n):
                        v = V[:, j]
                        nv = np.linalg.norm(v)
                        res = np.linalg.norm(Am @ v - lam[j] * v)
                        if abs(nv - 1) > 1e-8 or res > 1e-6 * scale:
                            bad.append('col %d |v|=%.6g |Av-lv|=%.3g' % (j + 1, nv, res))
                    # independence inside groups of equal eigenvalues
                    groups = {}
                    for j in range(n):
                        key = next((k for k in groups if abs(k - lam[j]) < 1e-6 * scale), lam[j])
                        groups.setdefault(key, []).append(j)
                    for key, cols in groups.items():
                        if len(cols) > 1:
                            need = min(len(cols), geo_mult(A, key, scale))
                            rank = np.linalg.matrix_rank(V[:, cols], tol=1e-6)
                            if rank < need:
                                bad.append('eigenvalue %.6g: %d independent columns of %d possible' % (key.real, rank, need))
                ok = not bad
                note = '; '.join(bad)
            except Exception as e:
                ok, note = False, 'unreadable ' + str(e)[:80]
            t.add('right' if ok else 'wrong', lines[1], '%s %s got %s' % (tag, note, g[:400]))

MODES = {'real': [], 'complex': ['--complex'], 'realdec': ['--decimal']}

def main():
    a = std_args(300, 'eigen_volume.fail.txt', flags=[('--near', 'only small matrices and values near whole numbers')])
    rng = random.Random(a.seed)
    kinds = ['rand', 'symm', 'tri', 'jordan', 'rep', 'zerocol', 'singular', 'scalar', 'dec', 'wide', 'rot', 'tiny', 'nearint']
    if a.near:
        kinds = ['tiny', 'nearint', 'moved', 'pairnear']
    cases = []
    for k in range(a.count):
        kind = kinds[k % len(kinds)]
        n = [2, 3, 4, 5, 6, 7, 8, 2, 3, 4, 5, 6, 9, 10][(k // len(kinds)) % 14]
        mode = ['real', 'complex', 'realdec'][(k // 3) % 3] if kind not in ('rot', 'pairnear') else ['complex', 'real'][k % 2]
        cases.append((mode, kind, draw(rng, kind, n)))
    jobs = [(MODES[mode], ['eigVl(%s)' % mtext(A), 'eigVc(%s)' % mtext(A)]) for mode, kind, A in cases]
    outs = run_batches(os.path.join(a.bin, 'casline'), jobs, workers=a.workers)
    t = Tally()
    for (mode, kind, A), job, out in zip(cases, jobs, outs):
        judge(t, mode, kind, A, out, job[1])
    t.report(a.out)

if __name__ == '__main__':
    main()
