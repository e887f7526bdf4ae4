#!/usr/bin/env python3
"""compToPol and compToTrig (Assistant display, Radian and Degree) and arg (Standard and
Decimal) of complex values built as powers b^w, with bases that are negative integers,
negative fractions or negative irrational constants (sqrt(k)-m, 1-pi, -e, ln(1/3)) and
positive ones, exponents i, a+b*i, 1/2, 1/3 and integers, and of sums a+b*i with
irrational parts. The polar or trigonometric form read back must equal the value, and
arg must be the real principal argument (mpmath, 20 digits; decimals to 13 digits;
Assistant decimals to 10 digits).
Run: python3 polar_forms_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
# ---- shared runner and reader (copied verbatim into every generator) ----
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor

def _call(binary, opts, lines, timeout):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binary] + list(opts)
    t0 = time.time()
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True,
                           timeout=timeout + 10)
        rc, out, err = p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        rc, out, err = 124, '', 'timeout'
    res = out.split('\n')
    if res and res[-1] == '':
        res.pop()
    return rc, res, err, time.time() - t0

def run_batches(binary, jobs, timeout=60, workers=2):
    """jobs: list of (opts, [lines], fresh) ; returns list of output lists.
    A batch that does not answer every line (crash, hang) is re-run line by line,
    each line in a fresh process; a line that then fails is marked."""
    def one(job):
        opts, lines = job[0], job[1]
        rc, res, err, dt = _call(binary, opts, lines, timeout)
        if rc in (0, 1) and len(res) == len(lines):
            return res
        out = []
        for ln in lines:
            rc1, r1, e1, dt1 = _call(binary, opts, [ln], timeout)
            if rc1 == 124:
                out.append('<<HANG>>')
            elif rc1 in (0, 1) and len(r1) == 1:
                out.append(r1[0])
            else:
                out.append('<<CRASH rc=%d %s %s>>' % (rc1, ' | '.join(r1)[:200], e1.strip()[:200]))
        return out
    with ThreadPoolExecutor(max_workers=workers) as ex:
        return list(ex.map(one, jobs))

def to_py(s):
    s = s.strip()
    for a, b in (('sinh⁻¹', 'asinh'), ('cosh⁻¹', 'acosh'), ('tanh⁻¹', 'atanh'),
                 ('sin⁻¹', 'asin'), ('cos⁻¹', 'acos'), ('tan⁻¹', 'atan'),
                 ('×', '*'), ('ⅇ', 'E'), ('π', 'pi'), ('√', 'sqrt'), ('∞', 'oo'), ('−', '-'), ('^', '**')):
        s = s.replace(a, b)
    s = re.sub(r'ᴇ\+?', '*10**', s)
    s = re.sub(r'(\d)ⅈ', r'\1*I', s)
    s = re.sub(r'\)ⅈ', r')*I', s)
    s = s.replace('ⅈ', 'I')
    s = re.sub(r'(\d)([a-zA-Z\(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    return s

_SP = None
def sym(s):
    global _SP
    import sympy as sp
    if _SP is None:
        _SP = {'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo, 'ln': sp.log,
               'log': lambda u, b=10: sp.log(u, b), 'sqrt': sp.sqrt, 'abs': sp.Abs,
               'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos,
               'atan': sp.atan, 'sinh': sp.sinh, 'cosh': sp.cosh, 'tanh': sp.tanh,
               'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh, 'signum': sp.sign,
               'x': sp.Symbol('x'), 'y': sp.Symbol('y'), 'e': sp.E}
    return sp.sympify(to_py(s), locals=_SP)

def split_top(s):
    parts, depth, cur = [], 0, ''
    for ch in s:
        if ch in '([{': depth += 1
        if ch in ')]}': depth -= 1
        if ch == ',' and depth == 0:
            parts.append(cur); cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts

def parse_list(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        raise ValueError('not a list: ' + s)
    inner = s[1:-1]
    return [] if not inner else [sym(p) for p in split_top(inner)]

def parse_matrix(s):
    s = s.strip()
    if not (s.startswith('[[') and s.endswith(']]')):
        raise ValueError('not a matrix: ' + s)
    rows = split_top(s[1:-1])
    return [[sym(p) for p in split_top(r.strip()[1:-1])] for r in rows]

HONEST = ('Insufficient Memory', 'Overflow', 'Undefined', 'Non-Real', 'Domain', 'Invalid Dimension',
          'Wrong Argument', 'Too Complicated', 'Out of Range', 'Stack', 'Time')

def is_error(s):
    return s.startswith('ERROR')

def is_honest_error(s):
    return s.startswith('ERROR') and any(h in s for h in HONEST) and 'Internal' not in s

def mat_text(m):
    return '[[' + '],['.join(','.join(str(v) for v in r) for r in m) + ']]'

class Tally:
    def __init__(self):
        self.c = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'crash': 0}
        self.fails = []
    def add(self, kind, line, note=''):
        self.c[kind] += 1
        if kind != 'right' and kind != 'honest' or (kind == 'honest' and note.startswith('!')):
            self.fails.append('%s\t%s\t%s' % (kind, line, note))
    def report(self, out):
        print('right %(right)d  wrong %(wrong)d  honest %(honest)d  hang %(hang)d  crash %(crash)d' % self.c)
        if out:
            with open(out, 'w') as f:
                f.write('\n'.join(self.fails) + ('\n' if self.fails else ''))

def classify_raw(t, line, got):
    """Common classes for an answer that cannot be judged: returns True when handled."""
    if got == '<<HANG>>':
        t.add('hang', line, got); return True
    if got.startswith('<<CRASH') or 'Internal' in got:
        t.add('crash', line, got); return True
    return False

def std_args(default_count, default_out):
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True, help='folder holding casline')
    ap.add_argument('--out', default=default_out)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    ap.add_argument('--workers', type=int, default=2)
    return ap.parse_args()
# ---- end of shared part ----

# ---- value judge: an answer against a value computed with mpmath ----
import mpmath as mp
mp.mp.dps = 40

def _sympy_value(s, deg=False):
    import sympy as sp
    if deg:
        loc = dict(_SP or {})
        if not loc:
            sym('0'); loc = dict(_SP)
        k = sp.pi / 180
        loc.update({'sin': lambda u: sp.sin(u * k), 'cos': lambda u: sp.cos(u * k), 'tan': lambda u: sp.tan(u * k),
                    'asin': lambda u: sp.asin(u) / k, 'acos': lambda u: sp.acos(u) / k, 'atan': lambda u: sp.atan(u) / k})
        e = sp.sympify(to_py(s), locals=loc)
    else:
        e = sym(s)
    if e.free_symbols:
        e = e.subs({sp.Symbol('x'): sp.Rational(3, 10), sp.Symbol('y'): sp.Rational(7, 10)})
        if e.free_symbols:
            raise ValueError('names left')
    v = sp.N(e, 40)
    return mp.mpc(str(sp.re(v)), str(sp.im(v)))

def _is_decimal_text(s):
    return re.fullmatch(r'[-0-9.ᴇ+×ⅈ]*', s) is not None and '.' in s

def _ulp13(x):
    x = abs(x)
    if x == 0: return mp.mpf(0)
    return mp.mpf(10) ** (mp.floor(mp.log10(x)) - 12)

def _part_err(got, want):
    """error of a 13-digit part in units of its last digit"""
    if want == 0:
        return mp.inf if got != 0 else 0
    return abs(got - want) / _ulp13(want)

def judge_value(t, line, got, want, tag='', decimal=False, rel=mp.mpf('1e-20'), deg=False):
    """want: mpc value, or ('ERR', text) for an expected error, or ('ANY',) to skip.
    Exact (Standard) answers must agree to rel; decimal answers (any '.' in the
    text) are held to 13 digits: more than half a unit off in the 13th digit of
    either part is wrong ('unit off' when at most one unit)."""
    if classify_raw(t, line, got):
        return
    if isinstance(want, tuple):
        if want[0] == 'UNDEF':
            ok = got in ('Undefined', '∞') or 'Undefined' in got
            t.add('right' if ok else 'wrong', line, '%s want Undefined, got %s' % (tag, got[:200]))
            return
        if want[0] == 'ERR':
            ok = got.startswith('ERROR') and want[1] in got
            t.add('right' if ok else 'wrong', line, '%s want error %s, got %s' % (tag, want[1], got[:200]))
            return
        t.add('right', line); return
    if got.startswith('ERROR') or got in ('Undefined',):
        kind = 'honest' if is_honest_error(got) or got == 'Undefined' else 'wrong'
        t.add(kind, line, '!%s got %s want %s' % (tag, got, mp.nstr(want, 15)))
        return
    want = mp.mpc(want)
    if abs(want) < mp.mpf('1e-35'): want = mp.mpc(0)
    if abs(want.real) < abs(want) * mp.mpf('1e-30'): want = mp.mpc(0, want.imag)
    if abs(want.imag) < abs(want) * mp.mpf('1e-30'): want = mp.mpc(want.real, 0)
    try:
        v = _sympy_value(got, deg)
    except Exception as e:
        t.add('wrong', line, '%s unreadable or symbolic answer %s (want %s)' % (tag, got[:200], mp.nstr(want, 15)))
        return
    if ('.' in got or 'ᴇ' in got or '--decimal' in tag) and not re.search(r'[a-zπⅇ√]', got):
        if decimal or True:
            er, ei = _part_err(v.real, want.real), _part_err(v.imag, want.imag)
            # a part that should be 0 but is tiny compared with the other part is judged relative to the value
            if want.real == 0 and abs(v.real) <= abs(want) * mp.mpf('1e-13'):
                er = 0 if v.real == 0 else er
            if want.imag == 0 and abs(v.imag) <= abs(want) * mp.mpf('1e-13'):
                ei = 0 if v.imag == 0 else ei
            e = max(er, ei)
            if e <= mp.mpf('0.5000001'):
                t.add('right', line)
            else:
                t.add('wrong', line, '%s %s got %s want %s (%.3g units of the 13th digit)' % (
                    tag, 'unit off' if e <= 1.0000001 else 'WRONG', got, mp.nstr(want, 16), float(min(e, 1e30))))
            return
    scale = max(mp.mpf(1), abs(want))
    if abs(v - want) <= rel * scale:
        t.add('right', line)
    else:
        t.add('wrong', line, '%s WRONG got %s = %s want %s' % (tag, got[:200], mp.nstr(v, 15), mp.nstr(want, 15)))

def run_value_cases(binary, cases, workers, batch=60):
    """cases: list of (opts tuple, line, want, tag). Lines of the same options are batched."""
    groups = {}
    for i, c in enumerate(cases):
        groups.setdefault(tuple(c[0]), []).append(i)
    jobs, index = [], []
    for opts, idx in groups.items():
        for k in range(0, len(idx), batch):
            part = idx[k:k + batch]
            jobs.append((list(opts), [cases[i][1] for i in part]))
            index.append(part)
    outs = run_batches(binary, jobs, workers=workers)
    res = [None] * len(cases)
    for part, out in zip(index, outs):
        for i, o in zip(part, out):
            res[i] = o
    return res
# ---- end of value judge ----

BASES = [('(-2)', -2), ('(-7/3)', mp.mpf(-7) / 3), ('(√(3)-2)', mp.sqrt(3) - 2), ('(1-π)', 1 - mp.pi),
         ('(-ⅇ)', -mp.e), ('ln(1/3)', mp.log(mp.mpf(1) / 3)), ('(1-√(2))', 1 - mp.sqrt(2)), ('(√(5)-3)', mp.sqrt(5) - 3),
         ('3', mp.mpf(3)), ('(√(2))', mp.sqrt(2)), ('(2/5)', mp.mpf(2) / 5), ('(2+_i)', mp.mpc(2, 1)), ('(-1-√(3)*_i)', mp.mpc(-1, -mp.sqrt(3)))]
EXPS = [('_i', mp.mpc(0, 1)), ('(1+_i)', mp.mpc(1, 1)), ('(2-_i)', mp.mpc(2, -1)), ('(1/2)', mp.mpf(1) / 2),
        ('(1/3)', mp.mpf(1) / 3), ('3', mp.mpf(3)), ('(-2)', mp.mpf(-2)), ('(-_i/2)', mp.mpc(0, -0.5))]

def build(rng, count):
    cases = []
    while len(cases) < count:
        if rng.random() < 0.8:
            (bt, b), (et, e) = rng.choice(BASES), rng.choice(EXPS)
            text = '%s^%s' % (bt, et)
            z = mp.exp(e * mp.log(mp.mpc(b)))
        else:
            a = rng.choice([('√(2)', mp.sqrt(2)), ('(-π)', -mp.pi), ('(1/3)', mp.mpf(1) / 3), ('(-√(5))', -mp.sqrt(5)), ('0', 0)])
            c = rng.choice([('√(3)', mp.sqrt(3)), ('(-π/4)', -mp.pi / 4), ('(-2)', -2), ('ⅇ', mp.e)])
            text = '(%s+%s*_i)' % (a[0], c[0]); z = mp.mpc(a[1], c[1])
        if abs(z) < mp.mpf('1e-30') or abs(z.imag) < mp.mpf('1e-30') * abs(z):
            continue
        which = rng.choice(['compToPol', 'compToTrig', 'arg', 'argdec'])
        deg = rng.random() < 0.4
        if which in ('compToPol', 'compToTrig'):
            opts = ('--complex', '--display', 'assistant') + (('--angle', 'deg') if deg else ())
            cases.append((opts, '%s(%s)' % (which, text), z, which))
        else:
            opts = ('--complex',) + (('--decimal',) if which == 'argdec' else ()) + (('--angle', 'deg') if deg else ())
            cases.append((opts, 'arg(%s)' % text, mp.arg(z) * (180 / mp.pi if deg else 1), 'arg'))
    return cases

def main():
    a = std_args(800, 'polar_forms_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), cases, a.workers)
    t = Tally()
    for (opts, line, want, tag), got in zip(cases, outs):
        deg = 'deg' in opts
        if tag == 'compToPol' and deg:
            got = got.replace('°', '*π/180')
        if 'assistant' in opts and ('.' in got) and not got.startswith('ERROR'):
            try:
                v = _sympy_value(got, deg)
                ok = abs(v - want) <= mp.mpf('1e-9') * max(1, abs(want))
                t.add('right' if ok else 'wrong', line, '[%s] WRONG got %s = %s want %s' % (' '.join(opts), got[:200], mp.nstr(v, 12), mp.nstr(want, 12)))
            except Exception:
                t.add('wrong', line, '[%s] unreadable %s' % (' '.join(opts), got[:200]))
            continue
        judge_value(t, line, got, want, tag='[%s %s]' % (' '.join(opts), tag), deg=deg)
    t.report(a.out)

if __name__ == '__main__':
    main()
