#!/usr/bin/env python3
"""Splitting polynomials into linear factors through casline: factor in Complex mode of
products of quadratics with Gaussian-integer roots, rFactor of quadratics with irrational real
roots, and factor in Decimal mode of polynomials with decimal coefficients. The product must
equal the input (at three complex points) and the factors must be as far split as expected."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
# ---- splitting into linear factors: inputs and judge ----
import mpmath
mpmath.mp.dps = 40
POINTS = [mpmath.mpc('0.37', '0.21'), mpmath.mpc('1.9', '-0.4'), mpmath.mpc('-2.3', '1.1')]

def pstr(e):
    return str(sp.expand(e)).replace('**', '^').replace(' ', '')

def cases(rng, count):
    out = []
    for _ in range(count // 3):
        # Complex mode factor: quadratics with Gaussian-integer roots and rational linear factors
        f = sp.Integer(rng.choice([1, 1, 2, -3]))
        nlin = 0
        for _ in range(rng.randint(1, 3)):
            a, b = rng.randint(-6, 6), rng.randint(1, 6)
            f *= (X - a)**2 + b**2
            nlin += 2
        if rng.random() < 0.5:
            f *= (rng.randint(1, 3) * X - rng.randint(-5, 5))
            nlin += 1
        out.append(('cplx-gauss', ['--complex'], 'factor(%s)' % pstr(f), sp.expand(f), ('all-linear', nlin)))
    for _ in range(count // 6):
        c = rng.randint(1, 6)
        n = rng.choice([2, 4])
        f = X**n - c**n if rng.random() < 0.5 else X**4 + (rng.randint(1, 5)**2 + rng.randint(1, 5)**2) * X**2 + 0
        f = sp.expand(f)
        if f.subs(X, 0) == 0:
            a2, b2 = rng.randint(1, 5), rng.randint(1, 5)
            f = sp.expand((X**2 + a2**2) * (X**2 + b2**2))
        out.append(('cplx-pow', ['--complex'], 'factor(%s)' % pstr(f), f, ('all-linear', sp.degree(f, X))))
    for _ in range(count // 3):
        # rFactor: products of quadratics with real irrational roots and with complex roots
        f = sp.Integer(1)
        exp_n = 0
        for _ in range(rng.randint(1, 3)):
            b, c = rng.randint(-9, 9), rng.randint(-9, 9)
            q = X**2 + b * X + c
            D = b * b - 4 * c
            if sp.sqrt(D).is_Integer:
                continue
            f *= q
            exp_n += 2 if D > 0 else 1
        if f == 1:
            continue
        out.append(('rfactor', ['--real'], 'rFactor(%s)' % pstr(f), sp.expand(f), ('count', exp_n)))
    for _ in range(count // 3):
        # decimal coefficients: products of (x - r) with one-decimal roots, scaled by a decimal
        k = rng.randint(2, 4)
        roots = [sp.Rational(rng.randint(-60, 60), 10) for _ in range(k)]
        sc = sp.Rational(rng.choice([5, 15, 25, 10, 20]), 10)
        f = sc * sp.prod([X - r for r in roots])
        coeffs = sp.Poly(sp.expand(f), X).all_coeffs()
        terms = []
        d = len(coeffs) - 1
        for i, c in enumerate(coeffs):
            if c == 0:
                continue
            cs = '%.4f' % float(c)
            cs = cs.rstrip('0').rstrip('.') if '.' in cs else cs
            if '.' not in cs:
                cs += '.'
            terms.append('%s*x^%d' % (cs, d - i))
        txt = '+'.join(terms).replace('+-', '-')
        out.append(('decimal', ['--real', '--decimal'], 'factor(%s)' % txt, sp.expand(f), ('all-linear', k)))
    return out

def factors_of(e):
    stack, args = [e], []
    while stack:
        t = stack.pop()
        if isinstance(t, sp.Mul):
            stack.extend(t.args)
        else:
            args.append(t)
    res = []
    for a in args:
        b, k = (a.base, a.exp) if isinstance(a, sp.Pow) and a.exp.is_Integer and a.exp > 0 else (a, sp.Integer(1))
        if sp.sympify(b).free_symbols:
            res.append((b, int(k)))
    return res

def numval(e, z):
    return mpmath.mpc(complex(sp.N(e.subs(X, sp.Float(str(z.real), 40) + sp.I * sp.Float(str(z.imag), 40)), 35)))

def judge(f, out, want, decimal):
    if is_internal(out):
        return 'wrong', 'internal error'
    if is_error(out):
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    try:
        g = parse(out, evaluate=False)
    except Exception:
        return 'wrong', 'unreadable'
    tol = mpmath.mpf('1e-8') if decimal else mpmath.mpf('1e-25')
    ge = parse(out)
    for z in POINTS:
        a, b = numval(ge, z), numval(f, z)
        if abs(a - b) > tol * max(1, abs(b)):
            return 'wrong', 'product differs from input at x=%s: %s vs %s' % (z, mpmath.nstr(a, 12), mpmath.nstr(b, 12))
    fs = factors_of(g)
    kind, n = want
    if kind == 'all-linear':
        degs = [sp.degree(sp.expand(b), X) for b, _ in fs]
        if any(d > 1 for d in degs):
            return 'wrong', 'incomplete: a factor of degree %d stays' % max(degs)
        return 'right', ''
    cnt = sum(k for _, k in fs)
    if cnt < n:
        return 'wrong', 'incomplete: %d factors, %d expected' % (cnt, n)
    return 'right', ''

def main():
    ap = argparse.ArgumentParser(description='Linear factors: Complex-mode factor, rFactor, decimal coefficients; each answer checked.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='linear_split_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    groups = {}
    for i, c in enumerate(cs):
        groups.setdefault(tuple(c[1]), []).append(i)
    results = [None] * len(cs)
    for opts, idx in groups.items():
        res = run_lines(a.bin, [cs[i][2] for i in idx], opts=list(opts), batch=25)
        for i, r in zip(idx, res):
            results[i] = r
    with open(a.out, 'w') as fo:
        for (kind, opts, line, f, want), (out, st) in zip(cs, results):
            if st == 'hang':
                v, why = 'hang', out
            elif st == 'crash':
                v, why = 'wrong', 'crash ' + out
            else:
                v, why = judge(f, out, want, '--decimal' in opts)
            counts[v] += 1
            bykind.setdefault(kind, {}).setdefault(v, 0)
            bykind[kind][v] += 1
            if v != 'right':
                fo.write(json.dumps({'kind': kind, 'mode': ' '.join(opts), 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (len(cs), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-11s %s' % (k, v))

if __name__ == '__main__':
    main()
