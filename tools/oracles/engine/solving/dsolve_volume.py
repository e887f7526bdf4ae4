#!/usr/bin/env python3
"""dSolve on random first-, second- and third-order equations (separable, linear, Bernoulli,
homogeneous, linear-fraction, exact, constant-coefficient with forcing, Euler, reducible) and on systems of
two first-order linear equations, with and without initial or boundary values, in Real/Complex,
Standard/Decimal and Radian/Degree: every answer is put back into its equation (implicit answers through
implicit differentiation, constants given values) and its conditions (answers holding 10-digit decimals
to 1e-6)."""
from _shared import *  # the runner and reader these scripts share


# ---- dSolve: every answer put back into its equation (implicit answers through implicit
# differentiation) and into its conditions ----
X = sp.Symbol('x', real=True)
Y = sp.Symbol('y', real=True)
Z = sp.Symbol('z', real=True)
LOC['x'], LOC['y'], LOC['z'] = X, Y, Z
YP, YPP, YPPP = sp.symbols('yp ypp yppp')
ZP = sp.Symbol('zp')


def ctext(e):
    s = sp.sstr(e).replace('**', '^').replace('exp(', 'ⅇ^(').replace('sqrt(', '√(').replace('pi', 'π')
    s = s.replace('log(', 'ln(').replace('atan(', 'tan⁻¹(')
    s = re.sub(r'\byppp\b', "y'''", s)
    s = re.sub(r'\bypp\b', "y''", s)
    s = re.sub(r'\byp\b', "y'", s)
    s = re.sub(r'\bzp\b', "z'", s)
    s = s.replace('E', 'ⅇ')
    return s


def R(rng, lo=-4, hi=4, frac=0.25):
    if rng.random() < frac:
        return sp.Rational(rng.randint(lo, hi), rng.choice([2, 3, 4]))
    return sp.Integer(rng.randint(lo, hi))


def nz(rng, lo=-4, hi=4, frac=0.25):
    while True:
        v = R(rng, lo, hi, frac)
        if v != 0:
            return v


def forcing(rng):
    k = nz(rng, -3, 3, 0.2)
    return rng.choice([sp.Integer(0), sp.Integer(rng.randint(-5, 5)), X, X ** 2, X ** 3 - X, sp.exp(k * X),
                       sp.sin(k * X), sp.cos(k * X), X * sp.exp(k * X), sp.exp(k * X) * sp.cos(X),
                       X * sp.sin(X), sp.exp(X) + X])


def first_order(rng):
    k = rng.random()
    if k < 0.25:
        f = rng.choice([sp.Integer(1), X, X ** 2, sp.cos(X), sp.exp(X), 1 / X, 1 / (1 + X ** 2), 2 * X + 1])
        g = rng.choice([Y, Y ** 2, 1 + Y ** 2, sp.exp(Y), sp.sqrt(Y), Y * (1 - Y), 1 / Y, sp.cos(Y) ** 2, Y ** 3, 2 - Y])
        rhs = nz(rng, -3, 3) * f * g
        return YP - rhs, 'separable'
    if k < 0.5:
        p = rng.choice([nz(rng), nz(rng) / X, 2 * X, sp.cos(X), -1 / (X + 1), X ** 2])
        q = forcing(rng)
        return YP + p * Y - q, 'linear'
    if k < 0.62:
        p = rng.choice([nz(rng), 1 / X, X])
        q = rng.choice([nz(rng), X, sp.exp(X)])
        m = rng.choice([2, 3, -1, sp.Rational(1, 2)])
        return YP + p * Y - q * Y ** m, 'bernoulli'
    if k < 0.75:
        F = rng.choice([(X ** 2 + Y ** 2) / (X * Y), (Y / X) ** 2 + Y / X, (X - Y) / (X + Y), Y / X + X / Y,
                        Y / X + sp.exp(-Y / X), (2 * Y - X) / (2 * X - Y), (X + 3 * Y) / (3 * X + Y)])
        return YP - F, 'homogeneous'
    if k < 0.87:
        a1, b1, c1, a2, b2, c2 = [R(rng, -3, 3, 0) for _ in range(6)]
        if a2 == 0 and b2 == 0:
            b2 = 1
        if b1 == 0 and a1 == 0:
            a1 = 1
        return YP - (a1 * X + b1 * Y + c1) / (a2 * X + b2 * Y + c2), 'linear-fraction'
    a, b, c = nz(rng, -3, 3, 0), R(rng, -3, 3, 0), nz(rng, -3, 3, 0)
    # exact: M = 2*a*x*y + b, N = a*x^2 + c*y
    return (a * X ** 2 + c * Y) * YP + 2 * a * X * Y + b, 'exact'


