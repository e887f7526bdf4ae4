#!/usr/bin/env python3
"""Indefinite integrals of rational functions (denominators of linear, bare-x and irreducible
quadratic factors with multiplicities, numerators of every degree, factored or expanded) through
casline; every answer is differentiated numerically (mpmath, 40 digits) at four points and must
give back the integrand. The partial fraction expansion is the step these integrals rest on."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
# ---- partial fractions through rational integrals: inputs and judge ----
import mpmath
mpmath.mp.dps = 40
XR = sp.Symbol('xr', real=True)

def pstr(e):
    return str(e).replace('**', '^').replace(' ', '')

def cases(rng, count):
    out = []
    for _ in range(count):
        factors = []
        for _ in range(rng.randint(1, 4)):
            kind = rng.choice(['lin', 'lin', 'quad', 'bare'])
            if kind == 'lin':
                f = rng.randint(1, 3) * X + rng.randint(-7, 7)
            elif kind == 'quad':
                b = rng.randint(-4, 4)
                c = rng.randint(b * b // 4 + 1, b * b // 4 + 9)
                f = X**2 + b * X + c
            else:
                f = X
            if f == X * 0 or sp.expand(f).is_number:
                continue
            factors.append(f ** rng.choice([1, 1, 1, 2, 3]))
        if not factors:
            factors = [X + 1]
        den = sp.prod(factors)
        dd = sp.degree(sp.expand(den), X)
        nd = rng.randint(0, dd + rng.choice([-1, -1, 0, 1, 2]))
        num = sum(rng.randint(-9, 9) * X**i for i in range(max(nd, 0) + 1))
        if num == 0:
            num = sp.Integer(1)
        if rng.random() < 0.5:
            dtext = '(' + '*'.join('(%s)' % pstr(f) for f in factors) + ')'
        else:
            dtext = '(%s)' % pstr(sp.expand(den))
        out.append(('rat', '_int((%s)/%s,x)' % (pstr(num), dtext), num / den))
    # dense sweep: products of n distinct linear factors, one of them the bare x
    for n in range(2, 13):
        den = sp.prod([X - i for i in range(n)])
        out.append(('sweep', '_int(1/(%s),x)' % '*'.join('(%s)' % pstr(X - i) for i in range(n)), 1 / den))
        den2 = X**rng.randint(1, 4) * sp.prod([(X + i)**rng.randint(1, 2) for i in range(1, n // 2 + 1)])
        out.append(('sweep', '_int(1/(%s),x)' % pstr(den2), 1 / den2))
    return out

def judge(integrand, out):
    if is_internal(out):
        return 'wrong', 'internal error'
    if is_error(out):
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    if '∫' in out or '_int' in out:
        return 'honest', 'left as an integral'
    try:
        g = parse(out).subs(X, XR)
        F = sp.lambdify(XR, g, 'mpmath')
        h = sp.lambdify(XR, integrand.subs(X, XR), 'mpmath')
    except Exception as ex:
        return 'wrong', 'unreadable: %s' % ex
    for x0 in (mpmath.mpf('0.4137'), mpmath.mpf('-3.2919'), mpmath.mpf('7.0561'), mpmath.mpf('-0.8513')):
        try:
            t = h(x0)
        except Exception:
            continue
        if abs(t) > mpmath.mpf(10) ** 12:
            continue
        try:
            d = mpmath.diff(F, x0)
        except Exception as ex:
            return 'wrong', 'result not defined at %s' % x0
        if abs(mpmath.im(d)) > mpmath.mpf(10) ** -20 * max(1, abs(t)) or abs(mpmath.re(d) - t) > mpmath.mpf(10) ** -20 * max(1, abs(t)):
            return 'wrong', 'derivative at %s is %s, integrand %s' % (x0, mpmath.nstr(d, 15), mpmath.nstr(t, 15))
    return 'right', ''

def main():
    ap = argparse.ArgumentParser(description='Integrals of rational functions (partial fractions) checked by differentiation.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='rational_integral_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    res = run_lines(a.bin, [c[1] for c in cs], batch=20)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    with open(a.out, 'w') as fo:
        for (kind, line, f), (out, st) in zip(cs, res):
            if st == 'hang':
                v, why = 'hang', out
            elif st == 'crash':
                v, why = 'wrong', 'crash ' + out
            else:
                v, why = judge(f, out)
            counts[v] += 1
            bykind.setdefault(kind, {}).setdefault(v, 0)
            bykind[kind][v] += 1
            if v != 'right':
                fo.write(json.dumps({'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (len(cs), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-6s %s' % (k, v))

if __name__ == '__main__':
    main()
