"""Volume check of the sum and product signs: polynomial, geometric,
telescoping, hypergeometric and trigonometric terms with symbolic upper
bounds (checked at n = 3, 7, 12, 20 against explicit sums), numeric bounds
(short, long, reversed, non-integer lengths) against exact explicit sums
with the calculator's conventions, convergent sums and products to infinity
against sympy, bounds n..n+d, and upper bounds 2n, n^2.

usage: python3 sum_product_volume.py --bin DIR [--out FILE] [--seed N] [--count N]

With --against OLD_DIR: sums and products between numbers of terms with a
typed decimal in them (k^m q^k for a decimal q, 1/(k + d), (q k + c)^j,
q k/(k + 1), 1 - q^k, c + k/1000), through both builds in Decimal Real and
Complex (radians and degrees) and as approx(...) in Standard, each answer
held to the exact sum or product of the typed values rounded once to 13
digits (thirteen_digit_volume.py: counts, regressions, summary in
--summary DIR); --vectors FILE writes the lines the new build mends and a
sample of the others.
"""
import argparse, os, random, re, subprocess, sys, time
from fractions import Fraction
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
    ap.add_argument('--against', default=None)
    ap.add_argument('--vectors', default=None)
    ap.add_argument('--summary', default='sum_product_summary')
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
import signal

K, Nn = sp.Symbol('k', integer=True), sp.Symbol('n', integer=True)
LOC['k'] = K
LOC['n'] = Nn


class Slow(Exception):
    pass


def _alarm(*a):
    raise Slow()


signal.signal(signal.SIGALRM, _alarm)


def with_time(f, secs=8):
    signal.alarm(secs)
    try:
        return f()
    finally:
        signal.alarm(0)


def kpoly(rng, deg):
    return sum(sp.Rational(rng.randint(-5, 5), rng.choice([1, 1, 2, 3])) * K ** i for i in range(deg + 1)) + K ** deg


def sum_between(t, lo, hi):
    """the calculator's convention: b < a gives minus the sum from b+1 to a-1
    (the range is turned first); then a non-integer length is cut to its floor"""
    if hi < lo:
        return -sum_between(t, hi + 1, lo - 1) if hi + 1 <= lo - 1 else sp.Integer(0)
    if hi - lo != int(hi - lo):
        hi = lo + sp.floor(hi - lo)
    s = sp.Integer(0)
    v = lo
    while v <= hi:
        s += t.subs(K, v)
        v += 1
    return s


def prod_between(t, lo, hi):
    if hi < lo:
        return 1 / prod_between(t, hi + 1, lo - 1) if hi + 1 <= lo - 1 else sp.Integer(1)
    if hi - lo != int(hi - lo):
        hi = lo + sp.floor(hi - lo)
    s = sp.Integer(1)
    v = lo
    while v <= hi:
        s *= t.subs(K, v)
        v += 1
    return s


DEC_TEXT = {}


