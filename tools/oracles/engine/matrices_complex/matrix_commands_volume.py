#!/usr/bin/env python3
"""Shape and row commands of matrices and the list spread commands: dim, rowDim,
colDim, trn, diag, ident, augment, fill, matToList, listToMat, subMat, swap, mRow,
mRowAdd, rowAdd, norm, colNorm, rowNorm, variance and stdDev on random matrices and
lists (1x1 to 8x8, integers, fractions, names, 16-digit numbers, zeros) with indices
drawn inside and just outside the allowed range, each answer compared with a
SymPy computation or with the error the command owes (Domain, Invalid Dimension,
Wrong Argument Type).
Run: python3 matrix_commands_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
# ---- shared runner and reader (copied verbatim into every generator) ----
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor

def _call(binary, opts, lines, timeout):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binary] + list(opts)
    t0 = time.time()
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True,
                           timeout=timeout + 10)
        rc, out, err = p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        rc, out, err = 124, '', 'timeout'
    res = out.split('\n')
    if res and res[-1] == '':
        res.pop()
    return rc, res, err, time.time() - t0

def run_batches(binary, jobs, timeout=60, workers=2):
    """jobs: list of (opts, [lines], fresh) ; returns list of output lists.
    A batch that does not answer every line (crash, hang) is re-run line by line,
    each line in a fresh process; a line that then fails is marked."""
    def one(job):
        opts, lines = job[0], job[1]
        rc, res, err, dt = _call(binary, opts, lines, timeout)
        if rc in (0, 1) and len(res) == len(lines):
            return res
        out = []
        for ln in lines:
            rc1, r1, e1, dt1 = _call(binary, opts, [ln], timeout)
            if rc1 == 124:
                out.append('<<HANG>>')
            elif rc1 in (0, 1) and len(r1) == 1:
                out.append(r1[0])
            else:
                out.append('<<CRASH rc=%d %s %s>>' % (rc1, ' | '.join(r1)[:200], e1.strip()[:200]))
        return out
    with ThreadPoolExecutor(max_workers=workers) as ex:
        return list(ex.map(one, jobs))

def to_py(s):
    s = s.strip()
    for a, b in (('sinh⁻¹', 'asinh'), ('cosh⁻¹', 'acosh'), ('tanh⁻¹', 'atanh'),
                 ('sin⁻¹', 'asin'), ('cos⁻¹', 'acos'), ('tan⁻¹', 'atan'),
                 ('×', '*'), ('ⅇ', 'E'), ('π', 'pi'), ('√', 'sqrt'), ('∞', 'oo'), ('−', '-'), ('^', '**')):
        s = s.replace(a, b)
    s = re.sub(r'ᴇ\+?', '*10**', s)
    s = re.sub(r'(\d)ⅈ', r'\1*I', s)
    s = re.sub(r'\)ⅈ', r')*I', s)
    s = s.replace('ⅈ', 'I')
    s = re.sub(r'(\d)([a-zA-Z\(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    return s

_SP = None
def sym(s):
    global _SP
    import sympy as sp
    if _SP is None:
        _SP = {'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo, 'ln': sp.log,
               'log': lambda u, b=10: sp.log(u, b), 'sqrt': sp.sqrt, 'abs': sp.Abs,
               'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos,
               'atan': sp.atan, 'sinh': sp.sinh, 'cosh': sp.cosh, 'tanh': sp.tanh,
               'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh, 'signum': sp.sign,
               'x': sp.Symbol('x'), 'y': sp.Symbol('y'), 'e': sp.E}
    return sp.sympify(to_py(s), locals=_SP)

def split_top(s):
    parts, depth, cur = [], 0, ''
    for ch in s:
        if ch in '([{': depth += 1
        if ch in ')]}': depth -= 1
        if ch == ',' and depth == 0:
            parts.append(cur); cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts

def parse_list(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        raise ValueError('not a list: ' + s)
    inner = s[1:-1]
    return [] if not inner else [sym(p) for p in split_top(inner)]

def parse_matrix(s):
    s = s.strip()
    if not (s.startswith('[[') and s.endswith(']]')):
        raise ValueError('not a matrix: ' + s)
    rows = split_top(s[1:-1])
    return [[sym(p) for p in split_top(r.strip()[1:-1])] for r in rows]

HONEST = ('Insufficient Memory', 'Overflow', 'Undefined', 'Non-Real', 'Domain', 'Invalid Dimension',
          'Wrong Argument', 'Too Complicated', 'Out of Range', 'Stack', 'Time')

def is_error(s):
    return s.startswith('ERROR')

def is_honest_error(s):
    return s.startswith('ERROR') and any(h in s for h in HONEST) and 'Internal' not in s

def mat_text(m):
    return '[[' + '],['.join(','.join(str(v) for v in r) for r in m) + ']]'

class Tally:
    def __init__(self):
        self.c = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'crash': 0}
        self.fails = []
    def add(self, kind, line, note=''):
        self.c[kind] += 1
        if kind != 'right' and kind != 'honest' or (kind == 'honest' and note.startswith('!')):
            self.fails.append('%s\t%s\t%s' % (kind, line, note))
    def report(self, out):
        print('right %(right)d  wrong %(wrong)d  honest %(honest)d  hang %(hang)d  crash %(crash)d' % self.c)
        if out:
            with open(out, 'w') as f:
                f.write('\n'.join(self.fails) + ('\n' if self.fails else ''))

def classify_raw(t, line, got):
    """Common classes for an answer that cannot be judged: returns True when handled."""
    if got == '<<HANG>>':
        t.add('hang', line, got); return True
    if got.startswith('<<CRASH') or 'Internal' in got:
        t.add('crash', line, got); return True
    return False

def std_args(default_count, default_out):
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True, help='folder holding casline')
    ap.add_argument('--out', default=default_out)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    ap.add_argument('--workers', type=int, default=2)
    return ap.parse_args()
# ---- end of shared part ----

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
