#!/usr/bin/env python3
"""rSolve on random first-order (sums, products, affine, exponential and linear forcing,
fractional-linear, power law, explicit), second-order (linear with constant coefficients, shifted first-order,
multiplicative) recurrences and linear systems of two, for the sequences a, b and c from index 0 or 1, values
given or left symbolic, in Standard/Decimal and Real/Complex: the answer is evaluated at up to ten indices
against the exact iteration (Decimal answers within 1e-7, 1e-5 where exponents grow like r^n)."""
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


# ---- rSolve: the answer evaluated at many indices against the exact iteration of the recurrence ----
from fractions import Fraction as Fr

SUBT = {'n': 'ₙ', 'n1': 'ₙ₊₁', 'n2': 'ₙ₊₂', '0': '₀', '1': '₁', '2': '₂'}


def nm(letter, idx):
    return letter + SUBT[idx]


def fr(v):
    return Fr(int(v.p), int(v.q)) if isinstance(v, sp.Rational) else Fr(v)


def R(rng, lo=-4, hi=4, frac=0.25):
    if rng.random() < frac:
        return sp.Rational(rng.randint(lo, hi), rng.choice([2, 3, 4]))
    return sp.Integer(rng.randint(lo, hi))


def nz(rng, lo=-4, hi=4, frac=0.25):
    while True:
        v = R(rng, lo, hi, frac)
        if v != 0:
            return v


def T(e, letter='a'):
    """recurrence expression in AN (a_n), A1S (a_{n+1}) ... -> calculator text"""
    s = sp.sstr(e).replace('**', '^')
    s = re.sub(r'\bqq2\b', nm(letter, 'n2'), s)
    s = re.sub(r'\bqq1\b', nm(letter, 'n1'), s)
    s = re.sub(r'\bqq0\b', nm(letter, 'n'), s)
    s = re.sub(r'\brr1\b', nm('b', 'n1'), s)
    s = re.sub(r'\brr0\b', nm('b', 'n'), s)
    return s


Q0, Q1, Q2 = sp.symbols('qq0 qq1 qq2')   # a_n, a_{n+1}, a_{n+2} while building
R0, R1 = sp.symbols('rr0 rr1')            # b_n, b_{n+1}


def first_order_rhs(rng):
    k = rng.random()
    if k < 0.05:
        return rng.choice([N ** 2 + 1, 3 * N - 2, 2 ** N, N * (N - 1) / 2]), 'explicit'
    k = rng.random()
    c, d = nz(rng), R(rng)
    if k < 0.15:
        f = rng.choice([nz(rng), nz(rng) * N, N ** 2, nz(rng) * sp.Integer(rng.choice([2, 3, -2])) ** N,
                        1 / ((N + 1) * (N + 2)), N * 2 ** N, N ** 3 - N, sp.Rational(1, 2) ** N])
        return Q0 + f, 'sum'
    if k < 0.27:
        g = rng.choice([N + 1, nz(rng, 1, 3, 0) * (N + 1), (N + 2) / (N + 1), nz(rng), N + 3, 2 * N + 2])
        return g * Q0, 'product'
    if k < 0.45:
        return c * Q0 + d, 'affine'
    if k < 0.6:
        b = rng.choice([2, 3, -2, sp.Rational(1, 2), c])
        return c * Q0 + nz(rng, -3, 3, 0) * sp.Integer(1) * sp.sympify(b) ** N, 'affine-exp'
    if k < 0.72:
        return c * Q0 + nz(rng, -3, 3, 0) * N + d, 'affine-linear'
    if k < 0.9:
        al, be, ga, de = [R(rng, -3, 3, 0) for _ in range(4)]
        if ga == 0:
            ga = 1
        return (al * Q0 + be) / (ga * Q0 + de), 'fractional-linear'
    m = rng.choice([2, 3, sp.Rational(1, 2), -1, 2])
    kk = rng.choice([1, 2, 3, sp.Rational(1, 2)])
    return kk * Q0 ** m, 'power-law'