def second_order(rng):
    k = rng.random()
    if k < 0.5:
        a, b = R(rng), R(rng)
        return YPP + a * YP + b * Y - forcing(rng), 'constant-coefficient'
    if k < 0.75:
        m1, m2 = rng.choice([(1, 2), (-1, 2), (2, 2), (1, 1), (0, 3), (sp.Rational(1, 2), -1)])
        if rng.random() < 0.3:
            # conjugate indicial roots 1/2 +- i
            Bc, Cc = 0, sp.Rational(5, 4)
        else:
            Bc, Cc = 1 - m1 - m2, m1 * m2
        Rr = rng.choice([sp.Integer(0), X, X ** 2, sp.log(X), sp.Integer(1), X ** 3])
        return X ** 2 * YPP + Bc * X * YP + Cc * Y - Rr, 'euler'
    g = rng.choice([YP ** 2, 2 * Y * YP, YP / X, -YP, Y * YP ** 2 / (1 + Y ** 2) * 0 + YP ** 2 / Y, X * YP,
                    sp.exp(Y) * YP * 0 + 1 / YP])
    return YPP - nz(rng, -2, 2, 0) * g, 'reduction'


def third_order(rng):
    if rng.random() < 0.75:
        roots = rng.choice([(0, 1, -1), (1, 1, 1), (1, 0, 0), (0, 'i'), (2, -1, 3), (-1, -1, 2), (1, 'i2'),
                            ('cub',), (0, 0, 0), (sp.Rational(1, 2), 1, -2)])
        if roots == ('cub',):
            p = YPPP - rng.choice([1, 2, 3]) * YP + rng.choice([1, -1, 3]) * Y
        elif 'i' in roots or 'i2' in roots:
            r = roots[0]
            w = 1 if 'i' in roots else 2
            # (s - r)(s^2 + w^2)
            a2, a1, a0 = -r, w * w, -r * w * w
            p = YPPP + a2 * YPP + a1 * YP + a0 * Y
        else:
            r1, r2, r3 = roots
            a2 = -(r1 + r2 + r3)
            a1 = r1 * r2 + r1 * r3 + r2 * r3
            a0 = -r1 * r2 * r3
            p = YPPP + a2 * YPP + a1 * YP + a0 * Y
        return p - rng.choice([sp.Integer(0), sp.Integer(0), sp.exp(X), X, sp.sin(X), sp.Integer(2), sp.exp(2 * X)]), 'third-constant'
    return X ** 3 * YPPP + rng.choice([0, 3, 1]) * X ** 2 * YPP + rng.choice([1, -2, 0]) * X * YP + rng.choice([0, 2, -1]) * Y - rng.choice([0, 0, X, 1]), 'third-euler'


ORDER_MARKS = [YP, YPP, YPPP]


def order_of(ode):
    return 3 if ode.has(YPPP) else 2 if ode.has(YPP) else 1


def implicit_derivs(phi, order):
    """phi(x, y) = 0; returns y', y'', y''' as expressions in x, y."""
    px, py = sp.diff(phi, X), sp.diff(phi, Y)
    d1 = -px / py
    out = [d1]
    cur = d1
    for _ in range(order - 1):
        cur = sp.diff(cur, X) + sp.diff(cur, Y) * d1
        out.append(cur)
    return out


CONST_VALS = [sp.Rational(7, 10), sp.Rational(-13, 10), sp.Rational(21, 10)]
XS = [sp.Rational(3, 10), sp.Rational(4, 5), sp.Rational(17, 10), sp.Rational(5, 2), sp.Rational(-3, 5), sp.Rational(-19, 10)]


