#!/usr/bin/env python3
"""Factor integer polynomials in two and three variables through casline (random products,
leading coefficients that are polynomials in the other variables, homogeneous products,
x^n +- y^n, contents, squares) and check every answer: the product multiplies back to the
input, and it has as many irreducible factors as SymPy finds."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
# ---- factorisation in several variables: inputs and judge ----
VARS = [X, Y, Z]

def poly_str(p):
    return str(sp.expand(p)).replace('**', '^').replace(' ', '')

def rand_mpoly(rng, vs, deg, R, terms):
    while True:
        f = 0
        for _ in range(terms):
            exps = [rng.randint(0, deg) for _ in vs]
            if sum(exps) > deg:
                continue
            f += rng.randint(-R, R) * sp.prod([v**e for v, e in zip(vs, exps)])
        f = sp.expand(f)
        if f != 0 and len(f.free_symbols) >= 1 and not f.is_number:
            return f

def rand_homog(rng, vs, deg, R):
    f = 0
    for _ in range(rng.randint(2, deg + 1)):
        e = rng.randint(0, deg)
        f += rng.randint(-R, R) * vs[0]**e * vs[1]**(deg - e)
    return sp.expand(f)

def cases(rng, count):
    out = []
    for _ in range(count // 2):
        nv = rng.choice([2, 2, 3])
        vs = VARS[:nv]
        k = rng.randint(2, 3)
        R = rng.choice([3, 9, 50])
        f = sp.Integer(rng.choice([1, 1, -1, 2, 6]))
        for _ in range(k):
            f *= rand_mpoly(rng, vs, rng.randint(1, 3), R, rng.randint(2, 4)) ** rng.choice([1, 1, 1, 2])
        out.append(('rand%d' % nv, sp.expand(f)))
    for _ in range(count // 6):
        # leading coefficients in x that are polynomials in y (and z)
        vs = VARS[:rng.choice([2, 3])]
        f = 1
        for _ in range(2):
            lc = rand_mpoly(rng, vs[1:], rng.randint(1, 2), 5, 2)
            f *= lc * X**rng.randint(1, 3) + rand_mpoly(rng, vs, 2, 5, 3)
        out.append(('lcpoly', sp.expand(f)))
    for _ in range(count // 6):
        d1, d2 = rng.randint(1, 3), rng.randint(1, 3)
        f = rand_homog(rng, [X, Y], d1, 7) * rand_homog(rng, [X, Y], d2, 7)
        if f != 0:
            out.append(('homog', sp.expand(f)))
    for n in range(2, 13):
        out.append(('binxy', X**n - Y**n))
        out.append(('binxy', X**n + Y**n))
        out.append(('binxy', X**n * Y**n - 2**n))
        out.append(('binxy', 16 * X**n - Y**(2 * n)))
    for _ in range(count // 6):
        # a content in y times a primitive part, and nearly square shapes
        c = rand_mpoly(rng, [Y], rng.randint(1, 2), 4, 2)
        p = rand_mpoly(rng, [X, Y], 2, 4, 3)
        q = rand_mpoly(rng, [X, Y, Z], 2, 3, 3)
        out.append(('content', sp.expand(c * p * q)))
        out.append(('square', sp.expand(p**2 * q)))
    return out

def count_factors(e):
    n = 0
    stack = [e]
    args = []
    while stack:
        t = stack.pop()
        if isinstance(t, sp.Mul):
            stack.extend(t.args)
        else:
            args.append(t)
    for a in args:
        b, k = (a.base, a.exp) if isinstance(a, sp.Pow) else (a, sp.Integer(1))
        if sp.sympify(b).free_symbols:
            if not (isinstance(k, sp.Integer) and k > 0):
                return None
            n += int(k)
    return n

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
    n_out = count_factors(g)
    if n_out is None:
        return 'wrong', 'not a product of polynomial factors'
    if n_out < n_true:
        return 'wrong', 'incomplete: %d factors, %d exist' % (n_out, n_true)
    return 'right', ''

def main():
    ap = argparse.ArgumentParser(description='Factor integer polynomials in two and three variables and check each answer.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='multivariate_factor_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    lines = ['factor(%s)' % poly_str(f) for _, f in cs]
    res = run_lines(a.bin, lines, batch=10)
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