def sum_case(rng):
    kind = rng.randrange(10)
    if kind == 9:   # typed decimal bases, long numeric ranges (exact value of the typed decimal as truth)
        qs = rng.choice(['0.5', '0.3', '0.25', '0.9', '0.99', '1.001', '1.5', '0.75', '1.0001', '2.5'])
        q = sp.Rational(qs)
        m = rng.randint(0, 3)
        t = K ** m * q ** K
        lo = rng.choice([0, 1, 2, 5])
        hi = lo + rng.choice([10, 20, 30, 50, 100, 200, 500, 1000])
        DEC_TEXT[t] = calc(K ** m) + '*' + qs + '^k' if m else qs + '^k'
        return t, lo, hi, 'num', None
    if kind == 0:   # polynomial, symbolic upper bound
        t = kpoly(rng, rng.randint(0, 5))
        lo = rng.choice([0, 1, 1, 2, -3, 5])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 1:   # numeric bounds, short and long, reversed, non-integer length
        t = rng.choice([kpoly(rng, rng.randint(0, 3)), 1 / (K + sp.Rational(1, 2)), sp.Rational(rng.randint(1, 4), 3) ** K,
                        K * 2 ** K, 1 / (K * (K + rng.randint(1, 4))) if True else 0, K ** 2 / (K ** 2 + 1)])
        lo = rng.choice([1, 2, 3, -4, 0, 10, sp.Rational(1, 2), 7])
        ln = rng.choice([0, 1, 3, 8, 9, 10, 11, 40, 100, 250, 300, -1, -2, -5, sp.Rational(5, 2), sp.Rational(-7, 3)])
        hi = lo + ln
        if t.has(1 / K) or (t.as_numer_denom()[1] != 1):
            den = t.as_numer_denom()[1]
            rts = sp.solve(den, K)
            lo_, hi_ = min(lo, hi), max(lo, hi)
            if any(r.is_real and lo_ - 1 <= r <= hi_ + 1 for r in rts):
                t = kpoly(rng, 2)
        return t, lo, hi, 'num', None
    if kind == 2:   # geometric times polynomial, symbolic upper bound
        c = rng.choice([2, 3, sp.Rational(1, 2), -2, sp.Rational(-1, 3), 5])
        t = c ** K * kpoly(rng, rng.randint(0, 2))
        lo = rng.choice([0, 1, 2])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 3:   # telescoping rational, symbolic
        a, b = rng.sample([0, 1, 2, 3, 4], 2)
        t = sp.Integer(rng.randint(1, 5)) / ((K + a + 1) * (K + b + 1))
        lo = rng.choice([0, 1, 2])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 4:   # to infinity, convergent with closed forms
        a, b = rng.sample([1, 2, 3, 4, 5], 2)
        c = rng.choice([sp.Rational(1, 2), sp.Rational(1, 3), sp.Rational(-1, 2), sp.Rational(2, 3)])
        t = rng.choice([sp.Integer(1) / ((K + a) * (K + b)), c ** K, K * c ** K, K ** 2 * c ** K, (K + a) * c ** K,
                        sp.Integer(1) / ((2 * K + 1) * (2 * K + 3))])
        lo = rng.choice([0, 1, 2])
        return t, lo, sp.oo, 'inf', None
    if kind == 5:   # hypergeometric: Gosper
        t = rng.choice([K * sp.factorial(K), (K ** 2 + K + 1) * sp.factorial(K) if False else K * sp.factorial(K) + sp.factorial(K),
                        sp.factorial(K) / sp.factorial(K + 2) if False else sp.Integer(1) / ((K + 1) * (K + 2)),
                        K / sp.factorial(K + 1), 2 ** K / ((K + 1) * (K + 2)) * K, (K - 1) * 2 ** K / (K * (K + 1)),
                        sp.binomial(K, 2) if False else K * (K - 1) / 2])
        lo = rng.choice([1, 2])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 6:   # trigonometric, symbolic
        a = rng.choice([1, 2, sp.Rational(1, 2)])
        t = rng.choice([sp.sin(a * K), sp.cos(a * K), K * sp.sin(K), sp.sin(K) ** 2, sp.cos(K) * 2 ** K])
        lo = rng.choice([0, 1])
        return t, lo, Nn, 'sym', lambda nv: sum_between(t, lo, nv)
    if kind == 7:   # symbolic lower and upper bound differing by an integer
        d = rng.randint(-4, 12)
        t = kpoly(rng, rng.randint(0, 3))
        return t, Nn, Nn + d, 'shift', lambda nv: sum_between(t, nv, nv + d)
    # upper bound an expression in n
    t = kpoly(rng, rng.randint(0, 3))
    up = rng.choice([2 * Nn, Nn ** 2, Nn + 3, 2 * Nn + 1])
    return t, 1, up, 'sym', lambda nv: sum_between(t, 1, up.subs(Nn, nv))