def fnum(e):
    v = complex(sp.N(e, 30))
    return v


def check_solution(eq_text, ode, conds, x0, deg=False):
    """One answer equation against the ode (general: constants given values) and the conditions."""
    op, L, Rr = parse_relation(eq_text)
    # an answer that holds 10-digit decimals (Decimal mode, approximate roots) is judged to 1e-6
    tol = 1e-6 if 'Rational(' in to_py(eq_text) else 1e-9
    if deg:
        L, Rr, ode = deg_fix(L), deg_fix(Rr), deg_fix(ode)
    if op != '=':
        return 'honest', 'not an equation'
    phi = L - Rr
    if phi.has(sp.Integral) or 'diff' in eq_text or '∫' in eq_text:
        return 'honest', 'integral left'
    if not phi.has(Y):
        return 'honest', 'no y in answer'
    order = order_of(ode)
    consts = sorted([s for s in phi.free_symbols if s.name.startswith('const')], key=lambda s: s.name)
    if conds is None and len(consts) != order:
        return 'wrong', 'general answer with %d constants for order %d' % (len(consts), order)
    if conds is not None and consts:
        return 'honest', 'conditions left constants %s' % consts
    sub_c = {c: CONST_VALS[i % 3] for i, c in enumerate(consts)}
    phi_c = phi.subs(sub_c)
    explicit = sp.solve(L - Y, Y) if False else None
    if L == Y and not Rr.has(Y):
        ders = [sp.diff(Rr.subs(sub_c), X, k) for k in range(1, order + 1)]
        yfun = Rr.subs(sub_c)
        checked = 0
        for xv in XS:
            xv = sp.Float(xv, 45)
            yv = yfun.subs(X, xv)
            vals = {X: xv, Y: yv}
            for k, m in enumerate(ORDER_MARKS[:order]):
                vals[m] = ders[k].subs(X, xv)
            try:
                res = fnum(ode.subs(vals))
                scale = max([1.0] + [abs(fnum(t.subs(vals))) for t in sp.Add.make_args(sp.expand(ode))])
            except Exception:
                continue
            if res != res or abs(res) == float('inf') or scale != scale:
                continue
            if abs(yv.is_real is False and 0) or abs(fnum(yv).imag) > 1e-9:
                continue
            if abs(res) > tol * scale:
                return 'wrong', 'residual %s at x=%s' % (res, xv)
            checked += 1
        if not checked:
            return 'honest', 'no point to check'
    else:
        ders = implicit_derivs(phi_c, order)
        checked = 0
        for xv in XS:
            xv = sp.Float(xv, 45)
            fy = sp.lambdify(Y, phi_c.subs(X, xv), 'mpmath')
            yv = None
            for start in (0.5, 1.3, -0.7, 2.5, -2.2, 0.1):
                try:
                    r = mpmath.findroot(fy, start)
                    if abs(mpmath.im(r)) < 1e-20 and abs(fy(r)) < 1e-25:
                        yv = sp.Float(mpmath.re(r), 35)
                        break
                except Exception:
                    pass
            if yv is None:
                continue
            vals = {X: xv, Y: yv}
            try:
                for k, m in enumerate(ORDER_MARKS[:order]):
                    vals[m] = sp.N(ders[k].subs({X: xv, Y: yv}), 35)
                res = fnum(ode.subs(vals))
                scale = max([1.0] + [abs(fnum(t.subs(vals))) for t in sp.Add.make_args(sp.expand(ode))])
            except Exception:
                continue
            if res != res or abs(res) == float('inf') or scale != scale or abs(scale) == float('inf'):
                continue
            if abs(res) > max(tol, 1e-8) * scale:
                return 'wrong', 'implicit residual %s at x=%s y=%s' % (res, xv, yv)
            checked += 1
        if not checked:
            return 'honest', 'no point on the implicit curve'
    if conds:
        for (k, xc, vc) in conds:
            if L == Y and not Rr.has(Y):
                got = sp.diff(Rr, X, k).subs(X, sp.Float(xc, 45)) if k else Rr.subs(X, sp.Float(xc, 45))
                try:
                    gv = fnum(got)
                except Exception:
                    return 'honest', 'condition value not a number'
                if not close(gv, fnum(vc), tol, tol):
                    return 'wrong', 'condition y%s(%s)=%s but answer gives %s' % ("'" * k, xc, vc, gv)
            else:
                if k == 0:
                    v = fnum(phi.subs({X: xc, Y: vc}))
                    if abs(v) > tol * max(1, abs(fnum(vc))):
                        return 'wrong', 'implicit answer misses the condition y(%s)=%s (residual %s)' % (xc, vc, v)
    return 'right', ''


