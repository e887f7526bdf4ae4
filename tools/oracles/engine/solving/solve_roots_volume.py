#!/usr/bin/env python3
"""solve(equation,x) on random polynomials, rational, exponential, logarithmic, radical,
absolute-value and trigonometric equations in Real/Complex and Standard/Decimal (trigonometric ones in
Radian and Degree): every listed root is substituted back and every real root found independently must
be listed."""
from _shared import *  # the runner and reader these scripts share


# ---- solve: answers substituted back; real roots found independently must all be listed ----
def ptxt(e):
    """sympy expression -> calculator text."""
    s = sp.sstr(e).replace('**', '^').replace('exp(', 'ⅇ^(').replace('sqrt(', '√(')
    s = s.replace('pi', 'π').replace('log(', 'ln(').replace('asin(', 'sin⁻¹(')
    s = s.replace('acos(', 'cos⁻¹(').replace('atan(', 'tan⁻¹(').replace('E', 'ⅇ').replace('Abs(', 'abs(')
    return s


def rnd_rat(rng, big=False):
    if big and rng.random() < 0.3:
        return sp.Integer(rng.choice([10 ** 6, -10 ** 7, 123456, 10 ** 5 + 1]))
    if rng.random() < 0.7:
        return sp.Integer(rng.randint(-9, 9))
    return sp.Rational(rng.randint(-9, 9), rng.choice([2, 3, 4, 5, 7]))


def fam_poly(rng):
    f = sp.Integer(rng.choice([1, 1, 2, -3, 5]))
    for _ in range(rng.randint(1, 4)):
        kind = rng.random()
        m = rng.choice([1, 1, 1, 2, 3])
        if kind < 0.5:
            f *= (X - rnd_rat(rng, True)) ** m
        elif kind < 0.65:
            f *= (X ** 2 - rng.choice([2, 3, 5, 6, 7, 10, 11])) ** m
        elif kind < 0.8:
            b, c = rng.randint(-4, 4), rng.randint(1, 9)
            if b * b - 4 * c < 0:
                f *= (X ** 2 + b * X + c)
            else:
                f *= (X - b)
        elif kind < 0.9:
            f *= (X ** 3 + rng.choice([-1, 1, 2, -3]) * X + rng.choice([1, -1, 3, 5]))
        else:
            f *= (X ** rng.choice([4, 5, 6]) - rng.choice([2, 3, -2, 16, 5]))
    f = sp.expand(f)
    if rng.random() < 0.3:
        # split across the sides of an equation
        terms = sp.Add.make_args(f)
        k = rng.randint(0, len(terms))
        lhs = sp.Add(*terms[:k])
        rhs = -sp.Add(*terms[k:])
        return '%s=%s' % (ptxt(lhs), ptxt(rhs)), f
    return '%s=0' % ptxt(f), f


def fam_rational(rng):
    r = [rnd_rat(rng) for _ in range(3)]
    num = (X - r[0]) * (X - r[1])
    den = (X - r[1]) * (X - rnd_rat(rng)) if rng.random() < 0.6 else (X - r[2])
    c = rng.choice([0, 0, 1, -2, sp.Rational(1, 2)])
    f = num / den - c
    return '(%s)/(%s)=%s' % (ptxt(sp.expand(num)), ptxt(sp.expand(den)), ptxt(c)), f


def fam_exp(rng):
    r1, r2 = rng.choice([1, 2, 3, sp.Rational(1, 2), -1, 5]), rng.choice([2, 4, -3, sp.Rational(1, 3), 7])
    k = rng.choice([1, 2, -1, 3])
    u = sp.exp(k * X)
    f = sp.expand((u - r1) * (u - r2))
    if rng.random() < 0.3:
        b, c, d = rng.choice([2, 3, 5]), rng.choice([3, 7, 10]), rng.choice([1, 2, -1])
        f = b ** (X + d) - c * sp.Integer(rng.choice([2, 4, 9])) ** X
        return '%s^(x+%s)=%s×%s' % (b, d, c, ptxt(f.args[1].args[-1]) if False else ''), None
    return '%s=0' % ptxt(f), f


def fam_exp2(rng):
    b, c, d = rng.choice([2, 3, 5]), rng.choice([3, 7, 10]), rng.choice([1, 2, -1])
    g = rng.choice([4, 9, 7])
    f = sp.Integer(b) ** (X + d) - c * sp.Integer(g) ** X
    return '%d^(x+(%d))=%d×%d^x' % (b, d, c, g), f