def prod_case(rng):
    kind = rng.randrange(5)
    if kind == 0:
        t = rng.choice([K, K + rng.randint(1, 4), rng.randint(2, 5) * K, 2 ** K, K ** 2, (K + 1) / K, (K + 2) / (K + 1) ** 2 * K,
                        sp.Rational(rng.randint(1, 5), 3), 3 ** (2 * K), K * (K + 1), (2 * K + 2)])
        lo = rng.choice([1, 1, 2, 3])
        return t, lo, Nn, 'sym', lambda nv: prod_between(t, lo, nv)
    if kind == 1:
        t = rng.choice([K, K + 3, 1 - sp.Integer(1) / (K + 1) ** 2, (K + sp.Rational(1, 2)), K ** 2 - 7, 2 * K - 1])
        lo = rng.choice([1, 2, 3, -2, 5])
        ln = rng.choice([0, 2, 8, 9, 10, 12, 20, 40, -1, -2, -4, sp.Rational(7, 2)])
        return t, lo, lo + ln, 'num', None
    if kind == 2:  # product with a zero factor in range
        r = rng.randint(-3, 6)
        t = (K - r) * rng.choice([1, K + 10, 2])
        return t, rng.randint(-5, r), r + rng.randint(0, 30), 'num', None
    if kind == 3:  # product to infinity of (1 - 1/k^2) etc.
        t = rng.choice([1 - sp.Integer(1) / K ** 2, 1 + sp.Integer(1) / (K * (K + 2)), sp.Integer(1)])
        return t, 2, sp.oo, 'inf', None
    t = rng.choice([K, K + 1, 2 ** K, K ** 2])
    d = rng.randint(-3, 8)
    return t, Nn, Nn + d, 'shift', lambda nv: prod_between(t, nv, nv + d)


DEC_FLAGS = [('--decimal',), ('--decimal', '--complex'), ('--decimal', '--angle', 'deg'),
             ('--decimal', '--complex', '--angle', 'deg')]


