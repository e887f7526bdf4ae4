#!/usr/bin/env python3
"""diff, tanLine, normal and arcLen of random expression trees (Radian and Degree,
Standard and Decimal), each answer evaluated at several points and compared with sympy and mpmath."""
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


def run_jobs(binary, jobs, workers=2):
    """jobs: list of (opts tuple, [lines]); returns list of outputs per job."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(2, workers)) as ex:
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
    return ap.parse_args()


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


# ---- derivatives: random expression trees, checked against sympy's derivative ----
FUNS = ['sin', 'cos', 'tan', 'ln', 'log', 'exp', 'sqrt', 'abs', 'asin', 'acos', 'atan', 'sinh',
        'cosh', 'tanh', 'asinh', 'acosh', 'atanh']
CALC = {'asin': 'sin⁻¹', 'acos': 'cos⁻¹', 'atan': 'tan⁻¹', 'asinh': 'sinh⁻¹', 'acosh': 'cosh⁻¹',
        'atanh': 'tanh⁻¹'}


def rand_leaf(rng):
    r = rng.random()
    if r < 0.55:
        return 'x', X
    if r < 0.8:
        k = rng.choice([1, 2, 3, 5, -1, -2, 7])
        return '(%d)' % k, sp.Integer(k)
    if r < 0.9:
        p, q = rng.choice([(1, 2), (2, 3), (-3, 4), (5, 7)])
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    return 'π', sp.pi


def rand_expr(rng, depth, deg=False):
    if depth <= 0 or rng.random() < 0.2:
        return rand_leaf(rng)
    r = rng.random()
    if r < 0.45:
        f = rng.choice(FUNS)
        t, e = rand_expr(rng, depth - 1, deg)
        ea = e * sp.pi / 180 if deg and f in ('sin', 'cos', 'tan') else e
        if f == 'exp':
            return 'ⅇ^(%s)' % t, sp.exp(e)
        if f == 'sqrt':
            return '√(%s)' % t, sp.sqrt(e)
        if f == 'log':
            return 'log(%s)' % t, sp.log(e, 10)
        if f == 'abs':
            return 'abs(%s)' % t, sp.Abs(e)
        fn = getattr(sp, f)
        res = fn(ea)
        if deg and f in ('asin', 'acos', 'atan'):
            res = res * 180 / sp.pi
        return '%s(%s)' % (CALC.get(f, f), t), res
    op = rng.choice(['+', '-', '*', '/', '^', '^'])
    ta, ea = rand_expr(rng, depth - 1, deg)
    if op == '^':
        k = rng.choice([2, 3, -1, -2, sp.Rational(1, 2), sp.Rational(1, 3), 'x'])
        if k == 'x':
            return '(%s)^(x)' % ta, ea ** X
        return '(%s)^(%s)' % (ta, k), ea ** k
    tb, eb = rand_expr(rng, depth - 1, deg)
    e = {'+': ea + eb, '-': ea - eb, '*': ea * eb, '/': ea / eb}[op]
    return '(%s)%s(%s)' % (ta, op, tb), e


def value(e, x0, real=True):
    if real:
        e = realify(e)
    try:
        v = complex(sp.N(e.subs(X, x0), 30))
    except Exception:
        return None
    if v != v or abs(v) > 1e12:
        return None
    return v


def real_ok(v):
    return v is not None and abs(v.imag) <= 1e-12 * max(1, abs(v.real))


POINTS = [sp.Rational(3, 7), sp.Rational(-5, 4), sp.Rational(13, 5), sp.Rational(1, 9)]


def judge_expr(out, truth, pts, complex_ok=False, deg=False):
    """truth: sympy expression of x; out: casline text of an expression."""
    if out.startswith('<<HANG'):
        return 'hang', ''
    if out.startswith('<<CRASH'):
        return 'crash', ''
    if is_honest(out):
        return 'honest', 'error'
    if 'diff(' in out or '∫' in out:
        return 'honest', 'held'
    try:
        got = parse(out)
    except Exception as exc:
        return 'honest', 'unparsed %s' % exc
    if deg:
        got = deg_fix(got)
    if not complex_ok:
        got, truth = realify(got), realify(truth)
    checked = 0
    for p in pts:
        tv = value(truth, p)
        if tv is None or (not complex_ok and not real_ok(tv)):
            continue
        gv = value(got, p)
        if gv is None:
            # the answer is undefined where the truth is finite
            return 'wrong', 'answer undefined at x=%s, truth %s' % (p, tv)
        if not close(gv, tv, 1e-9, 1e-10):
            return 'wrong', 'at x=%s got %s truth %s' % (p, gv, tv)
        checked += 1
    return ('right', '') if checked else ('honest', 'no point to check')


def judge_number(out, tv, decimal, complex_ok=False, deg=False):
    if out.startswith('<<HANG'):
        return 'hang', ''
    if out.startswith('<<CRASH'):
        return 'crash', ''
    if tv is None:
        return ('honest' if is_honest(out) else 'right'), 'truth undefined'
    if not complex_ok and not real_ok(tv):
        if 'Non-Real' in out or is_honest(out):
            return 'right', ''
        return 'wrong', 'non-real truth %s but %s' % (tv, out)
    if is_honest(out):
        return 'honest', 'error with truth %s' % tv
    if 'diff(' in out or '∫' in out:
        return 'honest', 'held'
    try:
        g = parse(out)
        gv = complex(sp.N(deg_fix(g) if deg else g, 30))
    except Exception as exc:
        return 'honest', 'unparsed %s' % exc
    tol = 5e-10 if decimal else 1e-11
    if close(gv, tv, tol, 1e-11):
        return 'right', ''
    return 'wrong', 'got %s truth %s' % (gv, tv)


def build(rng, count):
    cases = []  # (mode opts, line, judge closure)
    for i in range(count):
        deg = rng.random() < 0.15
        t, e = rand_expr(rng, rng.choice([1, 2, 2, 3]), deg)
        opts = ('--angle', 'deg') if deg else ()
        d1 = sp.diff(e, X)
        kind = rng.choice(['d1', 'd1', 'd2', 'pt', 'ptdec', 'tan', 'nor', 'arc', 'd3'])
        a = rng.choice([sp.Rational(1, 2), sp.Integer(2), sp.Rational(-3, 5), sp.Integer(0), sp.Rational(7, 3)])
        a_txt = '(%s)' % a
        if deg:
            a = a * 30
            a_txt = '(%s)' % a
        if kind == 'd1':
            cases.append((opts, 'diff(%s,x)' % t, lambda o, d1=d1, deg=deg: judge_expr(o, d1, POINTS, deg=deg)))
        elif kind == 'd2':
            d2 = sp.diff(d1, X)
            cases.append((opts, 'diff(%s,x,2)' % t, lambda o, d2=d2, deg=deg: judge_expr(o, d2, POINTS, deg=deg)))
        elif kind == 'd3':
            d3 = sp.diff(e, X, 3)
            cases.append((opts, 'diff(%s,x,3)' % t, lambda o, d3=d3, deg=deg: judge_expr(o, d3, POINTS, deg=deg)))
        elif kind in ('pt', 'ptdec'):
            ev = value(e, a)
            tv = value(d1, a) if ev is not None and real_ok(ev) else (None if ev is None else ev * 1j)
            dec = kind == 'ptdec'
            o2 = opts + (('--decimal',) if dec else ())
            cases.append((o2, 'diff(%s,x,1,%s)' % (t, a_txt), lambda o, tv=tv, dec=dec, deg=deg: judge_number(o, tv, dec, deg=deg)))
        elif kind in ('tan', 'nor'):
            fa, sa = value(e, a), value(d1, a)
            if fa is None or sa is None or not real_ok(fa) or not real_ok(sa) or (kind == 'nor' and abs(sa) < 1e-12):
                continue
            s = sa.real if kind == 'tan' else -1 / sa.real
            truth = sp.nsimplify(0) + sp.Float(fa.real, 30) + sp.Float(s, 30) * (X - a)
            cmd = 'tanLine' if kind == 'tan' else 'normal'
            cases.append((opts, '%s(%s,x,%s)' % (cmd, t, a_txt),
                          lambda o, tr=truth, a=a, deg=deg: judge_expr(o, tr, [a, a + 1, a - sp.Rational(1, 3)], deg=deg)))
        else:
            b = a + rng.choice([1, sp.Rational(1, 2), 2])
            if deg:
                b = a + 30
            try:
                f = sp.lambdify(X, sp.sqrt(1 + d1 ** 2), 'mpmath')
                tv = complex(mpmath.quad(f, mpmath.linspace(float(a), float(b), 60)))
            except Exception:
                continue
            if not real_ok(tv) or abs(tv) > 1e10:
                continue
            cases.append((opts + ('--decimal',), 'arcLen(%s,x,%s,%s)' % (t, a_txt, '(%s)' % b),
                          lambda o, tv=tv, deg=deg: judge_number(o, tv, True, deg=deg)))
    return cases


def main():
    args = common_args('diff, tanLine, normal and arcLen of random expression trees against sympy', 400)
    rng = random.Random(args.seed)
    cases = build(rng, args.count)
    binary = os.path.join(args.bin, 'casline')
    groups = {}
    for idx, (o, line, j) in enumerate(cases):
        groups.setdefault(o, []).append(idx)
    jobs = [(o, [cases[i][1] for i in ids]) for o, ids in groups.items()]
    outs = run_jobs(binary, jobs)
    rows = []
    for (o, ids), res in zip(groups.items(), outs):
        for i, out in zip(ids, res):
            try:
                v, note = cases[i][2](out)
            except Exception as exc:
                v, note = 'honest', 'judge failed %s' % exc
            rows.append((v, ' '.join(o) or 'rad', cases[i][1], out, note))
    report('derivatives', rows, args.out)


if __name__ == '__main__':
    main()
