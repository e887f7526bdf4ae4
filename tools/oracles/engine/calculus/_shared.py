"""What the volume checks of this folder share: the runner, the answer reader and the judge's helpers."""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp
TIMEOUT = 60


def cli(default_count, default_out, summary=None):
    """The options every script takes; with summary, also those of the
    two-build comparison (--against OLD_DIR, --vectors FILE, --summary DIR)."""
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True, help='folder holding casline')
    ap.add_argument('--out', default=default_out, help='file for the failing lines')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    ap.add_argument('--batch', type=int, default=25)
    ap.add_argument('--workers', type=int, default=2)
    if summary is not None:
        ap.add_argument('--against', default=None)
        ap.add_argument('--vectors', default=None)
        ap.add_argument('--summary', default=summary)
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