def typed_decimal(rng):
    """A typed decimal of 1 to 4 places (text, exact value), not 0."""
    d = rng.randint(1, 4)
    v = 0
    while v == 0:
        v = rng.randint(-10 ** (d + 1), 10 ** (d + 1))
    return ('-' if v < 0 else '') + '%d.%0*d' % (abs(v) // 10 ** d, d, abs(v) % 10 ** d), Fraction(v, 10 ** d)


def decimal_sign_case(rng):
    """(line, exact value) of a sum or product of a term with a typed decimal."""
    lo = rng.choice([0, 1, 1, 2, 5])
    hi = lo + rng.choice([3, 10, 20, 30, 50, 100, 200, 500, 1000])
    kind = rng.randrange(6)
    if kind == 0:
        qs = rng.choice(['0.5', '0.3', '0.25', '0.9', '0.99', '1.001', '1.5', '0.75', '0.1', '2.5', '0.999'])
        q, m = Fraction(qs), rng.randint(0, 3)
        text = ('k^%d*' % m if m > 1 else 'k*' if m == 1 else '') + qs + '^k'
        return '_sum(%s,k,%d,%d)' % (text, lo, hi), lambda k: k ** m * q ** k, True, lo, hi
    if kind == 1:
        dt, dv = typed_decimal(rng)
        while dv.denominator == 1:
            dt, dv = typed_decimal(rng)
        lo = max(lo, int(-dv) + 1) if dv < 0 else lo
        text = 'k' + dt if dv < 0 else 'k+' + dt
        return '_sum(1/(%s),k,%d,%d)' % (text, lo, hi), lambda k: 1 / (k + dv), True, lo, hi
    if kind == 2:
        qt, qv = typed_decimal(rng)
        j = rng.choice([1, 2, 3])
        c = rng.randint(-5, 5)
        return '_sum((%s*k+%d)^%d,k,%d,%d)' % (qt, c, j, lo, hi), lambda k: (qv * k + c) ** j, True, lo, hi
    if kind == 3:
        qs = rng.choice(['1.001', '0.999', '1.01', '0.99', '1.5', '0.5', '1.0001'])
        q = Fraction(qs)
        hi = lo + rng.choice([3, 10, 50, 100, 300, 1000])
        return '_prod(%s*k/(k+1),k,%d,%d)' % (qs, max(lo, 1), hi), lambda k: q * k / (k + 1), False, max(lo, 1), hi
    if kind == 4:
        qs = rng.choice(['0.5', '0.25', '0.9', '0.3', '0.75'])
        q = Fraction(qs)
        hi = lo + rng.choice([3, 10, 30, 60])
        return '_prod(1-%s^k,k,%d,%d)' % (qs, max(lo, 1), hi), lambda k: 1 - q ** k, False, max(lo, 1), hi
    ct = rng.choice(['0.99', '0.5', '1.001', '0.7'])
    c = Fraction(ct)
    hi = lo + rng.choice([3, 10, 30, 100])
    return '_prod(%s+k/1000,k,%d,%d)' % (ct, lo, hi), lambda k: c + Fraction(k, 1000), False, lo, hi


# The audit's lines: typed decimal bases carried through closed forms, terms
# multiplied or added in 13-digit steps, and an Overflow where the value exists.
AUDITED_SIGNS = [
    ('_sum(k*0.5^k,k,1,50)', lambda k: k * Fraction(1, 2) ** k, True, 1, 50),
    ('_sum(k*0.5^k,k,1,40)', lambda k: k * Fraction(1, 2) ** k, True, 1, 40),
    ('_sum(k*0.5^k,k,1,30)', lambda k: k * Fraction(1, 2) ** k, True, 1, 30),
    ('_sum(k^2*0.5^k,k,1,200)', lambda k: k ** 2 * Fraction(1, 2) ** k, True, 1, 200),
    ('_sum(k*0.25^k,k,1,30)', lambda k: k * Fraction(1, 4) ** k, True, 1, 30),
    ('_sum(k*0.3^k,k,1,30)', lambda k: k * Fraction(3, 10) ** k, True, 1, 30),
    ('_sum(k*0.9^k,k,1,100)', lambda k: k * Fraction(9, 10) ** k, True, 1, 100),
    ('_sum(k*1.5^k,k,2,12)', lambda k: k * Fraction(3, 2) ** k, True, 2, 12),
    ('_sum(k^2*0.25^k,k,0,200)', lambda k: k ** 2 * Fraction(1, 4) ** k, True, 0, 200),
    ('_sum(k^3*0.9^k,k,2,52)', lambda k: k ** 3 * Fraction(9, 10) ** k, True, 2, 52),
    ('_sum(1/(k+0.5),k,1,100)', lambda k: 1 / (k + Fraction(1, 2)), True, 1, 100),
    ('_prod(0.99+k/1000,k,1,100)', lambda k: Fraction(99, 100) + Fraction(k, 1000), False, 1, 100),
    ('_prod(1-0.5^k,k,1,30)', lambda k: 1 - Fraction(1, 2) ** k, False, 1, 30),
    ('_prod(1.001*k/(k+1),k,1,1000)', lambda k: Fraction(1001, 1000) * k / (k + 1), False, 1, 1000),
]


def thirteen_digit_cases(rng, count):
    import thirteen_digit_volume as volume
    cases = []
    audited = list(AUDITED_SIGNS)
    while len(cases) < count:
        drawn = not audited
        line, term, is_sum, lo, hi = audited.pop(0) if audited else decimal_sign_case(rng)
        value = Fraction(0 if is_sum else 1)
        for k in range(lo, hi + 1):
            value = value + term(k) if is_sum else value * term(k)
        if value != 0 and not mp.mpf('1e-300') < abs(volume.mpq(value)) < mp.mpf('1e300'):
            continue
        want = volume.accepted(volume.mpq(value))
        if not drawn:
            cases.append((('--decimal',), (), line, want))
        elif rng.random() < 0.2:
            cases.append((rng.choice([volume.STD_REAL, volume.STD_COMPLEX]), (), 'approx(%s)' % line, want))
        else:
            cases.append((rng.choice(DEC_FLAGS), (), line, want))
    return cases


def against(args):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    import thirteen_digit_volume as volume
    with mp.workdps(60):
        cases = thirteen_digit_cases(random.Random(args.seed), args.count)
    regressions = volume.check(cases, args.bin, args.against, args.summary, args.vectors,
                               '# Generated by tools/oracles/engine/calculus/sum_product_volume.py'
                               ' --against; do not edit.\n')
    sys.exit(1 if regressions else 0)


def main():
    args = cli(600, 'sum_product_volume.failing.txt')
    if args.against:
        return against(args)
    rng = random.Random(args.seed)
    cases = []
    while len(cases) < args.count:
        is_sum = rng.random() < 0.7
        t, lo, hi, kind, fn = sum_case(rng) if is_sum else prod_case(rng)
        opts = rng.choice([(), (), (), ('--decimal',), ('--complex',), ('--display', 'assistant')])
        sign = '_sum' if is_sum else '_prod'
        line = '%s(%s,k,%s,%s)' % (sign, DEC_TEXT.get(t, calc(t)), calc(lo), calc(hi))
        cases.append((opts, line, is_sum, t, lo, hi, kind, fn))
    answers = run_lines(args.bin, [(c[0], [], c[1]) for c in cases], args.batch, args.workers)
    tally = Tally()
    for (opts, line, is_sum, t, lo, hi, kind, fn), ans in zip(cases, answers):
        dec = '--decimal' in opts
        tol = 2e-9 if (dec or '.' in ans) else 1e-14
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        if kind == 'num':
            trn = (sum_between if is_sum else prod_between)(t, lo, hi)
            if trn.has(sp.zoo) or trn.has(sp.nan) or trn == sp.zoo:
                tally.add('right' if (ans == 'Undefined' or ans.startswith('ERROR') or ans[:2] in ('∑(', '∏(')) else 'wrong',
                          line, ans, 'truth undefined', opts)
                continue
        if ans == 'Undefined':
            tally.add('honest', line, ans, 'Undefined', opts)
            continue
        if ans.startswith('∑(') or ans.startswith('∏(') or ans.startswith('ERROR'):
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            got = parse(ans)
            got = got.subs({sp.Symbol('k'): K, sp.Symbol('n'): Nn})
            if kind == 'num':
                tr = (sum_between if is_sum else prod_between)(t, lo, hi)
                st = shown_tol(ans)
                if st is not None:
                    ok = abs(complex(sp.N(got, 40)) - complex(sp.N(tr, 40))) <= st + 1e-15 * abs(complex(sp.N(tr, 40)))
                else:
                    ok = close(complex(sp.N(got, 40)), complex(sp.N(tr, 40)), tol, tol) if ans != 'Undefined' else False
                note = 'truth %s' % tr
            elif kind == 'inf':
                if is_sum:
                    tr = with_time(lambda: sp.summation(t, (K, lo, sp.oo)))
                else:
                    tr = with_time(lambda: sp.product(t, (K, lo, sp.oo)))
                tv = complex(sp.N(tr, 40))
                st = shown_tol(ans)
                ok = abs(complex(sp.N(got, 40)) - tv) <= st + 1e-15 * abs(tv) if st is not None else close(complex(sp.N(got, 40)), tv, tol, tol)
                note = 'truth %s' % tr
            else:
                ok = True
                note = ''
                for nv in (3, 7, 12, 20):
                    g = got.subs(Nn, nv)
                    g = g.replace(sp.factorial, lambda z: sp.factorial(z))
                    tv = fn(nv)
                    gv = complex(sp.N(g, 40))
                    if not close(gv, complex(sp.N(tv, 40)), tol, tol):
                        ok = False
                        note = 'at n=%d got %s truth %s' % (nv, gv, sp.N(tv, 20))
                        break
            tally.add('right' if ok else 'wrong', line, ans, note, opts)
        except Exception as ex:
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
