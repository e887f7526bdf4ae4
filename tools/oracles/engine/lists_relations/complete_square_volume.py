#!/usr/bin/env python3
"""completeSqr in volume: random quadratics a*x^2+b*x+c (integer, fraction,
square-root, decimal and symbolic coefficients, terms typed in random
order, other names beside x), in Standard, Decimal and Assistant display;
each answer must expand back to the input and hold x only inside one
square; non-quadratics (cubics, linear, no x) must come back unchanged."""
from _shared import *  # the runner and reader these scripts share
def coef(r, decimal):
    k = r.random()
    if k < 0.4:
        v = r.randint(-20, 20)
        return '(%d)' % v, sp.Integer(v)
    if k < 0.65:
        p, q = r.randint(-30, 30), r.randint(1, 12)
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    if k < 0.75:
        n = r.randint(2, 12)
        return 'sqrt(%d)' % n, sp.sqrt(n)
    if k < 0.9:
        mant, e = r.randint(1, 10 ** r.randint(1, 8)), r.randint(-6, 3)
        s = r.choice(['', '-'])
        return '(%s%d_E%d)' % (s, mant, e), sp.Integer(int(s + str(mant))) * sp.Integer(10) ** e
    n = r.choice(['a', 'b', 'y', 'y^2', '(a+1)'])
    return n, sym(n)

def build(r, decimal):
    kind = r.random()
    a = coef(r, decimal)
    while a[1] == 0:
        a = coef(r, decimal)
    b, c = coef(r, decimal), coef(r, decimal)
    if kind < 0.85:
        terms = [('%s*x^2' % a[0], a[1] * X ** 2), ('%s*x' % b[0], b[1] * X), (c[0], c[1])]
        quad = True
    else:
        terms = r.choice([[('%s*x^3' % a[0], a[1] * X ** 3), ('%s*x' % b[0], b[1] * X)],
                          [('%s*x' % b[0], b[1] * X), (c[0], c[1])], [('%s*y^2' % a[0], a[1] * Y ** 2), (c[0], c[1])]])
        quad = False
    r.shuffle(terms)
    expr = '+'.join(t for t, _ in terms)
    val = sum(v for _, v in terms)
    return 'completeSqr(%s,x)' % expr, val, quad

def vertex_shape(e):
    """x occurs only inside one power of exponent 2 (or as x^2 alone)."""
    pows = [p for p in e.atoms(sp.Pow) if p.has(X) and p.exp == 2 and sp.Poly(p.base, X).degree() == 1]
    if len(pows) != 1:
        return False
    rest = e.subs(pows[0], sp.Symbol('S_'))
    return not rest.has(X)

def params(e):
    a = sp.N(sp.diff(e, X, 2) / 2, 30)
    if a == 0:
        return None
    h = sp.N(sp.solve(sp.diff(e, X), X)[0], 30)
    return [a, h, sp.N(e.subs(X, h), 30)]

def same_vertex(got, val):
    try:
        g, v = params(got), params(val)
        if g is None or v is None:
            return g == v
        scale = [abs(v[0]), abs(v[1]), abs(v[2]) + abs(v[0] * v[1] ** 2)]
        return bool(all(abs(x - y) <= 6e-10 * sc + 1e-30 for x, y, sc in zip(g, v, scale)))
    except Exception:
        return False
    if g is None or v is None:
        return g == v and abs(sp.N(got - val, 30)) < 1e-9 * max(1, abs(sp.N(val, 30)))
    scale = [abs(v[0]), abs(v[1]), abs(v[2]) + abs(v[0] * v[1] ** 2)]
    return all(abs(x - y) <= 6e-10 * max(sc, 1e-300) + 1e-30 for x, y, sc in zip(g, v, scale))

def main():
    args = parse_args(1500, 'complete_square_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal']),
                        ('assistant', ['--display', 'assistant'])):
        cases = [build(r, mname == 'decimal') for _ in range(args.count // 3)]
        for (line, val, quad), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, str(val))
                continue
            if is_error(ans):
                tally.add('honest', line, mname, ans, str(val))
                continue
            try:
                got = sym(ans)
            except Exception:
                tally.add('wrong', line, mname, ans, str(val))
                continue
            diff = sp.expand(got - val)
            if mname == 'decimal':
                subs = {A: sp.Rational(3, 7), B: sp.Rational(-5, 11), Y: sp.Rational(2, 9)}
                if quad:
                    same = same_vertex(got.subs(subs), val.subs(subs))
                else:
                    pts = [sp.Rational(k, 3) for k in (-7, -1, 2, 5)]
                    same = all(abs(sp.N((got - val).subs(subs).subs(X, p), 30)) <=
                               1e-9 * max(1, abs(sp.N(val.subs(subs).subs(X, p), 30))) for p in pts)
            else:
                same = sp.simplify(diff) == 0
            poly_deg = sp.Poly(val, X).degree() if val.has(X) else 0
            shape_ok = vertex_shape(got) if (quad and poly_deg == 2) else sp.simplify(got - val) == 0 or mname == 'decimal'
            tally.add('right' if same and shape_ok else 'wrong', line, mname, ans, str(val))
    tally.report(args.out)

main()