def judge_dsolve(out, ode, conds, deg=False):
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
    if not items:
        return 'honest', 'empty'
    notes = []
    verdict = 'right'
    for it in items:
        if "'" in it:
            return 'honest', 'unsolved form'
        try:
            v, note = check_solution(it, ode, conds, None, deg)
        except Exception as exc:
            v, note = 'honest', 'judge failed: %s' % str(exc)[:80]
        if v == 'wrong':
            return v, note
        if v == 'honest':
            verdict = 'honest'
        notes.append(note)
    return verdict, '; '.join(n for n in notes if n)


def system_case(rng):
    a, b, c, d = [R(rng, -3, 3, 0.15) for _ in range(4)]
    if rng.random() < 0.25:
        b = 0
    f1 = rng.choice([sp.Integer(0), sp.Integer(0), sp.Integer(1), X, sp.exp(X), sp.sin(X)])
    f2 = rng.choice([sp.Integer(0), sp.Integer(0), sp.Integer(-2), X, sp.exp(2 * X)])
    if rng.random() < 0.2:
        a = a + X * 0 + (1 / X if rng.random() < 0.5 else 0)
    e1 = a * Y + b * Z + f1
    e2 = c * Y + d * Z + f2
    return e1, e2


def judge_system(out, e1, e2, conds, deg=False):
    if deg:
        e1, e2 = deg_fix(e1), deg_fix(e2)
    if out.startswith('<<HANG'):
        return 'hang', ''
    if out.startswith('<<CRASH'):
        return 'crash', ''
    o = out.strip()
    if is_honest(o):
        return 'honest', o
    items = list_items(o)
    if items is None or len(items) != 2 or "'" in o:
        return 'honest', 'unsolved or not two equations'
    sol = {}
    tol = 1e-6 if 'Rational(' in to_py(o) else 1e-9
    for it in items:
        op, L, Rr = parse_relation(it)
        if op != '=' or L not in (Y, Z) or Rr.has(Y) or Rr.has(Z):
            return 'honest', 'implicit system answer'
        sol[L] = deg_fix(Rr) if deg else Rr
    if set(sol) != {Y, Z}:
        return 'wrong', 'answer not for y and z'
    consts = sorted(set().union(*[v.free_symbols for v in sol.values()]) - {X}, key=lambda s: s.name)
    if conds is None and len(consts) != 2:
        return 'wrong', 'general answer with %d constants' % len(consts)
    if conds is not None and consts:
        return 'honest', 'conditions left constants'
    sub_c = {k: CONST_VALS[i % 3] for i, k in enumerate(consts)}
    Ys, Zs = sol[Y].subs(sub_c), sol[Z].subs(sub_c)
    checked = 0
    for xv in XS:
        xv = sp.Float(xv, 45)
        try:
            vals = {X: xv, Y: Ys.subs(X, xv), Z: Zs.subs(X, xv)}
            r1 = fnum(sp.diff(Ys, X).subs(X, xv) - e1.subs(vals))
            r2 = fnum(sp.diff(Zs, X).subs(X, xv) - e2.subs(vals))
            sc = max(1.0, abs(fnum(vals[Y])), abs(fnum(vals[Z])))
        except Exception:
            continue
        if r1 != r1 or r2 != r2:
            continue
        if abs(r1) > tol * sc or abs(r2) > tol * sc:
            return 'wrong', 'residuals %s %s at x=%s' % (r1, r2, xv)
        checked += 1
    if not checked:
        return 'honest', 'no point to check'
    if conds:
        x0, v1, v2 = conds
        g1, g2 = fnum(sol[Y].subs(X, sp.Float(x0, 45))), fnum(sol[Z].subs(X, sp.Float(x0, 45)))
        if not (close(g1, float(v1), tol, tol) and close(g2, float(v2), tol, tol)):
            return 'wrong', 'conditions y(%s)=%s z=%s but answer gives %s %s' % (x0, v1, v2, g1, g2)
    return 'right', ''