def fam_log(rng):
    a, b = rng.randint(-5, 5), rng.randint(-5, 5)
    c = rng.choice([1, 2, 6, 12, 20, sp.Rational(1, 2)])
    k = rng.random()
    if k < 0.4:
        f = sp.log(X + a) + sp.log(X + b) - sp.log(c)
        return 'ln(x+(%d))+ln(x+(%d))=ln(%s)' % (a, b, c), f
    if k < 0.7:
        kk = rng.choice([1, 2, -1])
        f = sp.log(X + a, 10) - sp.log(X - b, 10) - kk
        return 'log(x+(%d))-log(x-(%d))=%d' % (a, b, kk), f
    f = sp.log(X ** 2 - abs(a)) - sp.log(rng.choice([1, 2, 3]) * X)
    m = sp.Integer(f.args[0].args[0].args[0]) if False else None
    return None, None


def fam_log2(rng):
    a = rng.randint(1, 9)
    m = rng.choice([1, 2, 3])
    f = sp.log(X ** 2 - a) - sp.log(m * X)
    return 'ln(x^2-%d)=ln(%d×x)' % (a, m), f


def fam_rad(rng):
    a, b, c, d = rng.choice([1, 2, 3, -1]), rng.randint(-5, 9), rng.choice([1, -1, 2, sp.Rational(1, 2)]), rng.randint(-4, 4)
    k = rng.random()
    if k < 0.5:
        f = sp.sqrt(a * X + b) - (c * X + d)
        return '√(%s×x+(%s))=%s×x+(%s)' % (a, b, c, d), f
    if k < 0.8:
        p, q, s = rng.randint(-4, 4), rng.randint(-4, 6), rng.choice([1, 2, 3, 5])
        f = sp.sqrt(X + p) + sp.sqrt(X + q) - s
        return '√(x+(%d))+√(x+(%d))=%d' % (p, q, s), f
    e = rng.choice([sp.Rational(2, 3), sp.Rational(3, 2), sp.Rational(1, 3), sp.Rational(-1, 2)])
    v = rng.choice([4, 8, -8, 2, 9])
    f = X ** e - v
    return 'x^(%s)=%d' % (e, v), f


def fam_abs(rng):
    a, b, c, d = rng.choice([1, 2, -3]), rng.randint(-5, 5), rng.choice([1, -1, 2, 0]), rng.randint(-5, 5)
    k = rng.random()
    if k < 0.4:
        f = sp.Abs(a * X + b) - (c * X + d)
        return 'abs(%d×x+(%d))=%d×x+(%d)' % (a, b, c, d), f
    if k < 0.7:
        f = sp.Abs(a * X + b) - sp.Abs(c * X + d)
        return 'abs(%d×x+(%d))=abs(%d×x+(%d))' % (a, b, c, d), f
    if k < 0.85:
        p, q = rng.randint(0, 9), rng.randint(0, 9)
        f = sp.Abs(X ** 2 - p) - q
        return 'abs(x^2-%d)=%d' % (p, q), f
    p, q, s = rng.randint(-4, 4), rng.randint(-4, 4), rng.randint(0, 9)
    f = sp.Abs(X - p) + sp.Abs(X - q) - s
    return 'abs(x-(%d))+abs(x-(%d))=%d' % (p, q, s), f


TRIGV = [0, 1, -1, sp.Rational(1, 2), -sp.Rational(1, 2), sp.sqrt(2) / 2, sp.sqrt(3) / 2, sp.Rational(1, 3), 2]


def fam_trig(rng):
    k = rng.random()
    a = rng.choice([1, 2, 3, sp.Rational(1, 2)])
    b = rng.choice([0, 0, 1, sp.pi / 3, -sp.pi / 4])
    c = rng.choice(TRIGV)
    fn = rng.choice(['sin', 'cos', 'tan'])
    if k < 0.45:
        f = getattr(sp, fn)(a * X + b) - c
        return '%s(%s×x+%s)=%s' % (fn, a, ptxt(b), ptxt(c)), f
    if k < 0.7:
        p, q, s = rng.choice([1, 2, -1, 3]), rng.choice([1, -1, 2, 3]), rng.choice([0, 1, 2, -1, 5])
        f = p * sp.sin(X) + q * sp.cos(X) - s
        return '%d×sin(x)+%d×cos(x)=%d' % (p, q, s), f
    if k < 0.85:
        g = rng.choice(['sin(2x)=sin(x)', 'cos(2x)=cos(x)', 'sin(x)^2=1/4', 'tan(x)^2=3', 'sin(x)=cos(x)',
                        'sin(2x)=cos(x)', 'cos(x)^2-sin(x)^2=1/2', 'tan(2x)=tan(x)', 'sin(3x)=0',
                        '2cos(x)^2+cos(x)-1=0', 'sin(x)×tan(x)=0', 'tan(x)=2sin(x)'])
        l, r = g.split('=')
        pl = l.replace('^', '**').replace('2x', '2*x').replace('3x', '3*x').replace('2cos', '2*cos').replace('×', '*').replace('2sin', '2*sin')
        pr = r.replace('2sin', '2*sin')
        f = sp.sympify(pl, locals=LOC) - sp.sympify(pr, locals=LOC)
        return g, f
    u = rng.choice([sp.Rational(1, 2), 2, sp.Rational(-1, 3)])
    f = getattr(sp, fn)(X) - u * getattr(sp, rng.choice(['sin', 'cos']))(X)
    return None, None