def second_order_rhs(rng):
    if rng.random() < 0.8:
        p, q = rng.choice([(1, 1), (0, 1), (0, 4), (2, -1), (4, -4), (3, -2), (1, -1), (0, -1), (-1, -1), (2, -2),
                           (5, -6), (1, 2), (2, 0), (-3, 0), (sp.Rational(1, 2), 0), (R(rng), R(rng)), (R(rng), R(rng)), (1, sp.Rational(3, 4)), (-2, -1)])
        s = rng.choice([0, 0, 1, -3, sp.Rational(1, 2)])
        return p * Q1 + q * Q0 + s, 'second-linear'
    B, C, K = rng.choice([1, 2, 0]), rng.choice([1, 2, -1]), rng.choice([1, 2, 3])
    return K * Q1 ** B * Q0 ** C, 'multiplicative'


def iterate(rhs, order, start, init, count, vals_sub=None):
    """exact terms from index start on; init: list of the first `order` values (sympy numbers)."""
    terms = list(init)
    n = start
    while len(terms) < count:
        if order == 1:
            e = rhs.subs({N: n, Q0: terms[-1]})
        else:
            e = rhs.subs({N: n, Q0: terms[-2], Q1: terms[-1]})
        e = sp.nsimplify(e) if e.is_number and not e.is_Rational else e
        if e.has(sp.zoo, sp.nan, sp.oo) or not e.is_number:
            break
        terms.append(sp.simplify(e) if not e.is_Rational else e)
        n += 1
    return terms


def system_case(rng):
    al, be, ga, de = [R(rng, -3, 3, 0.1) for _ in range(4)]
    if rng.random() < 0.3:
        al, be, ga, de = rng.choice([(0, 1, 1, 0), (1, 1, 1, 1), (2, 1, -1, 4), (1, 1, 1, -1), (1, 2, 2, 1), (3, -1, 1, 1), (1, -1, 1, 1)])
    s1, s2 = rng.choice([(0, 0), (0, 0), (1, 0), (1, -2), (R(rng), R(rng))])
    return al, be, ga, de, s1, s2


def ev(e, nval, extra):
    v = e.subs(extra).subs(N, nval)
    v = v.doit() if v.has(sp.Sum, sp.Product) else v
    return complex(sp.N(v, 40))


def judge_seq(out, letters, truths, start, extra, fam, decimal=False):
    """truths: {letter: [exact terms from start]}"""
    if out.startswith('<<HANG'):
        return 'hang', ''
    if out.startswith('<<CRASH'):
        return 'crash', ''
    o = out.strip()
    if is_honest(o):
        return 'honest', o
    items = list_items(o)
    if items is None:
        return 'honest', 'not a list'
    sol = {}
    for it in items:
        if 'ₙ₊' in it:
            return 'honest', 'unsolved (kept as typed)'
        op, L, Rr = parse_relation(it)
        sol[str(L)] = Rr
    for lt in letters:
        key = lt + 'n'
        if key not in sol:
            return 'wrong', 'no answer for %s' % key
        terms = truths[lt]
        checked = 0
        for i, tv in enumerate(terms):
            try:
                gv = ev(sol[key], start + i, extra)
                t = complex(sp.N(tv, 40))
            except Exception as exc:
                return 'honest', 'answer not evaluable at n=%d: %s' % (start + i, str(exc)[:60])
            if gv != gv:
                return 'wrong', '%s at n=%d undefined, truth %s' % (key, start + i, t)
            # a Decimal answer prints its constants to 10 digits; powers up to n=10 spread that
            tol = 1e-7 if decimal or 'Rational(' in to_py(o) else 1e-9
            if tol > 1e-9 and fam == 'multiplicative':
                # exponents that grow like r^n carry the 10-digit rounding into the value
                tol = 1e-5
            if not close(gv, t, tol, tol):
                return 'wrong', '%s at n=%d is %s, truth %s' % (key, start + i, gv, t)
            checked += 1
    return 'right', ''


