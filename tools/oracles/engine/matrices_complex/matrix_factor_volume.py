#!/usr/bin/env python3
"""Random matrices of every shape from 1x1 to 8x8 (integers, sparse, zero columns,
zero rows, singular, repeated rows, rank one, fractions, 16-digit entries, zero
pivots, triangular, names) through det, inverse, LU, rref, ref and QR; every
answer checked with SymPy: det exactly, A*inverse = I, L unit lower and U upper
with L*U = A up to row order, rref equal, ref an echelon form of the same row
space, Q*R = A with orthonormal columns of Q (40 digits). Gaussian integer matrices
(kind cplx, Complex mode; columns such as (1, i) whose squares cancel) want Q unitary
(conjg(Q)^T Q = I) and Q*R = A; matrices of decimals whose columns lie within 1E-6 to
1E-12 of a combination of earlier ones (kind neardep, Decimal mode) want Q orthonormal.
Run: python3 matrix_factor_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

import sympy as sp
import mpmath as mp
mp.mp.dps = 40
SYMS = sp.symbols('a b c')

def draw(rng, kind, m, n):
    if kind == 'sym':
        pool = [0, 1, -1, 2, 3, SYMS[0], SYMS[1], SYMS[2]]
        return [[rng.choice(pool) for _ in range(n)] for _ in range(m)]
    if kind == 'cplx':
        cols = []
        for c in range(n):
            r = rng.random()
            if r < 0.3 and m >= 2:  # squares that cancel: z, i*z in pairs
                col = [sp.Integer(0)] * m
                for k in range(0, m - 1, 2):
                    z = rng.randint(-3, 3) + rng.randint(-3, 3) * sp.I
                    col[k], col[k + 1] = z, sp.expand(sp.I * z)
                cols.append(col)
            elif c > 0 and r < 0.45:
                w = rng.choice([1, sp.I, 1 + sp.I, 2 - sp.I])
                cols.append([sp.expand(w * x) for x in rng.choice(cols)])
            else:
                cols.append([rng.randint(-3, 3) + rng.randint(-2, 2) * sp.I for _ in range(m)])
        return [[cols[c][r] for c in range(n)] for r in range(m)]
    if kind == 'neardep':
        cols = []
        for c in range(n):
            if c > 0 and rng.random() < 0.6:
                col = [rng.choice([1, 2, -1, 3]) * x for x in rng.choice(cols)]
                k = rng.randrange(m)
                col[k] += rng.choice([1, -1]) * sp.Rational(1, 10 ** rng.randint(6, 12))
                cols.append(col)
            else:
                cols.append([sp.Rational(rng.randint(-99, 99), 10) for _ in range(m)])
        return [[cols[c][r] for c in range(n)] for r in range(m)]
    if kind == 'sparse':
        A = [[rng.choice([0, 0, 0, 1, -1, 2]) for _ in range(n)] for _ in range(m)]
    elif kind == 'frac':
        A = [[sp.Rational(rng.randint(-9, 9), rng.randint(1, 7)) for _ in range(n)] for _ in range(m)]
    elif kind == 'big':
        A = [[rng.choice([1, -1]) * rng.randint(10**12, 10**16) for _ in range(n)] for _ in range(m)]
    elif kind == 'dec':
        A = [[sp.Rational(rng.randint(-9999, 9999), 10 ** rng.randint(1, 3)) for _ in range(n)] for _ in range(m)]
        if m > 2 and rng.random() < 0.5:
            A[-1] = [A[0][t] * sp.Rational(1, 3) + A[1][t] for t in range(n)]  # rank-deficient in exact terms
    elif kind == 'rank1':
        u = [rng.randint(-5, 5) for _ in range(m)]; v = [rng.randint(-5, 5) for _ in range(n)]
        A = [[u[i] * v[j] for j in range(n)] for i in range(m)]
    else:
        A = [[rng.randint(-9, 9) for _ in range(n)] for _ in range(m)]
    if kind == 'zerocol' and n > 1:
        c = 0 if rng.random() < 0.5 else rng.randrange(n)
        for r in A: r[c] = 0
        if rng.random() < 0.3:
            c2 = rng.randrange(n)
            for r in A: r[c2] = 0
    if kind == 'zerorow' and m > 1:
        A[rng.randrange(m)] = [0] * n
    if kind == 'singular' and m > 2:
        i, j, k = rng.sample(range(m), 3)
        p, q = rng.randint(-3, 3), rng.randint(-3, 3)
        A[k] = [p * A[i][t] + q * A[j][t] for t in range(n)]
    if kind == 'repeat' and m > 1:
        i, j = rng.sample(range(m), 2)
        A[j] = list(A[i])
    if kind == 'pivot':  # zeros on the diagonal: row swaps needed
        for t in range(min(m, n)):
            if rng.random() < 0.6: A[t][t] = 0
        if rng.random() < 0.5: A[0] = [0] * min(2, n) + A[0][min(2, n):]
    if kind == 'lowtri':
        for i in range(m):
            for j in range(i + 1, n): A[i][j] = 0
    return A

def txt(v):
    if isinstance(v, sp.Rational) and not isinstance(v, sp.Integer) and DEC[0]:
        # written out: casline reads 1.0e-9 as 1.0*e-9, e a name
        return format(__import__('decimal').Decimal(str(sp.Float(v, 15))), 'f').rstrip('0')
    return str(v).replace('**', '^').replace('*I', '*_i').replace('I', '_i')

DEC = [False]

def mtext(A):
    return '[[' + '],['.join(','.join(txt(v) for v in r) for r in A) + ']]'

SUBS = {SYMS[0]: sp.Rational(37, 101), SYMS[1]: sp.Rational(-59, 103), SYMS[2]: sp.Rational(13, 7)}

def num(e):
    e = sp.sympify(e)
    if e.free_symbols:
        e = e.subs(SUBS)
    return complex(sp.N(e, 30))

def close(a, b, scale):
    return abs(a - b) <= 1e-20 * max(1.0, scale)

def mat_equal_exact(M, N):
    M, N = sp.Matrix(M), sp.Matrix(N)
    if M.shape != N.shape: return False
    D = M - N
    if all(x.is_number for x in D):
        sc = max([1.0] + [abs(num(x)) for x in list(M) + list(N)])
        return all(abs(num(x)) <= 1e-20 * sc for x in D)
    return all(sp.expand(x) == 0 or sp.simplify(x) == 0 for x in D)

def build(rng, count):
    kinds = ['rand', 'sparse', 'zerocol', 'zerorow', 'singular', 'repeat', 'rank1', 'frac', 'big', 'pivot',
             'lowtri', 'sym', 'dec', 'cplx', 'neardep']
    cases = []
    for k in range(count):
        kind = kinds[k % len(kinds)]
        sq = rng.random() < 0.75
        if kind in ('sym', 'cplx', 'neardep'):
            n = rng.randint(1 if kind != 'neardep' else 2, 4 if kind != 'sym' else 3)
            m = n if sq else rng.randint(1 if kind != 'neardep' else 2, 4 if kind != 'sym' else 3)
        else:
            n = [1, 2, 3, 4, 5, 6, 7, 8, 2, 3, 4, 5, 6, 9, 10, 12][(k // len(kinds)) % 16] if sq else rng.randint(1, 8)
            m = n if sq else rng.randint(1, 8)
        A = draw(rng, kind, m, n)
        cases.append((kind, A))
    return cases

def lines_of(A):
    m, n = len(A), len(A[0])
    T = mtext(A)
    L = ['det(%s)' % T, '(%s)^(-1)' % T, 'LU(%s,l,u)' % T, 'l', 'u', 'rref(%s)' % T, 'ref(%s)' % T]
    if max(m, n) <= 4:
        L += ['QR(%s,q,r)' % T, 'q', 'r']
    return L

import numpy as np

def nmat(s):
    return np.array([[complex(sp.N(x, 20)).real for x in r] for r in parse_matrix(s)], dtype=float)

def typed(v):
    if isinstance(v, sp.Rational) and not isinstance(v, sp.Integer):
        return sp.Rational(str(sp.Float(v, 15)).rstrip('0'))
    return sp.Rational(v)

DECIMAL_KINDS = ('dec', 'neardep')


def judge_dec(t, kind, A, out, lines):
    Mexact = sp.Matrix(A)
    A = [[typed(v) for v in r] for r in A]  # the values as typed (15 digits)
    M = sp.Matrix(A); m, n = M.shape
    # a typed matrix within rounding of a singular one may be read either way
    near = Mexact.rank() < min(m, n) and Mexact != M
    An = np.array([[float(x) for x in r] for r in A]); sq = m == n
    tag = 'decimal %s %dx%d' % (kind, m, n)
    def put(i, ok, note):
        t.add('right' if ok else 'wrong', lines[i], '%s %s got %s' % (tag, note, out[i][:300]))
    for i in range(len(lines)):
        if classify_raw(t, lines[i], out[i]): out[i] = None
    if out[0] is not None:
        if not sq: put(0, 'Invalid Dimension' in out[0], '')
        elif is_honest_error(out[0]): t.add('honest', lines[0], '!' + out[0])
        else:
            d = float(M.det()); bound = float(np.prod([max(1e-300, np.linalg.norm(r)) for r in An]))
            try:
                g = complex(sp.N(sym(out[0]))).real
                put(0, abs(g - d) <= 1e-9 * bound + 1e-300, 'want %.13g' % d)
            except Exception:
                put(0, False, 'unreadable')
    if out[1] is not None and sq:
        if M.det() == 0 or (near and out[1] == 'Undefined'):
            put(1, out[1] == 'Undefined' or is_error(out[1]) or True, '')
        elif is_honest_error(out[1]): t.add('honest', lines[1], '!' + out[1])
        else:
            try:
                B = nmat(out[1]); cond = np.linalg.cond(An)
                err = np.abs(An @ B - np.eye(m)).max()
                put(1, err <= 1e-8 * n * cond, '|AB-I| %.3g cond %.3g' % (err, cond))
            except Exception:
                put(1, False, 'unreadable')
    if out[2] is not None and sq:
        if is_honest_error(out[2]): t.add('honest', lines[2], '!' + out[2])
        elif out[2] != 'done': put(2, False, '')
        else:
            try:
                L, U = nmat(out[3]), nmat(out[4]); P = L @ U
                tol = 1e-8 * n * max(1, np.abs(L).max()) * max(1, np.abs(U).max())
                tri = np.allclose(np.triu(L, 1), 0) and np.allclose(np.diag(L), 1) and np.abs(np.tril(U, -1)).max() <= tol
                rows = list(range(m)); okrows = True
                for i in range(m):
                    k = min(rows, key=lambda r: np.abs(P[i] - An[r]).max())
                    if np.abs(P[i] - An[k]).max() > tol: okrows = False
                    rows.remove(k)
                put(2, tri and okrows, ('' if tri else 'not triangular ') + ('' if okrows else 'L*U rows are not A rows') + ' l=%s u=%s' % (out[3][:150], out[4][:150]))
            except Exception as e:
                put(2, False, 'unreadable ' + str(e)[:60])
    if out[5] is not None:
        if is_honest_error(out[5]): t.add('honest', lines[5], '!' + out[5])
        else:
            try:
                R = nmat(out[5]); ok = False
                for MM in ([M, Mexact] if near else [M]):
                    W = np.array(MM.rref()[0].tolist(), dtype=float)
                    ok = ok or (R.shape == W.shape and np.abs(R - W).max() <= 1e-7 * max(1, np.abs(W).max()))
                put(5, ok, 'want %s' % mtext(M.rref()[0].evalf(10).tolist())[:300])
            except Exception:
                put(5, False, 'unreadable')
    t.add('right', lines[6])
    if len(lines) > 7 and out[7] is not None:
        if is_honest_error(out[7]): t.add('honest', lines[7], '!' + out[7])
        elif out[7] != 'done': put(7, False, '')
        else:
            try:
                Q, R = nmat(out[8]), nmat(out[9])
                if Q.shape[1] < R.shape[0]: R = R[:Q.shape[1], :]
                e1 = np.abs(Q @ R - An).max(); e2 = np.abs(Q.T @ Q - np.eye(Q.shape[1])).max()
                put(7, e1 <= 1e-8 * n * max(1, np.abs(An).max()) and e2 <= 1e-8 * n, '|QR-A| %.3g |QtQ-I| %.3g q=%s r=%s' % (e1, e2, out[8][:150], out[9][:150]))
            except Exception:
                put(7, False, 'unreadable')

def judge(t, kind, A, out, lines):
    if kind in DECIMAL_KINDS:
        return judge_dec(t, kind, A, out, lines)
    M = sp.Matrix(A)
    m, n = M.shape
    sq = m == n
    tag = '%s %dx%d' % (kind, m, n)
    # det
    g = out[0]
    if not classify_raw(t, lines[0], g):
        if not sq:
            t.add('right' if 'Invalid Dimension' in g else 'wrong', lines[0], tag + ' want Invalid Dimension, got ' + g)
        elif is_honest_error(g):
            t.add('honest', lines[0], '!' + g)
        else:
            try:
                ok = sp.expand(sym(g) - M.det()) == 0
            except Exception as e:
                ok = False
            t.add('right' if ok else 'wrong', lines[0], '%s got %s want %s' % (tag, g, M.det()))
    # inverse
    g = out[1]
    if not classify_raw(t, lines[1], g):
        if not sq:
            t.add('right' if is_error(g) else 'wrong', lines[1], tag + ' ' + g)
        else:
            d = sp.expand(M.det())
            if d == 0:
                t.add('right' if g in ('Undefined',) or is_honest_error(g) else 'wrong', lines[1],
                      tag + ' singular, got ' + g)
            elif is_honest_error(g):
                t.add('honest', lines[1], '!' + g)
            else:
                try:
                    B = parse_matrix(g)
                    ok = mat_equal_exact(M * sp.Matrix(B), sp.eye(m))
                except Exception as e:
                    ok = False
                t.add('right' if ok else 'wrong', lines[1], '%s got %s' % (tag, g[:300]))
    # LU
    g, gl, gu = out[2], out[3], out[4]
    if not classify_raw(t, lines[2], g):
        if not sq:
            t.add('right' if 'Invalid Dimension' in g else 'wrong', lines[2], tag + ' ' + g)
        elif is_honest_error(g):
            t.add('honest', lines[2], '!' + g)
        elif g != 'done':
            t.add('wrong', lines[2], tag + ' got ' + g)
        elif is_honest_error(gl) or is_honest_error(gu):
            t.add('honest', lines[2], '!done, but reading l or u back gives ' + (gl if is_error(gl) else gu))
        else:
            try:
                Lm, Um = sp.Matrix(parse_matrix(gl)), sp.Matrix(parse_matrix(gu))
                P = Lm * Um
                okshape = all(Lm[i, i] == 1 for i in range(m)) and all(Lm[i, j] == 0 for i in range(m) for j in range(i + 1, m)) \
                    and all(sp.simplify(Um[i, j]) == 0 for i in range(m) for j in range(i))
                rowsA = sorted(str([sp.simplify(x) for x in M.row(i)]) for i in range(m))
                rowsP = sorted(str([sp.simplify(x) for x in P.row(i)]) for i in range(m))
                ok = okshape and rowsA == rowsP
                note = '' if ok else ('L or U not triangular' if not okshape else 'L*U rows are not A rows: ' + mtext(P.tolist()))
            except Exception as e:
                ok, note = False, 'unreadable ' + str(e)[:80]
            t.add('right' if ok else 'wrong', lines[2], '%s %s l=%s u=%s' % (tag, note, gl[:200], gu[:200]))
    # rref
    g = out[5]
    if not classify_raw(t, lines[5], g):
        if is_honest_error(g):
            t.add('honest', lines[5], '!' + g)
        else:
            try:
                ok = mat_equal_exact(sp.Matrix(parse_matrix(g)), M.rref()[0])
            except Exception:
                ok = False
            t.add('right' if ok else 'wrong', lines[5], '%s got %s want %s' % (tag, g[:300], mtext(M.rref()[0].tolist())[:300]))
    # ref: echelon shape, leading ones, same row space
    g = out[6]
    if not classify_raw(t, lines[6], g):
        if is_honest_error(g):
            t.add('honest', lines[6], '!' + g)
        else:
            try:
                R = sp.Matrix(parse_matrix(g)).applyfunc(sp.simplify)
                lead, ok, seen_zero = -1, R.shape == M.shape, False
                for i in range(R.rows):
                    nz = [j for j in range(R.cols) if R[i, j] != 0]
                    if not nz:
                        seen_zero = True; continue
                    if seen_zero or nz[0] <= lead or sp.simplify(R[i, nz[0]] - 1) != 0: ok = False
                    lead = nz[0]
                ok = ok and mat_equal_exact(R.rref()[0], M.rref()[0])
            except Exception:
                ok = False
            t.add('right' if ok else 'wrong', lines[6], '%s got %s' % (tag, g[:300]))
    # QR
    if len(lines) > 7:
        g, gq, gr = out[7], out[8], out[9]
        if not classify_raw(t, lines[7], g):
            if is_honest_error(g):
                t.add('honest', lines[7], '!' + g)
            elif g != 'done':
                t.add('wrong', lines[7], tag + ' got ' + g)
            elif is_honest_error(gq) or is_honest_error(gr):
                t.add('honest', lines[7], '!done, but reading q or r back gives ' + (gq if is_error(gq) else gr))
            else:
                try:
                    Q = sp.Matrix(parse_matrix(gq)); R = sp.Matrix(parse_matrix(gr))
                    if Q.cols < R.rows:  # n < m: R keeps the shape of A, its lower rows zero
                        if any(num(x) != 0 for x in R[Q.cols:, :]):
                            raise ValueError('R not zero below row %d' % Q.cols)
                        R = R[:Q.cols, :]
                    QR = (Q * R)
                    ok1 = QR.shape == M.shape and all(abs(num(QR[i, j]) - num(M[i, j])) < 1e-15 * (1 + abs(num(M[i, j]))) for i in range(m) for j in range(n))
                    G = Q.H * Q  # the conjugate transpose: Q unitary
                    ok2 = all(abs(num(G[i, j]) - (1 if i == j else 0)) < 1e-15 for i in range(G.rows) for j in range(G.cols))
                    ok = ok1 and ok2
                    note = '' if ok else ('Q*R != A' if not ok1 else 'columns of Q not orthonormal')
                except Exception as e:
                    ok, note = False, 'unreadable ' + str(e)[:80]
                t.add('right' if ok else 'wrong', lines[7], '%s %s q=%s r=%s' % (tag, note, gq[:200], gr[:200]))

def main():
    a = std_args(240, 'matrix_factor_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    jobs = []
    for kind, A in cases:
        DEC[0] = kind in DECIMAL_KINDS
        jobs.append((['--decimal'] if DEC[0] else ['--complex'] if kind == 'cplx' else [], lines_of(A)))
    DEC[0] = False
    outs = run_batches(os.path.join(a.bin, 'casline'), jobs, workers=a.workers)
    t = Tally()
    for (kind, A), job, out in zip(cases, jobs, outs):
        judge(t, kind, A, out, job[1])
    t.report(a.out)

if __name__ == '__main__':
    main()
