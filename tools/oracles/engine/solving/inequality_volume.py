#!/usr/bin/env python3
"""solve on random inequalities (rational functions, absolute values, logarithms,
exponentials, odd powers) in Real/Complex and Standard/Decimal: the answer is read as a set of x and
compared with the sign of the expression at dense test points (points where the typed denominator is zero
belong to no solution), the critical points tested exactly (Decimal answers: points within rounding of a
printed bound are not judged)."""
# ---- shared runner and reader (copied into each script so that each stands alone) ----
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import time

import mpmath
import sympy as sp

mpmath.mp.dps = 40
X, Y, Z, N = sp.symbols('x y z n')
T = sp.Symbol('t')
AN, BN, CN = sp.symbols('an bn cn')
A0, A1, A2, B0, B1, B2, C0, C1, C2 = sp.symbols('a0 a1 a2 b0 b1 b2 c0 c1 c2')
CONSTS = [sp.Symbol('const%d' % i) for i in range(1, 9)]
CONSTNS = [sp.Symbol('constn%d' % i) for i in range(1, 9)]

HONEST_WORDS = ('ERROR', 'No Solution', 'Undefined')


def _fn_log(u, b=None):
    return sp.log(u, 10) if b is None else sp.log(u, b)


LOC = {'x': X, 'y': Y, 'z': Z, 'n': N, 't': T, 'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo,
       'ln': sp.log, 'log': _fn_log, 'sqrt': sp.sqrt, 'abs': sp.Abs, 'sin': sp.sin, 'cos': sp.cos,
       'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos, 'atan': sp.atan, 'sinh': sp.sinh,
       'cosh': sp.cosh, 'tanh': sp.tanh, 'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh,
       'signum': sp.sign, 'an': AN, 'bn': BN, 'cn': CN, 'a0': A0, 'a1': A1, 'a2': A2, 'b0': B0,
       'b1': B1, 'b2': B2, 'c0': C0, 'c1': C1, 'c2': C2, 'factorial': sp.factorial,
       'Symbol': sp.Symbol, 'Rational': sp.Rational, 'Float': sp.Float}
LOC['Sum_'] = lambda f, k, a, b: sp.Sum(f, (k, a, b))
LOC['Prod_'] = lambda f, k, a, b: sp.Product(f, (k, a, b))
for _i in range(1, 9):
    LOC['const%d' % _i] = CONSTS[_i - 1]
    LOC['constn%d' % _i] = CONSTNS[_i - 1]

SUBS = {'ₙ₊₁': 'n1', 'ₙ₊₂': 'n2', 'ₙ': 'n', '₀': '0', '₁': '1', '₂': '2'}


def to_py(s):
    s = s.strip()
    for k in ('sinh⁻¹', 'cosh⁻¹', 'tanh⁻¹', 'sin⁻¹', 'cos⁻¹', 'tan⁻¹'):
        s = s.replace(k, 'a' + k[:-2])
    for k in ('ₙ₊₁', 'ₙ₊₂', 'ₙ', '₀', '₁', '₂'):
        s = s.replace(k, SUBS[k])
    s = s.replace('×', '*').replace('ⅇ', 'E').replace('π', 'pi').replace('√', 'sqrt')
    s = s.replace('∑(', 'Sum_(').replace('∏(', 'Prod_(')
    s = s.replace('∞', 'oo').replace('−', '-').replace('·', '*')
    s = re.sub(r'(\d)ᴇ([+-]?\d+)', r'\1e\2', s)
    s = re.sub(r'const\((\d+)\)', r'const\1', s)
    s = re.sub(r'constn\((\d+)\)', r'constn\1', s)
    s = s.replace('ⅈ', '(I)')
    s = re.sub(r'(\d|\))\(I\)', r'\1*(I)', s)
    s = s.replace('^', '**')
    # factorials: (...)! or name! or number!
    while '!' in s:
        i = s.index('!')
        j = i - 1
        if s[j] == ')':
            depth = 0
            while j >= 0:
                if s[j] == ')':
                    depth += 1
                elif s[j] == '(':
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
        else:
            while j > 0 and (s[j - 1].isalnum() or s[j - 1] == '.'):
                j -= 1
        s = s[:j] + 'factorial(' + s[j:i] + ')' + s[i + 1:]
    # decimals -> exact rationals so that sympy keeps precision
    s = re.sub(r'(?<![\w.])(\d+\.\d*(?:e[+-]?\d+)?|\d+e[+-]?\d+)', r"Rational('\1')", s)
    return s


