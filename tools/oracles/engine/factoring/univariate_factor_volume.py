#!/usr/bin/env python3
"""Factor integer polynomials in one variable through casline (random products with
multiplicities and contents, binomials, x^n+-1, g(x^k) shapes, hard irreducibles, dense
sweeps, big coefficients, exponents past 255) and check every answer: the product multiplies
back to the input, and it has as many irreducible factors as SymPy finds."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
# ---- univariate integer factorisation: inputs and judge ----
def poly_str(p):
    """sympy Poly/expr in x -> calculator text, expanded."""
    e = sp.expand(p)
    s = str(e).replace('**', '^').replace(' ', '')
    return s

def rand_poly(rng, deg, R):
    while True:
        cs = [rng.randint(-R, R) for _ in range(deg + 1)]
        if cs[0] != 0:
            break
    return sum(c * X**(deg - i) for i, c in enumerate(cs))

def cases(rng, count):
    out = []
    # A: random products with multiplicities, contents, signs, powers of x
    for _ in range(count // 3):
        k = rng.randint(1, 4)
        R = rng.choice([2, 5, 30, 1000, 10**6])
        f = sp.Integer(rng.choice([1, 1, 1, -1, 2, -6, 12, 7]))
        for _ in range(k):
            f *= rand_poly(rng, rng.randint(1, 5), R) ** rng.choice([1, 1, 1, 2, 3])
        if rng.random() < 0.2:
            f *= X ** rng.randint(1, 4)
        out.append(('prod', sp.expand(f)))
    # B: binomials a x^n + b with a, b perfect powers (sweep of n)
    for _ in range(count // 4):
        n = rng.randint(2, 30)
        al = rng.randint(1, 4)
        be = rng.randint(1, 7)
        i = rng.choice([d for d in range(1, n + 1) if n % d == 0] + [n, n, 1])
        j = rng.choice([d for d in range(1, n + 1) if n % d == 0] + [n, 1, 2])
        a = al ** i
        b = be ** j
        if a > 10**30 or b > 10**30:
            continue
        sgn = rng.choice([1, -1])
        lead = rng.choice([1, 1, -1])
        out.append(('binom', lead * (a * X**n + sgn * b)))
    # C: cyclotomic shapes x^n +- 1, x^n +- c^n
    for n in list(range(2, 61)) + [63, 66, 70, 72, 84, 90, 96, 105, 110, 120]:
        out.append(('cyclo', X**n - 1))
        out.append(('cyclo', X**n + 1))
    # C2: exponents past one byte (degree measures of 16 bits)
    for n in list(range(250, 263)) + [300, 320, 360, 420]:
        out.append(('highexp', X**n - 1))
        out.append(('highexp', sp.expand(X**rng.randint(250, 300) * (X**rng.randint(2, 12) + rng.choice([1, -1, 2, -4])))))
    # D: deflation shapes g(x^k) and products of them
    for _ in range(count // 6):
        k = rng.randint(2, 6)
        g = rand_poly(rng, rng.randint(1, 4), rng.choice([3, 10, 100]))
        f = g.subs(X, X**k)
        if rng.random() < 0.4:
            f *= rand_poly(rng, rng.randint(1, 3), 5).subs(X, X**rng.randint(1, 3))
        out.append(('deflate', sp.expand(f)))
    # E: hard irreducibles and their products (many modular factors)
    hard = [X**4 - 10*X**2 + 1, X**8 - 40*X**6 + 352*X**4 - 960*X**2 + 576,
            X**4 + 1, X**4 - 72*X**2 + 4, X**6 + X**3 + 1, X**4 + 4*X**2 + 16, X**8 + 1,
            X**4 - 2*X**2 + 9, X**5 + X + 1, X**6 - 3*X**4 + 3*X**2 + 1]
    for h in hard:
        out.append(('hard', sp.expand(h)))
        for h2 in hard[:5]:
            out.append(('hard2', sp.expand(h * h2.subs(X, X + 1))))
    # F: dense sweeps: (x-1)^k, (x^2+1)^k, prod (x-i), big coefficients
    for kk in range(1, 31):
        out.append(('powsweep', sp.expand((X - 1)**kk)))
        out.append(('powsweep', sp.expand((2*X + 3)**kk)))
    for kk in range(1, 16):
        out.append(('powsweep', sp.expand((X**2 + X + 1)**kk)))
    for n in range(2, 21):
        out.append(('roots', sp.expand(sp.prod([X - i for i in range(1, n + 1)]))))
        out.append(('roots', sp.expand(sp.prod([X + (-1)**i * i for i in range(1, n + 1)]))))
    for _ in range(count // 10):
        R = 10 ** rng.randint(8, 25)
        f = rand_poly(rng, rng.randint(1, 3), R) * rand_poly(rng, rng.randint(1, 3), R)
        out.append(('bigcoef', sp.expand(f)))
    return out

def count_factors(e):
    """Number of non-constant factors (with multiplicity) and whether all are primitive."""
    n = 0
    prim = True
    args = []
    stack = [e]
    while stack:
        t = stack.pop()
        if isinstance(t, sp.Mul):
            stack.extend(t.args)
        else:
            args.append(t)
    for a in args:
        b, k = (a.base, a.exp) if isinstance(a, sp.Pow) else (a, sp.Integer(1))
        if b.free_symbols:
            if not (isinstance(k, sp.Integer) and k > 0):
                return None, False
            n += int(k)
            p = sp.Poly(sp.expand(b), X)
            if not all(c.is_integer for c in p.all_coeffs()):
                prim = False
            elif sp.gcd_list(p.all_coeffs()) != 1:
                prim = False
    return n, prim

def judge(f, out):
    if is_internal(out):
        return 'wrong', 'internal error'
    if is_error(out):
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    try:
        g = parse(out, evaluate=False)
    except Exception as ex:
        return 'wrong', 'unreadable: %s' % ex
    if sp.expand(parse(out) - f) != 0:
        return 'wrong', 'product differs from input'
    _, fl = sp.factor_list(f)
    n_true = sum(k for _, k in fl)
    n_out, prim = count_factors(g)
    if n_out is None:
        return 'wrong', 'not a product of polynomial factors'
    if n_out < n_true:
        return 'wrong', 'incomplete: %d factors, %d exist' % (n_out, n_true)
    if not prim:
        return 'wrong', 'content left inside a factor'
    return 'right', ''

def main():
    ap = argparse.ArgumentParser(description='Factor integer polynomials in one variable and check each answer.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='univariate_factor_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    ap.add_argument('--mode', default='', help='extra casline options, e.g. "--decimal"')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    lines = ['factor(%s)' % poly_str(f) for _, f in cs]
    res = run_lines(a.bin, lines, opts=a.mode.split(), batch=20)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    with open(a.out, 'w') as fo:
        for (kind, f), line, (out, st) in zip(cs, lines, res):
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
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (len(lines), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-9s %s' % (k, v))

if __name__ == '__main__':
    main()
