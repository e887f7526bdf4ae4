#!/usr/bin/env python3
"""Factor integer polynomials in one variable through casline (random products with
multiplicities and contents, binomials, x^n+-1, g(x^k) shapes, hard irreducibles, dense
sweeps, big coefficients, exponents past 255) and check every answer: the product multiplies
back to the input, and it has as many irreducible factors as SymPy finds."""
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