def parse(s):
    return sp.sympify(to_py(s), locals=LOC)


def split_top(inner, seps=(',',)):
    parts, depth, cur = [], 0, ''
    for ch in inner:
        if ch in '([{':
            depth += 1
        if ch in ')]}':
            depth -= 1
        if ch in seps and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts


def list_items(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        return None
    inner = s[1:-1]
    return [] if not inner.strip() else split_top(inner)


def parse_relation(t):
    """'lhs=rhs' etc. -> (op, lhs, rhs, [rhs2]) ; chained a<x<b gives 4 parts."""
    toks = re.split(r'(≤|≥|≠|<|>|=)', t)
    toks = [u for u in toks if u != '']
    if len(toks) == 3:
        return toks[1], parse(toks[0]), parse(toks[2])
    if len(toks) == 5:
        return ('chain', toks[1], toks[3]), parse(toks[0]), parse(toks[2]), parse(toks[4])
    raise ValueError('relation ' + t)


def is_honest(out):
    o = out.strip()
    return o.startswith('ERROR') or o in ('No Solution', 'Undefined') or o == ''


def _run_batch(binary, opts, lines, timeout):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binary] + list(opts)
    t0 = time.time()
    p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True)
    outs = p.stdout.split('\n')
    if outs and outs[-1] == '':
        outs.pop()
    return p.returncode, outs, time.time() - t0


def run_lines(binary, opts, lines, batch=25):
    """Each line in a batch; a batch that does not answer every line is rerun line by line
    (60 s each): a line over 60 s is a hang, a signal a crash."""
    res = []
    for i in range(0, len(lines), batch):
        chunk = lines[i:i + batch]
        rc, outs, _ = _run_batch(binary, opts, chunk, 60 * 4)
        if rc in (0, 1) and len(outs) == len(chunk):
            res.extend(outs)
            continue
        for line in chunk:
            rc1, o1, dt = _run_batch(binary, opts, [line], 60)
            if rc1 == 124:
                res.append('<<HANG>>')
            elif rc1 not in (0, 1) or len(o1) != 1:
                res.append('<<CRASH rc=%d %s>>' % (rc1, ' | '.join(o1)[:200]))
            else:
                res.append(o1[0])
    return res


WORKERS = 2