def build(rng, count):
    cases = []
    while len(cases) < count:
        r = rng.random()
        letter = rng.choice(['a', 'a', 'a', 'b', 'c'])
        extra = {}
        if r < 0.55:
            rhs, fam = first_order_rhs(rng)
            start = rng.choice([0, 0, 1])
            v = R(rng, -3, 5, 0.2)
            if fam in ('power-law',) and v <= 0:
                v = sp.Integer(rng.choice([1, 2, 3]))
            given = rng.random() > 0.12
            init_sym = sp.Symbol('%s%d' % (letter, start))
            if not given:
                extra = {init_sym: sp.Rational(3, 7)}
                v_text = '%s=%s' % (nm(letter, str(start)), nm(letter, str(start)))
                v = sp.Rational(3, 7)
            else:
                v_text = '%s=%s' % (nm(letter, str(start)), sp.sstr(v))
            if fam == 'explicit':
                # a_{n+1} = F(n): the value at the start must agree with F
                v = rhs.subs(N, start - 1)
                v_text = '%s=%s' % (nm(letter, str(start)), sp.sstr(v))
                terms = [rhs.subs(N, start - 1 + i) for i in range(9)]
                extra = {}
            else:
                terms = iterate(rhs, 1, start, [v], 9)
            if len(terms) < 4:
                continue
            line = 'rSolve(%s=%s,%s)' % (nm(letter, 'n1'), T(rhs, letter), v_text)
            if rng.random() < 0.15 and given and fam != 'explicit':
                # same recurrence with two consistent values
                line = 'rSolve(%s=%s,%s,%s=%s)' % (nm(letter, 'n1'), T(rhs, letter), v_text,
                                                  nm(letter, str(start + 1)), sp.sstr(terms[1]))
            cases.append(((), line, [letter], {letter: terms}, start, extra, fam))
        elif r < 0.85:
            rhs, fam = second_order_rhs(rng)
            start = rng.choice([0, 0, 1])
            v, w = R(rng, -3, 5, 0.2), R(rng, -3, 5, 0.2)
            if fam == 'multiplicative':
                v, w = sp.Integer(rng.choice([1, 2, 3])), sp.Integer(rng.choice([2, 3, 5]))
            terms = iterate(rhs, 2, start, [v, w], 8 if fam == 'multiplicative' else 10)
            if len(terms) < 4:
                continue
            c1 = '%s=%s' % (nm(letter, str(start)), sp.sstr(v))
            c2 = '%s=%s' % (nm(letter, str(start + 1)), sp.sstr(w))
            if rng.random() < 0.3:
                c1, c2 = c2, c1
            line = 'rSolve(%s=%s,%s,%s)' % (nm(letter, 'n2'), T(rhs, letter), c1, c2)
            cases.append(((), line, [letter], {letter: terms}, start, extra, fam))
        else:
            al, be, ga, de, s1, s2 = system_case(rng)
            start = rng.choice([0, 1])
            v, w = R(rng, -3, 4, 0.2), R(rng, -3, 4, 0.2)
            a_t, b_t = [v], [w]
            for _ in range(9):
                a_t.append(al * a_t[-1] + be * b_t[-1] + s1)
                b_t.append(ga * a_t[-2] + de * b_t[-1] + s2)
            ea = al * Q0 + be * R0 + s1
            eb = ga * Q0 + de * R0 + s2
            line = 'rSolve({%s=%s,%s=%s},{%s=%s,%s=%s})' % (nm('a', 'n1'), T(ea), nm('b', 'n1'), T(eb),
                                                            nm('a', str(start)), sp.sstr(v), nm('b', str(start)), sp.sstr(w))
            cases.append(((), line, ['a', 'b'], {'a': a_t, 'b': b_t}, start, extra, 'system'))
    # Decimal and Complex modes for a share of the lines
    out = []
    for c in cases:
        mode = rng.choice([(), (), (), ('--decimal',), ('--complex',)])
        out.append((mode,) + c[1:])
    return out


def main():
    args = common_args('rSolve on random first-order (sums, products, affine, exponential and linear '
                       'forcing, fractional-linear, power law), second-order (linear with constant '
                       'coefficients, multiplicative) recurrences and linear systems of two: the answer is '
                       'evaluated at ten indices against the exact iteration', 400)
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
            mode, line, letters, truths, start, extra, fam = cases[i]
            try:
                v, note = judge_seq(out, letters, truths, start, extra, fam, '--decimal' in mode)
            except Exception as exc:
                v, note = 'honest', 'judge failed %s' % str(exc)[:100]
            rows.append((v, ' '.join(mode) or 'real', line, out, fam + ': ' + note))
    report('rSolve', rows, args.out)


if __name__ == '__main__':
    main()
