#!/usr/bin/env python3
"""diff, tanLine, normal and arcLen of random expression trees (Radian and Degree,
Standard and Decimal), each answer evaluated at several points and compared with sympy and mpmath."""
from _shared import *  # the runner and reader these scripts share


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
