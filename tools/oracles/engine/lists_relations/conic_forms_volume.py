#!/usr/bin/env python3
"""conicsForm in volume: random conics A*x^2+B*x*y+C*y^2+D*x+E*y+F=0
(circles, ellipses, parabolas, hyperbolas with and without an x*y term,
line pairs, double lines, lines, points and empty conics; integer and
fraction coefficients, a common factor, terms moved across the equals sign)
with the automatic kind, every requested form 1-17, and kind 18 (the
drawable equations). Checked: the coefficients are proportional to the
input and sign-normalised, the form number is the one the classification
(discriminant and determinant) calls for, the written equation is the
input up to a constant factor, a form that does not fit gives Can't Solve!,
and every point of the drawable equations lies on the conic (relative
residual below 1e-8), in Radian and Degree."""
from _shared import *  # the runner and reader these scripts share
def classify(A, B, C, D, E, F):
    s = B * B - 4 * A * C
    dl = 8 * A * C * F - 2 * A * E * E - 2 * C * D * D - 2 * B * B * F + 2 * B * D * E
    if s > 0:
        return 8 if dl != 0 else 9
    if s == 0:
        if A == 0 and B == 0 and C == 0:
            return 11
        return 7 if dl != 0 else 10
    if dl != 0:
        g = A * dl if A != 0 else C * dl
        circ = B == 0 and A == C
        return (6 if circ else 3) if g > 0 else (4 if circ else 1)
    return 5 if (B == 0 and A == C) else 2

def expected_form(cls, co, P):
    A, B, C, D, E, F = co
    if P == 1:
        return 1
    ok = None
    if cls == 1:
        ok = {0: 9, 9: 9} if B == 0 else {0: 10, 10: 10}
    elif cls == 4:
        ok = {0: 7, 7: 7, 8: 8}
    elif cls == 7:
        if B == 0 and A == 0:
            ok = {0: 2, 2: 2, 3: 3}
        elif B == 0 and C == 0:
            ok = {0: 4, 4: 4, 5: 5}
        else:
            ok = {0: 6, 6: 6}
    elif cls == 8:
        if B != 0:
            ok = {0: 13, 13: 13}
        else:
            N = A * E * E + C * D * D - 4 * A * C * F
            a2 = N / (4 * A * A * C)
            f = 11 if a2 > 0 else 12
            ok = {0: f, f: f}
    elif cls == 9:
        ok = {0: 17, 17: 17}
    elif cls == 10:
        if A == 0 and C == 0:
            return None
        if A == 0:
            q = E * E - 4 * C * F
        else:
            yv = sp.Symbol('yv')
            q = sp.expand((B * yv + D) ** 2 - 4 * A * (C * yv ** 2 + E * yv + F))
            if q.has(yv):
                return None
        if q < 0:
            return None
        f = 16 if q == 0 else 17
        ok = {0: f, f: f}
    elif cls == 11:
        f = 15 if E == 0 else 14
        ok = {0: f, f: f}
    else:
        return None
    return ok.get(P)

def rnd_conic(r):
    k = r.random()
    ri = lambda lo, hi: sp.Integer(r.randint(lo, hi))
    if k < 0.15:  # circle
        a = ri(1, 5) * r.choice([1, -1])
        h, kk, rr = ri(-5, 5), ri(-5, 5), ri(0, 6)
        co = [a, 0, a, -2 * a * h, -2 * a * kk, a * (h * h + kk * kk - rr * rr + r.choice([0, 0, 0, 1]))]
    elif k < 0.3:  # parabola
        a, b, c, d = ri(-4, 4), ri(-6, 6), ri(-6, 6), ri(1, 5) * r.choice([1, -1])
        co = [a, 0, 0, b, d, c] if r.random() < 0.5 else [0, 0, a, d, b, c]
        if a == 0:
            co = [1, 0, 0, b, d, c]
    elif k < 0.45:  # line pairs and double lines from products
        l1 = [ri(-3, 3), ri(-3, 3), ri(-4, 4)]
        l2 = l1 if r.random() < 0.3 else [ri(-3, 3), ri(-3, 3), ri(-4, 4)]
        p = sp.expand((l1[0] * X + l1[1] * Y + l1[2]) * (l2[0] * X + l2[1] * Y + l2[2]) * r.choice([1, 2, -3]))
        co = coeffs(p)
    elif k < 0.55:  # lines
        co = [0, 0, 0, ri(-5, 5), ri(-5, 5), ri(-9, 9)]
    else:  # general
        co = [ri(-6, 6) for _ in range(6)]
        if r.random() < 0.3:
            co = [c * sp.Rational(1, r.randint(1, 6)) for c in co]
    return [sp.nsimplify(c) for c in co]

def coeffs(p):
    P = sp.Poly(p, X, Y)
    g = lambda i, j: P.coeff_monomial(X ** i * Y ** j)
    return [g(2, 0), g(1, 1), g(0, 2), g(1, 0), g(0, 1), g(0, 0)]

def eq_text(r, co):
    A, B, C, D, E, F = co
    mons = [(A, 'x^2'), (B, 'x*y'), (C, 'y^2'), (D, 'x'), (E, 'y'), (F, '')]
    left, right = [], []
    for c, m in mons:
        if c == 0:
            continue
        side = right if r.random() < 0.3 else left
        c2 = -c if side is right else c
        side.append('(%s)%s' % (c2, ('*' + m) if m else ''))
    r.shuffle(left)
    return '%s=%s' % ('+'.join(left) or '0', '+'.join(right) or '0')

def poly_of(co):
    A, B, C, D, E, F = co
    return A * X ** 2 + B * X * Y + C * Y ** 2 + D * X + E * Y + F

