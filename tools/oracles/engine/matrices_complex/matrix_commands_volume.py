#!/usr/bin/env python3
"""Shape and row commands of matrices and the list spread commands: dim, rowDim,
colDim, trn, diag, ident, augment, fill, matToList, listToMat, subMat, swap, mRow,
mRowAdd, rowAdd, norm, colNorm, rowNorm, variance and stdDev on random matrices and
lists (1x1 to 8x8, integers, fractions, names, 16-digit numbers, zeros) with indices
drawn inside and just outside the allowed range, each answer compared with a
SymPy computation or with the error the command owes (Domain, Invalid Dimension,
Wrong Argument Type).
Run: python3 matrix_commands_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

import sympy as sp
A_, B_ = sp.symbols('a b')

def elem(rng, kind):
    if kind == 'int': return sp.Integer(rng.randint(-9, 9))
    if kind == 'frac': return sp.Rational(rng.randint(-9, 9), rng.randint(1, 6))
    if kind == 'big': return sp.Integer(rng.choice([1, -1]) * rng.randint(10**12, 10**16))
    if kind == 'sym': return rng.choice([A_, B_, A_ + 1, 2 * B_, sp.Integer(rng.randint(-3, 3))])
    if kind == 'root': return rng.choice([sp.sqrt(2), -sp.sqrt(3), sp.Integer(rng.randint(-4, 4)), sp.pi])
    return sp.Integer(0)

def txt(v):
    return str(v).replace('**', '^').replace('sqrt', '√').replace('pi', 'π')

def mtext(M):
    return '[[' + '],['.join(','.join(txt(M[i, j]) for j in range(M.cols)) for i in range(M.rows)) + ']]'

def ltext(L):
    return '{' + ','.join(txt(v) for v in L) + '}'

def idx(rng, n):
    r = rng.random()
    if r < 0.8: return rng.randint(1, n)
    return rng.choice([0, n + 1, -1])

def build(rng, count):
    cases = []
    kinds = ['int', 'frac', 'big', 'sym', 'root', 'int']
    cmds = ['dim', 'rowDim', 'colDim', 'trn', 'diag', 'ident', 'augment', 'fill', 'matToList', 'listToMat', 'subMat',
            'swap', 'mRow', 'mRowAdd', 'rowAdd', 'norm', 'colNorm', 'rowNorm', 'variance', 'stdDev']
    for k in range(count):
        kind = kinds[k % len(kinds)]
        m, n = rng.randint(1, 8), rng.randint(1, 8)
        if rng.random() < 0.4: n = m
        M = sp.Matrix(m, n, lambda i, j: elem(rng, kind))
        T = mtext(M)
        c = cmds[k % len(cmds)]
        if c == 'dim': cases.append(('dim(%s)' % T, ('L', [m, n])))
        elif c == 'rowDim': cases.append(('rowDim(%s)' % T, m))
        elif c == 'colDim': cases.append(('colDim(%s)' % T, n))
        elif c == 'trn': cases.append(('trn(%s)' % T, M.T))
        elif c == 'diag':
            cases.append(('diag(%s)' % T, sp.Matrix([[M[i, i] for i in range(m)]]) if m == n else ('E', 'Invalid Dimension')))
        elif c == 'ident':
            s = rng.choice([1, 2, 5, 8, 0, -1])
            cases.append(('ident(%d)' % s, sp.eye(s) if s >= 1 else ('E', 'Domain')))
        elif c == 'augment':
            n2 = rng.randint(1, 4); m2 = m if rng.random() < 0.8 else rng.randint(1, 8)
            N = sp.Matrix(m2, n2, lambda i, j: elem(rng, kind))
            cases.append(('augment(%s,%s)' % (T, mtext(N)), M.row_join(N) if m2 == m else ('E', 'Invalid Dimension')))
        elif c == 'fill':
            v = elem(rng, kind)
            if rng.random() < 0.5:
                cases.append(('fill(%s,%d,%d)' % (txt(v), m, n), sp.Matrix(m, n, lambda i, j: v)))
            else:
                cases.append(('fill(%s,%s)' % (txt(v), T), sp.Matrix(m, n, lambda i, j: v)))
        elif c == 'matToList':
            j = idx(rng, n)
            cases.append(('matToList(%s,%d)' % (T, j), ('L', list(M.col(j - 1))) if 1 <= j <= n else ('E', 'Domain')))
        elif c == 'listToMat':
            cols = [[elem(rng, kind) for _ in range(m)] for _ in range(n)]
            cases.append(('listToMat(%s)' % ','.join(ltext(cl) for cl in cols), sp.Matrix(cols).T))
        elif c == 'subMat':
            r1, c1 = idx(rng, m), idx(rng, n)
            r2, c2 = rng.randint(max(r1, 1), m + 1), rng.randint(max(c1, 1), n + 1)
            if 1 <= r1 <= r2 <= m and 1 <= c1 <= c2 <= n:
                want = M[r1 - 1:r2, c1 - 1:c2]
            else:
                want = ('E', 'Domain')
            cases.append(('subMat(%s,%d,%d,%d,%d)' % (T, r1, c1, r2, c2), want))
        elif c in ('swap', 'rowAdd'):
            r1, r2 = idx(rng, m), idx(rng, m)
            if 1 <= r1 <= m and 1 <= r2 <= m:
                W = M.copy()
                if c == 'swap': W[r1 - 1, :], W[r2 - 1, :] = M[r2 - 1, :], M[r1 - 1, :]
                else: W[r2 - 1, :] = M[r1 - 1, :] + M[r2 - 1, :]
            else:
                W = ('E', 'Domain')
            cases.append(('%s(%s,%d,%d)' % (c, T, r1, r2), W))
        elif c == 'mRow':
            kf = elem(rng, kind); r = idx(rng, m)
            if 1 <= r <= m:
                W = M.copy(); W[r - 1, :] = kf * M[r - 1, :]
            else: W = ('E', 'Domain')
            cases.append(('mRow(%s,%s,%d)' % (txt(kf), T, r), W))
        elif c == 'mRowAdd':
            kf = elem(rng, kind); r1, r2 = idx(rng, m), idx(rng, m)
            if 1 <= r1 <= m and 1 <= r2 <= m:
                W = M.copy(); W[r2 - 1, :] = kf * M[r1 - 1, :] + M[r2 - 1, :]
            else: W = ('E', 'Domain')
            cases.append(('mRowAdd(%s,%s,%d,%d)' % (txt(kf), T, r1, r2), W))
        elif c == 'norm':
            cases.append(('norm(%s)' % T, sp.sqrt(sum(sp.Abs(v)**2 for v in M))))
        elif c in ('colNorm', 'rowNorm'):
            if M.free_symbols:
                cases.append(('%s(%s)' % (c, T), ('E', 'Wrong Argument'))); continue
            if c == 'colNorm': w = max(sum(abs(M[i, j]) for i in range(m)) for j in range(n))
            else: w = max(sum(abs(M[i, j]) for j in range(n)) for i in range(m))
            cases.append(('%s(%s)' % (c, T), w))
        else:
            L = list(M.row(0)) + list(M.col(0))[1:]
            L = L[:rng.randint(1, len(L))]
            k1 = rng.choice([None, None, 0, 1, 2])
            nn = len(L)
            if nn == 1:
                want = ('E', 'Invalid Dimension')
            else:
                mean = sum(L) / nn
                s = sum((x - mean)**2 for x in L)
                var = sp.expand(s / (nn if k1 == 1 else nn - 1))
                want = var if c == 'variance' else sp.sqrt(var)
            arg = ltext(L) + ('' if k1 is None else ',%d' % k1)
            cases.append(('%s(%s)' % (c, arg), want))
    return cases

SUBS = {A_: sp.Rational(37, 101), B_: sp.Rational(-59, 103)}

def equal(got_expr, want):
    for s in ({}, SUBS, {A_: sp.Rational(-7, 3), B_: sp.Rational(11, 5)}):
        g, w = sp.sympify(got_expr).subs(s), sp.sympify(want).subs(s)
        if g.free_symbols or w.free_symbols:
            continue
        if abs(complex(sp.N(g - w, 40))) > 1e-25 * max(1.0, abs(complex(sp.N(w, 40)))):
            return False
    return True

def judge(t, line, got, want):
    if classify_raw(t, line, got): return
    if isinstance(want, tuple) and want[0] == 'E':
        t.add('right' if got.startswith('ERROR') and want[1] in got else 'wrong', line, 'want error %s, got %s' % (want[1], got[:200]))
        return
    if got.startswith('ERROR'):
        t.add('honest' if is_honest_error(got) else 'wrong', line, '!got %s' % got)
        return
    try:
        if isinstance(want, tuple):
            g = parse_list(got); w = want[1]
            ok = len(g) == len(w) and all(equal(a, b) for a, b in zip(g, w))
        elif isinstance(want, sp.MatrixBase):
            G = sp.Matrix(parse_matrix(got))
            ok = G.shape == want.shape and all(equal(G[i, j], want[i, j]) for i in range(G.rows) for j in range(G.cols))
        else:
            ok = equal(sym(got), sp.sympify(want))
    except Exception as e:
        ok = False
    t.add('right' if ok else 'wrong', line, 'got %s want %s' % (got[:300], str(want)[:300]))

def main():
    a = std_args(1000, 'matrix_commands_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    jobs = []
    for k in range(0, len(cases), 40):
        jobs.append(([], [c[0] for c in cases[k:k + 40]]))
    outs = run_batches(os.path.join(a.bin, 'casline'), jobs, workers=a.workers)
    t = Tally()
    flat = [o for out in outs for o in out]
    for (line, want), got in zip(cases, flat):
        judge(t, line, got, want)
    t.report(a.out)

if __name__ == '__main__':
    main()