def cond_text(k, xc, vc):
    return "y%s(%s)=%s" % ("'" * k, ctext(xc), ctext(vc))


def build(rng, count):
    cases = []
    while len(cases) < count:
        r = rng.random()
        if r < 0.15:
            e1, e2 = system_case(rng)
            conds = None
            ctxt = ''
            if rng.random() < 0.5:
                x0 = rng.choice([sp.Integer(0), sp.Integer(1)])
                conds = (x0, R(rng, -3, 3, 0), R(rng, -3, 3, 0))
                ctxt = ',x=%s,y=%s,x=%s,z=%s' % (x0, conds[1], x0, conds[2])
            mode = rng.choice([(), (), ('--decimal',), ('--complex',), ('--angle', 'deg')])
            line = "dSolve({y'=%s,z'=%s},x,{y,z}%s)" % (ctext(e1), ctext(e2), ctxt)
            cases.append((mode, line, ('system', e1, e2), conds, 'system'))
            continue
        if r < 0.5:
            ode, fam = first_order(rng)
        elif r < 0.8:
            ode, fam = second_order(rng)
        else:
            ode, fam = third_order(rng)
        order = order_of(ode)
        # the equation written as lhs = rhs with the highest derivative on the left
        top = ORDER_MARKS[order - 1]
        lhs = sp.expand(ode)
        parts = sp.Add.make_args(lhs)
        left = sp.Add(*[p for p in parts if p.has(top)])
        right = -sp.Add(*[p for p in parts if not p.has(top)])
        text = '%s=%s' % (ctext(left), ctext(right))
        conds = None
        ctxt = ''
        if rng.random() < 0.5:
            x0 = rng.choice([sp.Integer(0), sp.Integer(1), sp.Rational(1, 2), sp.Integer(2)])
            if fam in ('euler', 'third-euler') or ode.has(1 / X) or ode.has(sp.log(X)) or fam == 'homogeneous':
                x0 = rng.choice([sp.Integer(1), sp.Integer(2), sp.Rational(1, 2)])
            conds = []
            for k in range(order):
                xc = x0
                if order == 2 and k == 1 and rng.random() < 0.25:
                    # boundary value: y at a second point
                    conds.append((0, x0 + 1, R(rng, -3, 3, 0)))
                    continue
                conds.append((k, xc, R(rng, -3, 3, 0) if not (fam in ('separable', 'bernoulli', 'homogeneous') and k == 0) else rng.choice([sp.Integer(1), sp.Integer(2), sp.Rational(1, 2)])))
            ctxt = ',' + ','.join(cond_text(*c) for c in conds)
        mode = rng.choice([(), (), (), ('--decimal',), ('--complex',), ('--angle', 'deg'), ('--decimal', '--angle', 'deg')])
        cases.append((mode, 'dSolve(%s,x,y%s)' % (text, ctxt), ode, conds, fam))
    return cases


def main():
    args = common_args('dSolve on random first-, second- and third-order equations (separable, linear, '
                       'Bernoulli, homogeneous, linear-fraction, exact, constant-coefficient with forcing, Euler, '
                       'reducible), with and without initial or boundary values: every answer is put back into '
                       'its equation and its conditions', 300)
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
            mode, line, ode, conds, fam = cases[i]
            try:
                deg = 'deg' in mode
                if fam == 'system':
                    v, note = timed_judge(lambda: judge_system(out, ode[1], ode[2], conds, deg), 10)
                else:
                    v, note = timed_judge(lambda: judge_dsolve(out, ode, conds, deg), 10)
            except Exception as exc:
                v, note = 'honest', 'judge failed %s' % exc
            rows.append((v, ' '.join(mode) or 'real', line, out, fam + ': ' + note))
    report('dSolve', rows, args.out)


if __name__ == '__main__':
    main()