def run_jobs(binary, jobs):
    """jobs: list of (opts tuple, [lines]); returns list of outputs per job."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as ex:
        futs = [ex.submit(run_lines, binary, o, ls) for o, ls in jobs]
        return [f.result() for f in futs]


def realify(e):
    """Real-mode powers: b^(p/q) with q odd is the real root for a negative b."""
    if not isinstance(e, sp.Basic):
        return e
    return e.replace(lambda t: t.is_Pow and t.exp.is_Rational and not t.exp.is_integer and t.exp.q % 2 == 1,
                     lambda t: sp.sign(t.base) ** t.exp.p * sp.Abs(t.base) ** t.exp)


def deg_fix(e):
    """Degree mode: trigonometric arguments are degrees, inverse results are degrees."""
    e = e.replace(sp.sin, lambda u: sp.sin(u * sp.pi / 180)).replace(sp.cos, lambda u: sp.cos(u * sp.pi / 180))
    e = e.replace(sp.tan, lambda u: sp.tan(u * sp.pi / 180))
    e = e.replace(sp.atan, lambda u: sp.atan(u) * 180 / sp.pi).replace(sp.asin, lambda u: sp.asin(u) * 180 / sp.pi)
    return e.replace(sp.acos, lambda u: sp.acos(u) * 180 / sp.pi)


def num(e, subs):
    v = sp.N(e.subs(subs), 30)
    return complex(v)


def close(a, b, rel=1e-8, absol=1e-9):
    return abs(a - b) <= max(absol, rel * max(abs(a), abs(b)))


def common_args(desc, default_count=300):
    ap = argparse.ArgumentParser(description=desc)
    ap.add_argument('--bin', required=True, help='folder that holds casline')
    ap.add_argument('--out', default=None, help='file for the failing lines')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    ap.add_argument('--workers', type=int, default=2, help='casline processes at a time (1 or 2)')
    a = ap.parse_args()
    global WORKERS
    WORKERS = max(1, min(2, a.workers))
    return a


def report(name, rows, out):
    """rows: list of (verdict, mode, line, output, note)."""
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'crash': 0}
    for v, *_ in rows:
        counts[v] = counts.get(v, 0) + 1
    print('%s: right %d / wrong %d / honest %d / hang %d / crash %d (of %d)' % (
        name, counts['right'], counts['wrong'], counts['honest'], counts['hang'], counts['crash'], len(rows)))
    bad = [r for r in rows if r[0] in ('wrong', 'hang', 'crash')]
    path = out or (os.path.splitext(os.path.abspath(sys.argv[0]))[0] + '_failing.txt')
    with open(path, 'w') as f:
        for v, mode, line, o, note in bad:
            f.write('%s\t%s\t%s\t=> %s\t# %s\n' % (v, mode, line, o, note))
    with open(path.replace('_failing', '_all') if '_failing' in path else path + '.all', 'w') as f:
        for v, mode, line, o, note in rows:
            f.write('%s\t%s\t%s\t=> %s\t# %s\n' % (v, mode, line, o, note))
    hon = [r for r in rows if r[0] == 'honest']
    with open(path.replace('_failing', '_honest') if '_failing' in path else path + '.honest', 'w') as f:
        for v, mode, line, o, note in hon:
            f.write('%s\t%s\t=> %s\t# %s\n' % (mode, line, o, note))
    return counts
# ---- end of shared part ----


# ---- inequalities: the answer read as a set of x and compared with the truth at dense test points ----
OPS = {'<': lambda v: v < 0, '>': lambda v: v > 0, '<=': lambda v: v <= 0, '>=': lambda v: v >= 0}
SHOW = {'<': '<', '>': '>', '<=': '≤', '>=': '≥'}


def rnd_r(rng):
    if rng.random() < 0.75:
        return sp.Integer(rng.randint(-6, 6))
    return sp.Rational(rng.randint(-9, 9), rng.choice([2, 3, 5]))


def fam_rational(rng):
    num = sp.Integer(rng.choice([1, -1, 2, -3]))
    for _ in range(rng.randint(1, 3)):
        num *= (X - rnd_r(rng)) ** rng.choice([1, 1, 2, 3])
    den = sp.Integer(1)
    if rng.random() < 0.6:
        for _ in range(rng.randint(1, 2)):
            den *= (X - rnd_r(rng)) ** rng.choice([1, 1, 2])
    if rng.random() < 0.2:
        num *= (X ** 2 + rng.randint(1, 5))
    c = rng.choice([0, 0, 0, 1, -2])
    f = num / den - c
    n_t, d_t = sp.expand(num), sp.expand(den)
    txt = ('(%s)/(%s)' % (n_t, d_t) if den != 1 else '%s' % n_t).replace('**', '^')
    return txt, c, (f, den)


def fam_func(rng):
    a, b = rng.choice([1, 2, -1, -3]), rng.randint(-5, 5)
    c = rng.choice([0, 1, 2, -1, sp.Rational(1, 2), 3])
    k = rng.random()
    u = a * X + b
    ut = '%d×x+(%d)' % (a, b)
    if k < 0.3:
        return 'abs(%s)' % ut, c, sp.Abs(u) - c
    if k < 0.5:
        return 'ln(%s)' % ut, c, sp.log(u) - c
    if k < 0.65:
        return 'ⅇ^(%s)' % ut, c, sp.exp(u) - c
    if k < 0.8:
        return 'log(%s)' % ut, c, sp.log(u, 10) - c
    if k < 0.9:
        return '(%s)^3' % ut, c, u ** 3 - c
    p = rng.randint(-4, 4)
    return 'abs(x^2-(%d))' % p, c, sp.Abs(X ** 2 - p) - c


def truth_at(f, op, x0, den=None):
    """op holds for f at x0; False where f or the typed denominator is undefined."""
    f = realify(f)
    try:
        if den is not None and sp.expand(den).subs(X, x0) == 0:
            return False
        v = f.subs(X, x0)
        if v.is_Rational:
            return bool(OPS[op](v))
        v = sp.N(v, 60)
        re_, im_ = v.as_real_imag()
        re_, im_ = sp.N(re_, 60), sp.N(im_, 60)
    except Exception:
        return False
    if not (re_.is_number and im_.is_number) or re_.has(sp.nan, sp.zoo, sp.oo, -sp.oo):
        return False
    if abs(im_) > sp.Float('1e-50') * max(1, abs(re_)):
        return False
    if abs(re_) < sp.Float('1e-54') and not f.has(sp.exp):
        # an exact critical point whose value is zero to the working precision
        re_ = 0
    return bool(OPS[op](re_))


def member(rels, x0):
    """rels: parsed relations of the answer (a union)."""
    xv = sp.nsimplify(x0) if not isinstance(x0, sp.Basic) else x0

    def cmp(o, a, b):
        a, b = sp.N(a, 50), sp.N(b, 50)
        return {'<': a < b, '>': a > b, '≤': a <= b, '≥': a >= b, '=': abs(a - b) < 1e-40, '≠': abs(a - b) >= 1e-40}[o]
    for r in rels:
        if r[0] == 'x=x':
            return True
        if isinstance(r[0], tuple):
            _, o1, o2 = r[0]
            a, m, b = r[1], r[2], r[3]
            if m != X:
                raise ValueError('chain middle')
            if cmp(o1, a, xv) and cmp(o2, xv, b):
                return True
            continue
        o, l, rr = r
        l2, r2 = l.subs(X, xv), rr.subs(X, xv)
        if cmp(o, l2, r2):
            return True
    return False


def judge_ineq(out, f, op, den=None):
    if out.startswith('<<HANG'):
        return 'hang', ''
    if out.startswith('<<CRASH'):
        return 'crash', ''
    o = out.strip()
    dec_bounds = []
    if o == 'No Solution':
        rels = []
    elif is_honest(o):
        return 'honest', o
    else:
        items = list_items(o)
        if items is None:
            return 'honest', 'not a list'
        rels = []
        for it in items:
            if 'Rational(' in to_py(it):
                dec_bounds.extend(float(sp.N(e)) for e in parse_relation(it)[1:] if isinstance(e, sp.Basic) and not e.free_symbols)
            try:
                r = parse_relation(it)
            except Exception as exc:
                return 'honest', 'unparsed %s' % exc
            if r[0] == '=' and r[1] == X and r[2] == X:
                rels.append(('x=x',))
                continue
            if not isinstance(r[0], tuple) and not (r[1] == X or r[2] == X):
                return 'honest', 'unsolved %s' % it
            rels.append(r)
    # test points: bounds of the answer, true critical points, their neighbours and midpoints
    crit = set()
    for r in rels:
        for e in r[1:]:
            if isinstance(e, sp.Basic) and e != X and not e.free_symbols:
                crit.add(float(sp.N(e)))
    num, den_ = sp.fraction(sp.together(f))
    for part in (num, den_) + ((den,) if den is not None else ()):
        try:
            for t in real_zeros(part):
                crit.add(t)
        except Exception:
            pass
    pts = set()
    cl = sorted(crit)
    for c in cl:
        for d in (0, 1e-7, -1e-7, 0.37, -0.41):
            pts.add(c + d)
    for a, b in zip(cl, cl[1:]):
        pts.add((a + b) / 2)
    for t in (-1000.5, -17.3, -3.7, -0.6, 0.0, 0.45, 2.9, 11.1, 998.3):
        pts.add(t)
    exact_pts = []
    for p in sorted(pts):
        # exact critical values are tested exactly
        exact_pts.append(sp.Rational(p))
    for c in crit_exact(f, rels, den):
        exact_pts.append(c)
    for p in exact_pts:
        pf = float(sp.N(p))
        if any(abs(pf - b) <= 1e-8 * max(1, abs(b)) for b in dec_bounds):
            continue
        tv = truth_at(f, op, p, den)
        gv = member(rels, p)
        if tv != gv:
            return 'wrong', 'at x=%s truth %s answer %s' % (sp.N(p, 12), tv, gv)
    return 'right', ''


def real_zeros(e):
    e = sp.expand(e)
    if e.is_polynomial(X) and sp.degree(e, X) > 0:
        return [float(sp.N(r)) for r in sp.Poly(e, X).real_roots()]
    out = []
    g = sp.lambdify(X, e, 'mpmath')
    for i in range(-400, 400):
        a, b = i / 20, (i + 1) / 20
        try:
            va, vb = g(a), g(b)
            if mpmath.im(va) == 0 and mpmath.im(vb) == 0 and mpmath.re(va) * mpmath.re(vb) < 0:
                out.append(float(mpmath.findroot(g, (a, b), solver='anderson').real))
        except Exception:
            pass
    return out


def crit_exact(f, rels, den=None):
    out = []
    for r in rels:
        for e in r[1:]:
            if isinstance(e, sp.Basic) and e != X and not e.free_symbols:
                out.append(e)
    num, den2 = sp.fraction(sp.together(f))
    for part in (num, den2) + ((den,) if den is not None else ()):
        pe = sp.expand(part)
        if pe.is_polynomial(X) and sp.degree(pe, X) > 0:
            out.extend(sp.Poly(pe, X).real_roots())
    return out


def build(rng, count):
    cases = []
    while len(cases) < count:
        txt, c, f = (fam_rational if rng.random() < 0.6 else fam_func)(rng)
        den = None
        if isinstance(f, tuple):
            f, den = f
        op = rng.choice(list(OPS))
        mode = rng.choice([(), (), ('--decimal',), ('--complex',)])
        rhs = sp.sstr(c)
        flip = rng.random() < 0.2
        line = 'solve(%s%s%s,x)' % ((rhs, SHOW[{'<': '>', '>': '<', '<=': '>=', '>=': '<='}[op]], txt) if flip
                                    else (txt, SHOW[op], rhs))
        cases.append((mode, line, f, op, den))
    return cases


def main():
    args = common_args('solve on random inequalities; the answer is read as a set and compared with the '
                       'sign of the expression at dense test points', 400)
    rng = random.Random(args.seed)
    cases = build(rng, args.count)
    binary = os.path.join(args.bin, 'casline')
    groups = {}
    for idx, c in enumerate(cases):
        groups.setdefault(c[0], []).append(idx)
    jobs = [(o, [cases[i][1] for i in ids]) for o, ids in groups.items()]
    outs = run_jobs(binary, jobs)
    rows = []
    for (o, ids), res in zip(groups.items(), outs):
        for i, out in zip(ids, res):
            mode, line, f, op, den = cases[i]
            try:
                v, note = judge_ineq(out, f, op, den)
            except Exception as exc:
                v, note = 'honest', 'judge failed %s' % exc
            rows.append((v, ' '.join(mode) or 'real', line, out, note))
    report('inequalities', rows, args.out)


if __name__ == '__main__':
    main()
