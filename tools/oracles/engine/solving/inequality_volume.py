#!/usr/bin/env python3
"""solve on random inequalities (rational functions, absolute values, logarithms,
exponentials, odd powers) in Real/Complex and Standard/Decimal: the answer is read as a set of x and
compared with the sign of the expression at dense test points (points where the typed denominator is zero
belong to no solution), the critical points tested exactly (Decimal answers: points within rounding of a
printed bound are not judged)."""
from _shared import *  # the runner and reader these scripts share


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