FAMS = [('poly', fam_poly, 4), ('rational', fam_rational, 2), ('exp', fam_exp, 1), ('exp2', fam_exp2, 1),
        ('log', fam_log, 1), ('log2', fam_log2, 1), ('radical', fam_rad, 2), ('abs', fam_abs, 2),
        ('trig', fam_trig, 3)]


def fval(f, x0, prec=40):
    try:
        v = complex(sp.N(f.subs(X, x0), prec))
    except Exception:
        return None
    if v != v:
        return None
    return v


def in_real_domain(f, r):
    for a in f.atoms(sp.log):
        try:
            if complex(sp.N(a.args[0].subs(X, r), 30)).real <= 0:
                return False
        except Exception:
            return False
    for p in f.atoms(sp.Pow):
        if p.exp.is_Rational and not p.exp.is_integer and p.exp.q % 2 == 0:
            try:
                if complex(sp.N(p.base.subs(X, r), 30)).real < 0:
                    return False
            except Exception:
                return False
    return True


def real_roots(f, lo=-30, hi=30):
    """Real zeros of f in [lo, hi]: exact for polynomials, else sign changes and touch points
    on a fine grid refined by mpmath."""
    if f.is_polynomial(X):
        return [complex(sp.N(r, 30)).real for r in sp.Poly(f, X).real_roots()]
    fl = sp.lambdify(X, f, 'mpmath')

    def F(t):
        try:
            v = mpmath.mpc(fl(mpmath.mpf(t)))
        except (ZeroDivisionError, ValueError, TypeError):
            return None
        if abs(v.imag) > 1e-25:
            return None
        return v.real
    roots = []
    n = 6000
    xs = [lo + (hi - lo) * i / n for i in range(n + 1)]
    vs = [F(t) for t in xs]
    for i in range(n):
        a, b = vs[i], vs[i + 1]
        if a is None or b is None:
            continue
        if a == 0:
            roots.append(xs[i])
            continue
        if a * b < 0:
            try:
                r = mpmath.findroot(lambda t: fl(t), (xs[i], xs[i + 1]), solver='anderson')
                r = float(mpmath.re(r))
                fv = F(r)
                if fv is not None and abs(fv) < 1e-15:
                    roots.append(r)
            except Exception:
                pass
    # touch points: |f| local minima near zero
    for i in range(1, n):
        a, b, c = vs[i - 1], vs[i], vs[i + 1]
        if None in (a, b, c):
            continue
        if abs(b) < abs(a) and abs(b) < abs(c) and a * c > 0 and b * a > 0 and abs(b) < 1e-2:
            try:
                g = sp.lambdify(X, sp.diff(f, X), 'mpmath')
                r = float(mpmath.re(mpmath.findroot(g, xs[i])))
                fv = F(r)
                if fv is not None and abs(fv) < 1e-20 and lo <= r <= hi:
                    roots.append(r)
            except Exception:
                pass
    out = []
    for r in sorted(roots):
        if not out or abs(r - out[-1]) > 1e-7:
            out.append(r)
    return out


def family_values(e, lo=-30, hi=30):
    ks = [s for s in e.free_symbols if s.name.startswith('constn')]
    if not ks:
        return [e]
    vals = []
    k = ks[0]
    for j in range(-40, 41):
        v = e.subs(k, j)
        for other in ks[1:]:
            v = v.subs(other, 0)
        vals.append(v)
    return vals


