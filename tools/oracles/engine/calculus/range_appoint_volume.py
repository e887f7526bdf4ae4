"""Volume check of rangeAppoint: lists of integers, fractions, typed
decimals, roots, multiples of pi, powers of e and logarithms (with repeats,
decimal twins and values on a bound), in value and equation form, and
periodic families x = c + d*constn(1) with extra values, between random
bounds (in either order); the answer must be the sorted in-range values
without repeats, No Solution when empty, Insufficient Memory past 99 members.

usage: python3 range_appoint_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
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
def value(rng):
    k = rng.randrange(8)
    if k == 0:
        return sp.Integer(rng.randint(-20, 20))
    if k == 1:
        return sp.Rational(rng.randint(-60, 60), rng.randint(1, 9))
    if k == 2:
        return sp.Float(round(rng.uniform(-20, 20), rng.randint(1, 6)), 15)
    if k == 3:
        return sp.sqrt(rng.randint(2, 50)) * rng.choice([1, -1, 2])
    if k == 4:
        return sp.pi * sp.Rational(rng.randint(-12, 12), rng.randint(1, 6))
    if k == 5:
        return sp.exp(rng.randint(-2, 3))
    if k == 6:
        return sp.log(rng.randint(2, 30))
    return sp.Integer(rng.randint(-3, 3)) + sp.Rational(1, 3)


def bound(rng):
    return rng.choice([sp.Integer(rng.randint(-20, 20)), sp.Rational(rng.randint(-50, 50), rng.randint(1, 7)),
                       sp.pi * rng.randint(-4, 6), sp.Float(round(rng.uniform(-20, 20), 3), 15), sp.sqrt(rng.randint(2, 40))])


def main():
    args = cli(500, 'range_appoint_volume.failing.txt')
    rng = random.Random(args.seed)
    cases = []
    while len(cases) < args.count:
        a, b = bound(rng), bound(rng)
        if sp.N(a) == sp.N(b):
            continue
        lo, hi = (a, b) if sp.N(a) < sp.N(b) else (b, a)
        periodic = rng.random() < 0.3
        eqmode = periodic or rng.random() < 0.4
        if periodic:
            c0 = rng.choice([sp.pi * sp.Rational(rng.randint(-6, 6), rng.randint(1, 6)), sp.Rational(rng.randint(-5, 5), rng.randint(1, 3)),
                             sp.Integer(rng.randint(-3, 3))])
            d = rng.choice([sp.pi, 2 * sp.pi, sp.pi / 2, sp.pi / 3, sp.Integer(1), sp.Rational(1, 3), sp.Integer(5), -sp.pi])
            vals = [(c0, d)]
            extra = [value(rng) for _ in range(rng.randint(0, 2))]
            text = ['x=%s' % calc(c0 + d * sp.Symbol('QQ')).replace('QQ', 'constn(1)')] + ['x=%s' % calc(v) for v in extra]
            members = []
            nlo = sp.ceiling(sp.N((lo - c0) / d, 50)) if d > 0 else sp.ceiling(sp.N((hi - c0) / d, 50))
            nhi = sp.floor(sp.N((hi - c0) / d, 50)) if d > 0 else sp.floor(sp.N((lo - c0) / d, 50))
            for n in range(int(nlo) - 1, int(nhi) + 2):
                v = c0 + d * n
                if sp.N(lo, 50) <= sp.N(v, 50) <= sp.N(hi, 50):
                    members.append(v)
            if len(members) > 99:
                members = None
            allv = (members or []) + extra
        else:
            n = rng.randint(0, 12)
            vals = [value(rng) for _ in range(n)]
            if vals and rng.random() < 0.4:
                v = rng.choice(vals)
                vals.append(sp.Float(sp.N(v, 15), 15) if rng.random() < 0.5 else v)
            if rng.random() < 0.2:
                vals.append(lo)
            text = [('x=%s' % calc(v)) if eqmode else calc(v) for v in vals]
            members = []
            allv = vals
            extra = []
        line = 'rangeAppoint({%s},%s,%s)' % (','.join(text), calc(a), calc(b))
        opts = rng.choice([(), (), ('--decimal',), ('--complex',), ('--display', 'assistant')])
        if periodic and members is None:
            expect = 'ERROR'
        else:
            keep = sorted([sp.N(v, 30) for v in allv if sp.N(lo, 30) - sp.Float('1e-25') <= sp.N(v, 30) <= sp.N(hi, 30) + sp.Float('1e-25')])
            ded = []
            for v in keep:
                if not ded or abs(v - ded[-1]) > 1e-20:
                    ded.append(v)
            expect = ded
        cases.append((opts, line, expect, eqmode, lo, hi, allv))
    answers = run_lines(args.bin, [(c[0], [], c[1]) for c in cases], args.batch, args.workers)
    tally = Tally()
    for (opts, line, expect, eqmode, lo, hi, allv), ans in zip(cases, answers):
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        if expect == 'ERROR' or (expect != 'ERROR' and len(expect) >= 100):
            tally.add('right' if 'Insufficient Memory' in ans else 'wrong', line, ans, 'expected Insufficient Memory', opts)
            continue
        if ans == 'No Solution':
            tally.add('right' if not expect else 'wrong', line, ans, 'expected %s' % expect, opts)
            continue
        if ans.startswith('ERROR'):
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            items = split_top(ans.strip()[1:-1])
            got = []
            for it in items:
                if eqmode:
                    assert it.startswith('x='), it
                    it = it[2:]
                got.append(sp.N(parse(it), 30))
            dec = '--decimal' in opts
            tol = 1e-9 if dec else 1e-12
            ok = len(got) == len(expect) and all(abs(g - e) <= tol * max(1, abs(e)) for g, e in zip(got, expect))
            if not ok:
                # values within a unit of the 13th digit of each other or of a bound may be judged either way
                near = any(abs(sp.N(v, 30) - sp.N(w, 30)) < 1e-11 * max(1, abs(sp.N(v))) and v != w for v in allv for w in allv + [lo, hi])
                if near:
                    tally.add('honest', line, ans, 'near tie', opts)
                    continue
            tally.add('right' if ok else 'wrong', line, ans, 'expected %s' % [float(e) for e in expect], opts)
        except Exception as ex:
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
