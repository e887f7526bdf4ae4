"""Volume check of definite integrals: the integrand families of the
antiderivative check over random bounds (integers, fractions, multiples of
pi, roots, typed decimals, symmetric and reversed ranges) where the
integrand is finite, periodic integrands whose antiderivatives jump over
long ranges, absolute values with zeros inside, convergent improper
integrals, and divergent ones (poles inside or at a bound, infinite ranges)
whose answer must be +-infinity or Undefined; values against mpmath.

usage: python3 definite_integral_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

TIMEOUT = 60


def cli(default_count, default_out):
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True, help='folder holding casline')
    ap.add_argument('--out', default=default_out, help='file for the failing lines')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    ap.add_argument('--batch', type=int, default=25)
    ap.add_argument('--workers', type=int, default=2)
    return ap.parse_args()


def _run_batch(binary, opts, lines):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(TIMEOUT), binary] + list(opts)
    t0 = time.time()
    p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True)
    out = p.stdout.split('\n')
    if out and out[-1] == '':
        out = out[:-1]
    return p.returncode, out, time.time() - t0


def run_lines(bindir, items, batch=25, workers=2, prog='casline'):
    """items: list of (opts tuple, setup lines list, line). Each item gets its
    own answer; items with the same opts are batched (setup lines run first,
    their answers dropped). A batch that does not answer every line in time is
    re-run line by line; a single line over TIMEOUT is a hang."""
    binary = os.path.join(bindir, prog)
    groups = {}
    for idx, (opts, setup, line) in enumerate(items):
        groups.setdefault(tuple(opts), []).append(idx)
    jobs = []
    for opts, idxs in groups.items():
        for i in range(0, len(idxs), batch):
            jobs.append((opts, idxs[i:i + batch]))
    answers = [None] * len(items)

    def single(opts, idx):
        _, setup, line = items[idx]
        rc, out, dt = _run_batch(binary, opts, list(setup) + [line])
        if rc == 124 or dt >= TIMEOUT - 0.5:
            return '<<HANG>>'
        if len(out) != len(setup) + 1:
            return '<<CRASH rc=%d out=%r>>' % (rc, out[-3:])
        return out[-1]

    def do(job):
        opts, idxs = job
        flat, where = [], []
        for idx in idxs:
            _, setup, line = items[idx]
            flat.extend(setup)
            flat.append(line)
            where.append(len(flat) - 1)
        rc, out, dt = _run_batch(binary, opts, flat)
        if rc in (0, 1) and len(out) == len(flat):
            return [(idx, out[w]) for idx, w in zip(idxs, where)]
        return [(idx, single(opts, idx)) for idx in idxs]

    with ThreadPoolExecutor(max_workers=min(2, workers)) as ex:
        for res in ex.map(do, jobs):
            for idx, ans in res:
                answers[idx] = ans
    return answers


X = sp.Symbol('x', real=True)
NAMES = {c: sp.Symbol(c) for c in 'abcdefghjklmnopqrstuvwyz'}
LOC = dict(NAMES)
LOC.update({'x': X, 'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo, 'ln': sp.log,
            'log': lambda u: sp.log(u, 10), 'sqrt': sp.sqrt, 'abs': sp.Abs,
            'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos,
            'atan': sp.atan, 'sinh': sp.sinh, 'cosh': sp.cosh, 'tanh': sp.tanh,
            'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh, 'signum': sp.sign,
            'constn': lambda k: sp.Symbol('cn%s' % k, integer=True),
            'const': lambda k: sp.Symbol('cr%s' % k),
            'factorial': sp.factorial, 'floor': sp.floor})


def to_py(s):
    s = s.strip()
    s = re.sub(r'([0-9\)])ⅈ', r'\1*ⅈ', s)
    s = s.replace('×', '*').replace('ⅈ', 'I').replace('ⅇ', 'E').replace('ℯ', 'E').replace('π', 'pi')
    s = s.replace('√', 'sqrt').replace('∞', 'oo').replace('−', '-')
    for f in ('sinh', 'cosh', 'tanh', 'sin', 'cos', 'tan'):
        s = s.replace(f + '⁻¹', 'a' + f)
    s = s.replace('^', '**')
    s = re.sub(r'ᴇ\+?(-?\d+)', r'*10**(\1)', s)
    s = re.sub(r'(\d)([a-zA-Z\(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    # n! -> factorial(n)
    for _ in range(3):
        s = re.sub(r'(\([^()]*\)|[A-Za-z0-9_.]+)!', r'factorial(\1)', s)
    return s


def parse(s):
    return sp.sympify(to_py(s), locals=LOC)


def split_top(inner, sep=','):
    parts, depth, cur = [], 0, ''
    for ch in inner:
        if ch in '([{':
            depth += 1
        if ch in ')]}':
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts


def is_error(ans):
    return ans.startswith('ERROR') or ans in ('Undefined', 'No Solution')


def is_fault(ans):
    return ans.startswith('<<') or 'Internal' in ans


def calc(e):
    """sympy expression -> calculator line text"""
    s = sp.sstr(e, order='none')
    s = s.replace('**', '^').replace(' ', '')
    s = re.sub(r'\bexp\(', '_e^(', s)
    s = re.sub(r'\blog\(', 'ln(', s)
    s = re.sub(r'\bAbs\(', 'abs(', s)
    s = re.sub(r'\basinh\(', 'sinh⁻¹(', s)
    s = re.sub(r'\bacosh\(', 'cosh⁻¹(', s)
    s = re.sub(r'\batanh\(', 'tanh⁻¹(', s)
    s = re.sub(r'\basin\(', 'sin⁻¹(', s)
    s = re.sub(r'\bacos\(', 'cos⁻¹(', s)
    s = re.sub(r'\batan\(', 'tan⁻¹(', s)
    s = re.sub(r'\bsign\(', 'signum(', s)
    while 'factorial(' in s:
        i = s.index('factorial(')
        j, depth = i + len('factorial('), 1
        while depth:
            depth += {'(': 1, ')': -1}.get(s[j], 0)
            j += 1
        s = s[:i] + '(' + s[i + len('factorial('):j - 1] + ')!' + s[j:]
    s = re.sub(r'\bE\b', '_e', s)
    s = re.sub(r'\bI\b', '_i', s)
    s = re.sub(r'\bpi\b', 'π', s)
    s = re.sub(r'\boo\b', '_inf', s)
    return s


def num(e, subs=None, dps=30):
    v = sp.N(e.subs(subs) if subs else e, dps)
    return complex(v)


def close(a, b, rel=1e-9, absol=1e-11):
    return abs(a - b) <= max(absol, rel * max(abs(a), abs(b)))


class Tally:
    def __init__(self):
        self.c = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
        self.bad = []

    def add(self, kind, line, ans, note='', opts=()):
        self.c[kind] += 1
        if kind in ('wrong', 'hang'):
            self.bad.append('%s\t%s\t%s\t%s\t%s' % (kind, ' '.join(opts), line, ans, note))

    def finish(self, out):
        with open(out, 'w') as f:
            f.write('\n'.join(self.bad) + ('\n' if self.bad else ''))
        print('right %(right)d  wrong %(wrong)d  honest %(honest)d  hang %(hang)d' % self.c)
        print('failing lines written to', out)


def poly_close(got, tr, var, tol):
    """coefficient by coefficient (for answers shown with 10 digits)"""
    try:
        pg = sp.Poly(sp.expand(got), var)
        pt = sp.Poly(sp.expand(tr), var)
    except Exception:
        return None
    cg = {m[0]: complex(sp.N(c, 30)) for m, c in zip(pg.monoms(), pg.coeffs())}
    ct = {m[0]: complex(sp.N(c, 30)) for m, c in zip(pt.monoms(), pt.coeffs())}
    big = max([abs(v) for v in list(cg.values()) + list(ct.values())] + [1e-300])
    for d in set(cg) | set(ct):
        a, b = cg.get(d, 0), ct.get(d, 0)
        if abs(a - b) > max(tol * max(abs(a), abs(b)), tol * 1e-3 * big):
            return False
    return True


_NUM = re.compile(r'^-?(\d+)(?:\.(\d+))?(?:ᴇ([+-]?\d+))?$')


def shown_tol(text, floor_digits=1):
    """Absolute tolerance for a single decimal shown with its digits: 0.51
    of a unit of its last shown digit (at least floor_digits digits are
    assumed, since trailing zeros are not shown).  None when text is not a
    plain decimal number."""
    m = _NUM.match(text.strip())
    if not m or (m.group(2) is None and m.group(3) is None):
        return None
    ip, fp, ex = m.group(1), m.group(2) or '', int(m.group(3) or 0)
    digits = (ip + fp).lstrip('0')
    nd = max(len(digits), 1)
    v = abs(float(text.replace('ᴇ', 'e')))
    if v == 0:
        return None
    import math
    e10 = math.floor(math.log10(v))
    nd = max(nd, floor_digits)
    return 0.51 * 10 ** (e10 - nd + 1)


_DEG = sp.pi / 180
LOC_DEG = dict(LOC)
LOC_DEG.update({'sin': lambda u: sp.sin(_DEG * u), 'cos': lambda u: sp.cos(_DEG * u), 'tan': lambda u: sp.tan(_DEG * u),
                'asin': lambda u: sp.asin(u) / _DEG, 'acos': lambda u: sp.acos(u) / _DEG, 'atan': lambda u: sp.atan(u) / _DEG})


def parse_deg(s):
    """an answer given in Degree mode, its trigonometric functions read in degrees"""
    return sp.sympify(to_py(s), locals=LOC_DEG)
def to_degree(e):
    k = sp.pi / 180

    def walk(t):
        if t.is_Atom:
            return t
        args = [walk(a) for a in t.args]
        if t.func in (sp.sin, sp.cos, sp.tan):
            return t.func(k * args[0])
        if t.func in (sp.asin, sp.acos, sp.atan):
            return t.func(args[0]) / k
        return t.func(*args)
    return walk(e)


def lin(rng, nonzero_const=False):
    a = rng.choice([1, 1, 2, 3, -1, -2, sp.Rational(1, 2), 5])
    b = rng.choice([0, 1, -1, 2, -3, 4]) if not nonzero_const else rng.choice([1, -1, 2, -3, 4])
    return a * X + b


def quad_irr(rng):
    b = rng.randint(-3, 3)
    return rng.choice([1, 1, 2, 3]) * (X ** 2 + b * X) + rng.randint(1, 5) + b * b


def quad_any(rng):
    return rng.choice([quad_irr(rng), (X - rng.randint(-3, 3)) * (X - rng.randint(-3, 3)), -X ** 2 + rng.randint(1, 9),
                       X ** 2 - rng.randint(1, 9), rng.randint(1, 4) * X ** 2 + rng.randint(-3, 3) * X])


def rpoly(rng, deg):
    p = sum(rng.randint(-4, 4) * X ** i for i in range(deg + 1))
    return p if p != 0 else sp.Integer(1)


def integrand(rng):
    fam = rng.randrange(14)
    if fam == 0:   # rational, square-free and repeated factors
        den = 1
        for _ in range(rng.randint(1, 3)):
            den *= rng.choice([lin(rng), quad_irr(rng), X]) ** rng.choice([1, 1, 1, 2, 3])
        return rpoly(rng, rng.randint(0, 4)) / den, 'rat'
    if fam == 1:   # biquadratic and degree-3 denominators
        a, b, e = rng.choice([1, 2, 4]), rng.randint(-4, 4), rng.choice([1, 2, 3, -1, 4, 9])
        num = rng.choice([1, X, X ** 2, X ** 3, X ** 2 + 1, 2 * X ** 3 - X])
        return num / rng.choice([a * X ** 4 + b * X ** 2 + e, X ** 3 + rng.randint(1, 8), X ** 3 - X + 1, a * X ** 4 + e]), 'biq'
    if fam == 2:   # square-root integrands, degree 1 or 2 under the root
        Q = rng.choice([lin(rng, True), quad_any(rng)])
        k = rng.choice([-1, -1, 1, -3, 3])
        P = rng.choice([sp.Integer(1), X, rpoly(rng, 2), 1 / lin(rng, True), X ** 2])
        return P * Q ** sp.Rational(k, 2), 'root'
    if fam == 3:   # table of linear arguments
        u = lin(rng)
        return rng.choice([sp.sin(u), sp.cos(u), sp.tan(u), sp.exp(u), sp.log(u), sp.atan(u), sp.asin(u / 7), sp.acos(u / 9),
                           sp.sinh(u), sp.cosh(u), sp.tanh(u), sp.asinh(u), sp.acosh(u + 20), sp.atanh(u / 9),
                           1 / sp.cos(u) ** 2, 1 / sp.sin(u) ** 2, 2 ** u, sp.Abs(u), sp.sign(u), sp.log(u, 10)]), 'table'
    if fam == 4:   # polynomial times exponential, trig, hyperbolic
        P = rpoly(rng, rng.randint(1, 4))
        u = rng.choice([1, 2, -1, 3, sp.Rational(1, 2)]) * X + rng.choice([0, 0, 1])
        return P * rng.choice([sp.exp(u), sp.sin(u), sp.cos(u), sp.sinh(u), sp.cosh(u), 3 ** u]), 'parts'
    if fam == 5:   # polynomial times logarithm, inverse tangent, inverse sine
        P = rpoly(rng, rng.randint(0, 3))
        return P * rng.choice([sp.log(X), sp.log(X) ** rng.randint(2, 4), sp.log(lin(rng, True)), sp.atan(X), sp.atan(2 * X),
                               sp.asin(X), sp.acos(X), sp.asinh(X), sp.atanh(X / 2), sp.log(X) / X]), 'log'
    if fam == 6:   # substitution: g' * f(g)
        g = rng.choice([X ** 2 + 1, X ** 3, sp.exp(X), sp.log(X), sp.sin(X), X ** 2, sp.sqrt(X), sp.cos(X), sp.atan(X)])
        f = rng.choice([sp.sin, sp.cos, sp.exp, lambda t: 1 / (1 + t ** 2), lambda t: t ** 3, lambda t: 1 / t,
                        lambda t: sp.sqrt(1 + t), sp.atan, lambda t: t * sp.exp(t)])
        return rng.choice([1, 2, -3]) * sp.diff(g, X) * f(g), 'subst'
    if fam == 7:   # trigonometric powers and products
        m, n = rng.randint(0, 5), rng.randint(0, 5)
        a, b = rng.randint(1, 4), rng.randint(1, 4)
        return rng.choice([sp.sin(X) ** m * sp.cos(X) ** n, sp.sin(a * X) * sp.cos(b * X), sp.tan(X) ** rng.randint(2, 5),
                           sp.sin(a * X) * sp.sin(b * X), sp.cos(X) ** n / sp.sin(X) ** 2 if n else 1 / sp.sin(X) ** 4,
                           1 / sp.cos(X) ** rng.randint(1, 4), sp.sin(X) ** m / sp.cos(X) ** (2 * n + 2)]), 'trig'
    if fam == 8:   # half angle
        a, b = rng.randint(1, 5), rng.randint(-3, 3)
        if a <= abs(b):
            a = abs(b) + 1
        return rng.choice([1 / (a + b * sp.cos(X)), 1 / (a + b * sp.sin(X)), sp.sin(X) / (a + b * sp.cos(X)),
                           1 / (a + sp.sin(X) + sp.cos(X) * 0 + 1) if a > 1 else 1 / (3 + sp.cos(X)),
                           1 / (a + b * sp.cosh(X)) if b > 0 else 1 / (a + sp.cosh(X)),
                           (1 + sp.sin(X)) / (1 + sp.cos(X) + 2)]), 'half'
    if fam == 9:   # exponential rational
        k = rng.randint(1, 4)
        return rng.choice([sp.exp(k * X) / (1 + sp.exp(X)), 1 / (1 + sp.exp(X)), sp.exp(X) / (sp.exp(2 * X) + 1),
                           sp.exp(X) * sp.sin(X), sp.exp(k * X) * sp.cos(2 * X), sp.exp(X) / (sp.exp(X) + k) ** 2,
                           sp.exp(2 * X) * sp.sinh(X)]), 'exp'
    if fam == 10:  # chain power
        u = rpoly(rng, rng.randint(1, 3))
        if not u.has(X):
            u = X ** 2 + 1
        return rng.choice([1, 2, sp.Rational(1, 3)]) * sp.diff(u, X) * u ** rng.choice([2, 3, 5, -2, -3, sp.Rational(1, 2), sp.Rational(-1, 3)]), 'chain'
    if fam == 11:  # hyperbolic
        m, n = rng.randint(0, 3), rng.randint(0, 3)
        return rng.choice([sp.sinh(X) ** m * sp.cosh(X) ** n, sp.tanh(X) ** 2, 1 / sp.cosh(X) ** 2, X * sp.cosh(X) ** 2,
                           sp.sinh(2 * X) * sp.cosh(3 * X)]), 'hyp'
    if fam == 12:  # sums of families
        a, _ = integrand(rng)
        b, _ = integrand(rng)
        return a + rng.choice([1, -1, 2]) * b, 'sum'
    # powers of x with fractional and negative exponents
    return sum(rng.randint(-3, 3) * X ** sp.Rational(rng.randint(-7, 7), rng.choice([1, 2, 3])) for _ in range(3)) + X, 'pow'
import signal


class Slow(Exception):
    pass


def _alarm(*a):
    raise Slow()


signal.signal(signal.SIGALRM, _alarm)


def with_time(f, secs=15):
    signal.alarm(secs)
    try:
        return f()
    finally:
        signal.alarm(0)


def bnd(rng):
    return rng.choice([sp.Integer(rng.randint(-4, 4)), sp.Rational(rng.randint(-9, 9), rng.randint(2, 5)), sp.pi * sp.Rational(rng.randint(-2, 2), rng.choice([1, 2, 3, 4])),
                       sp.sqrt(rng.randint(2, 7)), sp.Float(round(rng.uniform(-3, 3), 3), 15)])


def finite_on(f, a, b):
    fn = sp.lambdify(X, f, 'mpmath')
    lo, hi = float(min(a, b)), float(max(a, b))
    try:
        den = sp.denom(sp.together(f))
        if den.has(X) and den.is_polynomial(X):
            for r in sp.Poly(den, X).nroots(n=20):
                r = complex(r)
                if abs(r.imag) < 1e-9 and lo - 1e-6 <= r.real <= hi + 1e-6:
                    return False
    except Exception:
        return False
    for i in range(401):
        t = lo + (hi - lo) * i / 400.0
        try:
            v = fn(mp.mpf(t))
            if abs(mp.im(v)) > 1e-15 or not mp.isfinite(v) or abs(v) > 1e7:
                return False
        except Exception:
            return False
    return True


def improper(rng):
    a = rng.randint(1, 4)
    c = rng.choice([
        (sp.exp(-a * X), 0, sp.oo), (1 / (X ** 2 + a ** 2), -sp.oo, sp.oo), (1 / sp.sqrt(X), 0, a), (sp.log(X), 0, a),
        (X ** a * sp.exp(-X), 0, sp.oo), (1 / (X ** 2 + a) ** sp.Rational(3, 2), 0, sp.oo), (1 / sp.sqrt(1 - X ** 2), -1, 1),
        (1 / ((X + 1) * sp.sqrt(X)), 0, sp.oo), (1 / X ** 2, a, sp.oo), (X * sp.exp(-X ** 2), -sp.oo, sp.oo),
        (sp.exp(X), -sp.oo, 0), (1 / (X ** 2 - 1), a + 1, sp.oo), (sp.log(X) / X ** 2, 1, sp.oo), (1 / (1 + sp.exp(X)), 0, sp.oo),
        (sp.atan(X) / (1 + X ** 2), 0, sp.oo), (1 / (X * (X + a)), 1, sp.oo), (X / (X ** 2 + 1) ** 2, 0, sp.oo),
        (1 / (X - a) ** sp.Rational(1, 3), a, a + 1), (sp.log(X) ** 2, 0, 1), (X * sp.log(X), 0, a)])
    return c


def divergent(rng):
    c = rng.randint(-2, 2)
    n = rng.randint(1, 4)
    k = rng.choice([1, -1, 2, -3])
    a, b = c - rng.randint(1, 3), c + rng.randint(1, 3)
    where = rng.choice(['in', 'lo', 'hi'])
    if where == 'lo':
        a = c
    if where == 'hi':
        b = c
    f = k / (X - c) ** n
    if where == 'in':
        expect = 'Undefined' if n % 2 else ('∞' if k > 0 else '-∞')
    elif where == 'lo':
        expect = '∞' if k > 0 else '-∞'
    else:
        expect = ('∞' if k > 0 else '-∞') if n % 2 == 0 else ('-∞' if k > 0 else '∞')
    if rng.random() < 0.3:
        f, a, b, expect = rng.choice([(1 / X, 1, sp.oo, '∞'), (sp.exp(X), 0, sp.oo, '∞'), (X, 0, sp.oo, '∞'),
                                      (1 / sp.sqrt(X), 1, sp.oo, '∞'), (-X ** 2, -sp.oo, 0, '-∞'), (sp.tan(X), 0, 3, 'Undefined'),
                                      (1 / X ** 2, -1, 1, '∞'), (1 / sp.sin(X), -1, 2, 'Undefined'), (sp.log(X) / X, 0, 1, '-∞')])
    return f, a, b, expect


def main():
    args = cli(600, 'definite_integral_volume.failing.txt')
    rng = random.Random(args.seed)
    modes = [((), 'std')] * 4 + [(('--complex',), 'cpx'), (('--decimal',), 'dec'), (('--angle', 'deg'), 'deg'),
                                 (('--display', 'assistant'), 'asst')]
    cases = []
    while len(cases) < args.count:
        opts, tag = rng.choice(modes)
        r = rng.random()
        if r < 0.7:
            f, fam = integrand(rng)
            a, b = bnd(rng), bnd(rng)
            q = rng.random()
            if q < 0.12:
                # periodic integrands whose antiderivatives jump (half angle, tan) over long ranges
                k1, k2 = rng.randint(2, 6), rng.randint(-1, 1)
                f = rng.choice([1 / (k1 + sp.cos(X)), 1 / (k1 + 2 * sp.sin(X) * k2 + sp.cos(X) * 0 + 0 * X) if k2 else 1 / (k1 - sp.sin(X)),
                                sp.sin(X) ** 2 / (k1 + sp.cos(X)), 1 / (k1 + sp.cos(X) ** 2), 1 / (1 + sp.sin(X) ** 2),
                                sp.cos(X) / (k1 + sp.sin(X)) + 1 / (k1 + sp.cos(2 * X)), 1 / (k1 + sp.sin(X) + sp.cos(X))])
                a, b = sp.Integer(rng.randint(-40, 10)), sp.Integer(rng.randint(-5, 45))
                fam = 'periodic'
            elif q < 0.22:
                # absolute values with zeros inside the range
                r1, r2 = rng.randint(-3, 3), rng.randint(-3, 3)
                f = rng.choice([sp.Abs(X - r1), sp.Abs((X - r1) * (X - r2)), sp.Abs(X ** 2 - abs(r1) - 1) * X, sp.Abs(sp.sin(X)),
                                sp.Abs(X ** 3 - X), X * sp.Abs(X - r1), sp.Abs(X - r1) + sp.Abs(X - r2), sp.Abs(2 * X - 1) ** 3])
                a, b = sp.Integer(rng.randint(-5, 1)), sp.Integer(rng.randint(-1, 6))
                if rng.random() < 0.2:
                    a, b = b, a
                fam = 'abs'
            if rng.random() < 0.15:
                b = -a
            if a == b or not f.has(X):
                continue
            g = to_degree(f) if tag == 'deg' else f
            if not finite_on(g, a, b):
                continue
            fn = sp.lambdify(X, g, 'mpmath')
            lo_, hi_ = float(min(a, b)), float(max(a, b))
            brk = set(mp.linspace(lo_, hi_, 9))
            for ab in g.atoms(sp.Abs):
                u = ab.args[0]
                try:
                    if u.is_polynomial(X):
                        for r in sp.Poly(u, X).nroots(n=30):
                            if abs(sp.im(r)) < 1e-20 and lo_ < float(sp.re(r)) < hi_:
                                brk.add(mp.mpf(str(sp.re(r))))
                    elif u.has(sp.sin, sp.cos):
                        for kk in range(-20, 21):
                            for base in (0, mp.pi / 2):
                                v = base + kk * mp.pi
                                if lo_ < v < hi_:
                                    brk.add(v)
                except Exception:
                    pass
            pts = sorted(brk)
            if float(a) > float(b):
                pts = pts[::-1]
            try:
                mp.mp.dps = 25
                tv = with_time(lambda: mp.quad(fn, pts))
            except Exception:
                continue
            expect = complex(tv)
        elif r < 0.85:
            f, a, b = improper(rng)
            if tag == 'deg' and f.has(sp.atan):
                continue
            fn = sp.lambdify(X, f, 'mpmath')
            try:
                mp.mp.dps = 25
                pts = [a if a != -sp.oo else -mp.inf, b if b != sp.oo else mp.inf]
                pts = [mp.mpf(float(p)) if not isinstance(p, mp.mpf) and p not in (mp.inf, -mp.inf) else p for p in pts]
                tv = with_time(lambda: mp.quad(fn, pts))
                tr = with_time(lambda: sp.integrate(f, (X, a, b)))
                tvs = complex(sp.N(tr, 25))
                if not close(complex(tv), tvs, 1e-8, 1e-8):
                    continue
                expect = tvs
            except Exception:
                continue
            if rng.random() < 0.2:
                a, b = b, a
                expect = -expect
            fam = 'improper'
        else:
            f, a, b, expect = divergent(rng)
            fam = 'divergent'
            if tag == 'deg' and f.has(sp.tan, sp.sin):
                continue
        line = '_int(%s,x,%s,%s)' % (calc(f), calc(a), calc(b))
        cases.append((opts, tag, line, expect, fam))
    answers = run_lines(args.bin, [(c[0], [], c[2]) for c in cases], args.batch, args.workers)
    tally = Tally()
    fams = {}
    for (opts, tag, line, expect, fam), ans in zip(cases, answers):
        st = fams.setdefault(fam, [0, 0, 0])
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            st[1] += 1
            continue
        if isinstance(expect, str):
            if ans == expect or (expect == 'Undefined' and ans in ('∞', '-∞') and False):
                st[0] += 1
                tally.add('right', line, ans, opts=opts)
            elif '∫' in ans or ans.startswith('ERROR') or ans == 'Undefined':
                st[2] += 1
                tally.add('honest', line, ans, 'expected %s' % expect, opts)
            else:
                st[1] += 1
                tally.add('wrong', line, ans, 'divergent: expected %s' % expect, opts)
            continue
        if '∫' in ans or ans.startswith('ERROR') or ans == 'Undefined':
            st[2] += 1
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            pg = parse_deg(ans) if tag == 'deg' else parse(ans)
            got = complex(sp.N(pg, 30))
            tol = 1.5e-9 if (tag == 'dec' or '.' in ans) else 1e-11
            stl = shown_tol(ans)
            ok = abs(got - expect) <= stl + 1e-15 * abs(expect) if stl is not None else close(got, expect, tol, tol)
            st[0 if ok else 1] += 1
            tally.add('right' if ok else 'wrong', line, ans, 'truth %r' % expect, opts)
        except Exception as ex:
            st[1] += 1
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    print('by family (right, wrong, left):', fams)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
