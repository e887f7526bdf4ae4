#!/usr/bin/env python3
"""Factor integer polynomials in two and three variables through casline (random products,
leading coefficients that are polynomials in the other variables, homogeneous products,
x^n +- y^n, contents, squares) and check every answer: the product multiplies back to the
input, and it has as many irreducible factors as SymPy finds."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
import argparse, json, os, re, subprocess, sys, time, random
from fractions import Fraction

def run_lines(bindir, lines, opts=(), batch=40, prog='casline', tmo=60):
    """Run lines through casline in batches; a batch that does not answer every
    line is re-run line by line (60 s each) so one hang or crash shows alone.
    Returns a list of (output, status) with status 'ok', 'hang' or 'crash'."""
    exe = os.path.join(bindir, prog)
    out = []
    def one(chunk, limit):
        try:
            p = subprocess.run(['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(limit), exe] + list(opts),
                               input='\n'.join(chunk) + '\n', capture_output=True, text=True)
        except Exception as ex:
            return 999, [], str(ex)
        res = p.stdout.split('\n')
        if res and res[-1] == '':
            res = res[:-1]
        return p.returncode, res, p.stderr
    for i in range(0, len(lines), batch):
        chunk = lines[i:i + batch]
        rc, res, err = one(chunk, max(tmo, 4 * len(chunk)))
        if rc in (0, 1) and len(res) == len(chunk):
            out.extend((r, 'ok') for r in res)
            continue
        for line in chunk:
            t0 = time.time()
            rc1, r1, e1 = one([line], tmo)
            if rc1 == 124:
                out.append(('<timeout %.0fs>' % (time.time() - t0), 'hang'))
            elif rc1 in (0, 1) and len(r1) == 1:
                out.append((r1[0], 'ok'))
            else:
                out.append(('<rc=%d %s %s>' % (rc1, ' | '.join(r1), e1.strip()[:200]), 'crash'))
    return out

HONEST = ('Insufficient Memory', 'Overflow', 'Undefined', 'Non-Real Result', 'Too Many', 'Memory',
          'Domain', 'Invalid', 'Wrong Argument', 'Argument', 'Break', 'Singular', 'Underflow')

def is_error(s):
    return s.startswith('ERROR')

def is_internal(s):
    return 'Internal Error' in s
import sympy as sp
from sympy.parsing.sympy_parser import parse_expr, standard_transformations, implicit_multiplication_application
X, Y, Z, W = sp.symbols('x y z w')
_LOC = {'x': X, 'y': Y, 'z': Z, 'w': W, 'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo,
        'ln': sp.log, 'log': lambda *a: sp.log(a[0], 10) if len(a) == 1 else sp.log(a[1], a[0]),
        'sqrt': sp.sqrt, 'abs': sp.Abs, 'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan,
        'asin': sp.asin, 'acos': sp.acos, 'atan': sp.atan, 'sinh': sp.sinh, 'cosh': sp.cosh,
        'tanh': sp.tanh, 'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh,
        'signum': sp.sign, 'arg': sp.arg}
_TR = standard_transformations + (implicit_multiplication_application,)

def to_py(s):
    s = s.strip()
    for a, b in (('sinh⁻¹', 'asinh'), ('cosh⁻¹', 'acosh'), ('tanh⁻¹', 'atanh'),
                 ('sin⁻¹', 'asin'), ('cos⁻¹', 'acos'), ('tan⁻¹', 'atan'),
                 ('×', '*'), ('ⅈ', '(I)'), ('ⅇ', '(E)'), ('π', '(pi)'), ('√', 'sqrt'),
                 ('∞', 'oo'), ('−', '-'), ('^', '**'), ('∠', ' ANGLE ')):
        s = s.replace(a, b)
    s = re.sub(r'ᴇ\+?', 'e', s)
    return s

def parse(s, evaluate=True):
    return parse_expr(to_py(s), local_dict=dict(_LOC), transformations=_TR, evaluate=evaluate)

def split_top(inner):
    parts, depth, cur = [], 0, ''
    for ch in inner:
        if ch in '([{':
            depth += 1
        if ch in ')]}':
            depth -= 1
        if ch == ',' and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts

def parse_matrix(s):
    s = s.strip()
    if not (s.startswith('[[') and s.endswith(']]')):
        raise ValueError('not a matrix: ' + s)
    rows = s[2:-2].split('],[')
    return [[parse(e) for e in split_top(r)] for r in rows]

def parse_list(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        raise ValueError('not a list: ' + s)
    if s == '{}':
        return []
    return [parse(e) for e in split_top(s[1:-1])]

def units_off(shown, truth, nsig):
    """How many units of the nsig-th significant digit the shown value is from the truth."""
    import mpmath
    shown = mpmath.mpf(str(shown)) if not isinstance(shown, mpmath.mpf) else shown
    truth = mpmath.mpf(truth)
    if truth == 0:
        return 0.0 if shown == 0 else (float('inf') if abs(shown) > 1e-12 else float(abs(shown) * 1e12))
    best = float('inf')
    for ref in (abs(truth), abs(shown) if shown != 0 else abs(truth)):
        e = int(mpmath.floor(mpmath.log10(ref)))
        unit = mpmath.mpf(10) ** (e - nsig + 1)
        best = min(best, float(abs(shown - truth) / unit))
    return best

def round_sig(v, n):
    """v rounded half up to n significant digits (mpmath)."""
    import mpmath
    v = mpmath.mpf(v)
    if v == 0:
        return v
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    q = mpmath.mpf(10) ** (e - n + 1)
    r = mpmath.floor(abs(v) / q + mpmath.mpf('0.5')) * q
    return r if v > 0 else -r

def shown_as_list_element(shown, truth):
    """A list or matrix element shows 10 digits of the value the engine holds to 13: accept the
    10-digit rounding of the truth and of its 13-digit rounding (the display rounds twice)."""
    import mpmath
    s = mpmath.mpf(str(shown))
    for cand in (round_sig(truth, 10), round_sig(round_sig(truth, 13), 10)):
        if cand == 0 and s == 0:
            return True
        if cand != 0 and abs(s - cand) <= abs(cand) * mpmath.mpf('1e-14'):
            return True
    return False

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