def proportional(u, v):
    if all(c == 0 for c in u) or all(c == 0 for c in v):
        return all(c == 0 for c in u) and all(c == 0 for c in v)
    lam = None
    for a, b in zip(u, v):
        if (a == 0) != (b == 0):
            return False
        if a != 0:
            q = sp.nsimplify(b) / sp.nsimplify(a)
            if lam is None:
                lam = q
            elif sp.simplify(q - lam) != 0:
                return False
    return True

def main():
    args = parse_args(2000, 'conic_forms_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    cases = []
    for _ in range(args.count * 2 // 3):
        co = rnd_conic(r)
        if all(c == 0 for c in co[:3]) and all(c == 0 for c in co[3:5]):
            continue
        P = 0 if r.random() < 0.5 else r.randint(1, 17)
        cases.append(('conicsForm(%s,%d)' % (eq_text(r, co), P), co, P))
    for (line, co, P), ans in zip(cases, casline(args.bin, [c[0] for c in cases], ['--standard'])):
        judge_form(tally, line, co, P, ans)
    for mname, opts, deg in (('rad', ['--angle', 'rad'], False), ('deg', ['--angle', 'deg'], True)):
        dcases = []
        for _ in range(args.count // 6):
            co = rnd_conic(r)
            if all(c == 0 for c in co[:5]):
                continue
            dcases.append(('conicsForm(%s,18)' % eq_text(r, co), co))
        for (line, co), ans in zip(dcases, casline(args.bin, [c[0] for c in dcases], opts)):
            judge_draw(tally, mname, line, co, ans, deg)
    tally.report(args.out)

def judge_form(tally, line, co, P, ans):
    cls = classify(*co)
    want = expected_form(cls, co, P)
    if is_fault_marker(ans):
        tally.add('hang' if 'HANG' in ans else 'wrong', line, 'standard', ans, 'form %s' % want)
        return
    if want is None:
        if P == 0:
            ok = ans.startswith('{0,0,0,0,0,0,0,')
        else:
            ok = ans == "ERROR :Can't Solve!"
        tally.add('right' if ok else 'wrong', line, 'standard', ans, 'class %d, no form' % cls)
        return
    if is_error(ans):
        tally.add('wrong', line, 'standard', ans, 'form %d (class %d)' % (want, cls))
        return
    try:
        items = parse_list(ans)
        got = [sym(t) for t in items[:6]]
        form = int(items[6])
        lhs, rhs = items[7].split('=')
        eqp = sym(lhs) - sym(rhs)
    except Exception:
        tally.add('wrong', line, 'standard', ans, 'form %d' % want)
        return
    first = next((c for c in got[:5] if c != 0), 0)
    ok = proportional(co, got) and form == want and (first == 0 or first > 0)
    ratio = sp.simplify(sp.expand(eqp) / sp.expand(poly_of(co))) if ok else None
    ok = ok and ratio is not None and ratio.is_number and ratio != 0
    tally.add('right' if ok else 'wrong', line, 'standard', ans, 'form %d class %d %s' % (want, cls, co))

def judge_draw(tally, mname, line, co, ans, deg):
    cls = classify(*co)
    want = expected_form(cls, co, 0)
    if is_fault_marker(ans):
        tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, 'form %s' % want)
        return
    if is_error(ans):
        tally.add('right' if want is None else 'honest', line, mname, ans, 'form %s class %d' % (want, cls))
        return
    if want is None:
        tally.add('wrong', line, mname, ans, 'no drawable form, class %d' % cls)
        return
    try:
        eqs = [e.split('=') for e in parse_list(ans)]
    except Exception:
        tally.add('wrong', line, mname, ans, 'form %d' % want)
        return
    loc = dict(LOC)
    if deg:
        f = sp.pi / 180
        loc.update({'sin': lambda u: sp.sin(u * f), 'cos': lambda u: sp.cos(u * f), 'tan': lambda u: sp.tan(u * f)})
    try:
        parsed = [(l.strip(), sp.sympify(to_py(rh), locals=loc)) for l, rh in eqs]
    except Exception:
        tally.add('wrong', line, mname, ans, 'form %d' % want)
        return
    poly = poly_of(co)
    terms = [abs(c) for c in co]
    ok = True
    names = [l for l, _ in parsed]
    if names == ['x', 'y'] and (parsed[0][1].has(T) or parsed[1][1].has(T)):
        samples = [sp.Rational(k, 7) for k in (3, 5, 11, 17, 23)] if not deg else [sp.Integer(k) for k in (17, 53, 110, 200, 301)]
        pts = []
        for tv in samples:
            xv = sp.N(parsed[0][1].subs(T, tv), 40)
            yv = sp.N(parsed[1][1].subs(T, tv), 40)
            pts.append((xv, yv))
    else:
        pts = []
        for l, e in parsed:
            for sv in (sp.Rational(-7, 3), sp.Rational(1, 2), sp.Integer(4)):
                if l == 'y':
                    pts.append((sv, sp.N(e.subs(X, sv), 40)))
                else:
                    pts.append((sp.N(e.subs(Y, sv), 40), sv) if e.has(Y) else (sp.N(e, 40), sv))
    for xv, yv in pts:
        if not (xv.is_real and yv.is_real) or xv in (sp.zoo, sp.oo, -sp.oo) or yv in (sp.zoo, sp.oo, -sp.oo):
            continue
        res = abs(sp.N(poly.subs({X: xv, Y: yv}), 40))
        scale = sum(t * m for t, m in zip(terms, [xv * xv, abs(xv * yv), yv * yv, abs(xv), abs(yv), 1]))
        if res > 1e-8 * max(scale, 1):
            ok = False
            break
    tally.add('right' if ok and pts else 'wrong', line, mname, ans, 'form %d class %d %s' % (want, cls, co))

main()