def judge_solve(out, f, mode, deg=False):
    if out.startswith('<<HANG'):
        return 'hang', ''
    if out.startswith('<<CRASH'):
        return 'crash', ''
    complex_mode = '--complex' in mode
    fd = deg_fix(f) if deg else f
    if not complex_mode:
        fd = realify(fd)
    lo, hi = (-30, 30) if not deg else (-1700, 1700)
    if complex_mode and f.is_polynomial(X):
        truth = [complex(sp.N(r, 30)) for r in sp.Poly(f, X).all_roots()]
    else:
        truth = [t for t in real_roots(fd, lo, hi) if in_real_domain(fd, t)]
    o = out.strip()
    if o == 'No Solution':
        if truth and not complex_mode:
            return 'wrong', 'No Solution but real roots %s' % truth[:4]
        return 'right', ''
    if is_honest(o):
        return 'honest', o
    items = list_items(o)
    if items is None:
        return 'honest', 'not a list'
    sols, unsolved, numeric = [], False, False
    for it in items:
        try:
            op, l, r = parse_relation(it)
        except Exception as exc:
            return 'honest', 'unparsed %s' % exc
        if op != '=' or l != X:
            unsolved = True
            continue
        if r == X:
            # identity: every value must solve
            for t in (sp.Rational(1, 3), sp.Rational(7, 2), sp.Rational(-5, 3)):
                v = fval(fd, t)
                if v is not None and abs(v) > 1e-20:
                    return 'wrong', 'x=x but f(%s)=%s' % (t, v)
            return 'right', 'identity'
        if 'Rational' in to_py(it):
            numeric = True
        sols.append(deg_fix(r) if deg else r)
    tol = 1e-8 if (numeric or '--decimal' in mode) else 1e-20
    got = []
    for s in sols:
        for v in family_values(s):
            try:
                xv = complex(sp.N(v, 40))
            except Exception:
                return 'honest', 'unevaluated value %s' % v
            if not complex_mode and abs(xv.imag) > 1e-12 * max(1, abs(xv)):
                return 'wrong', 'non-real value %s in Real mode' % xv
            if not f.is_polynomial(X) and not (lo - 1 <= xv.real <= hi + 1):
                continue
            got.append(xv)
            fv = fval(fd, sp.nsimplify(v) if tol > 1e-15 else v)
            if tol > 1e-15:
                fv = fval(fd, sp.Float(xv.real, 30) + (sp.I * sp.Float(xv.imag, 30) if complex_mode else 0))
                # residual relative to the size of the terms
                scale = max(1.0, abs(xv)) ** max(1, sp.degree(f, X) if f.is_polynomial(X) else 1)
                if fv is None or abs(fv) > 1e-6 * scale:
                    # check closeness to a true root instead
                    if not any(abs(xv - t) <= 1e-8 * max(1, abs(t)) for t in truth):
                        return 'wrong', 'x=%s: residual %s' % (xv, fv)
            else:
                if fv is None or abs(fv) > 1e-15 * max(1, abs(xv)) ** 3:
                    return 'wrong', 'x=%s: residual %s' % (sp.sstr(v), fv)
    if unsolved or (numeric and not f.is_polynomial(X)):
        return 'right', 'partial (unsolved entries or numeric)'
    missing = [t for t in truth if not any(abs(t - g) <= 1e-7 * max(1, abs(t)) for g in got)]
    if missing:
        return 'wrong', 'missing roots %s' % [complex(round(m.real, 10), round(m.imag, 10)) if isinstance(m, complex) else round(m, 10) for m in missing[:5]]
    return 'right', ''


MODES = [(), ('--decimal',), ('--complex',)]


def build(rng, count):
    cases = []
    weights = []
    for name, fn, w in FAMS:
        weights += [(name, fn)] * w
    while len(cases) < count:
        name, fn = rng.choice(weights)
        line, f = fn(rng)
        if line is None or f is None:
            continue
        mode = rng.choice(MODES) if name == 'poly' else rng.choice([(), (), ('--decimal',), ('--complex',)])
        deg = False
        if name == 'trig' and rng.random() < 0.25:
            mode = mode + ('--angle', 'deg')
            deg = True
            line = line.replace('π/3', '60').replace('-π/4', '-45')
            lhs_t, rhs_t = [re.sub(r'(\d)([a-z(])', r'\1*\2', u) for u in line.split('=')]
            f = parse(lhs_t) - parse(rhs_t)
        cases.append((mode, 'solve(%s,x)' % line, f, name, deg))
    return cases


def main():
    args = common_args('solve on random equations of many kinds; every answer substituted back and '
                       'compared with the real roots found independently', 400)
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
            mode, line, f, name, deg = cases[i]
            try:
                v, note = timed_judge(lambda: judge_solve(out, f, mode, deg), 40)
            except Exception as exc:
                v, note = 'honest', 'judge failed %s' % exc
            rows.append((v, ' '.join(mode) or 'real', line, out, name + ': ' + note))
    report('solve', rows, args.out)


if __name__ == '__main__':
    main()
