#!/usr/bin/env python3
"""Trigonometric rewriting in volume: tExpand, tCollect, expToTrig and
trigToExp of random expressions (sines, cosines and tangents of sums and
integer multiples of x and y, with constant shifts; products and powers of
sines and cosines; hyperbolic functions; powers of e with real and
imaginary exponents in Complex mode; inverse functions), in Radian, Degree,
Complex and Assistant. Each answer must equal the input at six random
points (sympy, 30 digits, trig read in the mode's angle unit); tExpand must
leave no sine or cosine of a sum or multiple, tCollect no product or power
of sines and cosines."""
import argparse, os, random, re, subprocess, sys, time
from fractions import Fraction
import mpmath as mp
import sympy as sp

mp.mp.dps = 40

def parse_args(default_count, default_out):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--bin', required=True, help='folder holding casline')
    ap.add_argument('--out', default=default_out, help='file for the failing lines')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    return ap.parse_args()

def casline(binary, lines, opts=(), batch=60, timeout=60):
    """Answers of casline for each line; a batch that does not answer every
    line is re-run line by line, so a hang or a crash shows on its own line."""
    out = []
    for i in range(0, len(lines), batch):
        chunk = lines[i:i + batch]
        res = _run(binary, chunk, opts, timeout)
        if res is not None and len(res) == len(chunk):
            out.extend(res)
            continue
        for line in chunk:
            r1 = _run(binary, [line], opts, timeout)
            if r1 is None:
                out.append('<<HANG>>')
            elif len(r1) != 1:
                out.append('<<CRASH ' + ' | '.join(r1)[:200] + '>>')
            else:
                out.append(r1[0])
    return out

def _run(binary, lines, opts, timeout):
    cmd = ['timeout', str(timeout), os.path.join(binary, 'casline')] + list(opts)
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True, timeout=timeout + 10)
    except subprocess.TimeoutExpired:
        return None
    if p.returncode == 124:
        return None
    if p.returncode not in (0, 1):
        return ['<<rc=%d>>' % p.returncode]
    res = p.stdout.split('\n')
    if res and res[-1] == '':
        res.pop()
    return res

HONEST = ('ERROR', 'Undefined')

def is_error(ans):
    return ans.startswith('ERROR')

def is_fault_marker(ans):
    return ans.startswith('<<') or 'Internal Error' in ans

X, Y, Z, A, B, C, T = sp.symbols('x y z a b c t')
LOC = {'x': X, 'y': Y, 'z': Z, 'a': A, 'b': B, 'c': C, 't': T,
       'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo, 'ln': sp.log,
       'log': lambda u: sp.log(u, 10), 'sqrt': sp.sqrt, 'abs': sp.Abs,
       'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos, 'atan': sp.atan,
       'sinh': sp.sinh, 'cosh': sp.cosh, 'tanh': sp.tanh, 'asinh': sp.asinh, 'acosh': sp.acosh,
       'atanh': sp.atanh, 'signum': sp.sign, 'Undefined': sp.nan, 'const': sp.Function('const')}

def to_py(s):
    s = s.strip()
    s = s.replace('_inf', 'oo').replace('_i', 'I').replace('_e', 'E').replace('_E', 'ᴇ')
    s = s.replace('×', '*').replace('ⅈ', '*I').replace('ⅇ', 'E').replace('π', 'pi')
    s = s.replace('√', 'sqrt').replace('∞', 'oo').replace('−', '-').replace('∠', '')
    s = s.replace('sinh⁻¹', 'asinh').replace('cosh⁻¹', 'acosh').replace('tanh⁻¹', 'atanh')
    s = s.replace('sin⁻¹', 'asin').replace('cos⁻¹', 'acos').replace('tan⁻¹', 'atan')
    s = s.replace('^', '**').replace('≠', '!=').replace('≤', '<=').replace('≥', '>=')
    s = re.sub(r'(^|[\(\+\-\*/,=\{\[])\*I', r'\1I', s)
    s = re.sub(r'(\d)([a-zA-Z\(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    s = re.sub(r'ᴇ\+?', 'e', s)
    return s

def sym(s):
    return sp.sympify(to_py(s), locals=LOC, rational=False)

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

def parse_list(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        raise ValueError('not a list: ' + s)
    inner = s[1:-1]
    return [] if inner == '' else split_top(inner)

def parse_matrix(s):
    s = s.strip()
    if not (s.startswith('[[') and s.endswith(']]')):
        raise ValueError('not a matrix: ' + s)
    rows = split_top(s[1:-1])
    return [split_top(r.strip()[1:-1]) for r in rows]

NUM_RE = re.compile(r'^-?(\d+)(\.\d*)?(ᴇ[+-]?\d+)?$')

def shown_digits(text):
    """Significant digits of a decimal as shown."""
    m = re.match(r'^-?([\d.]+)', text)
    mant = m.group(1).replace('.', '').lstrip('0')
    return max(len(mant), 1)

def decimal_value(text):
    return mp.mpf(text.replace('ᴇ', 'e'))

def judge_decimal(text, truth, strict_units=0.5, abs_tol=0):
    """right / last / wrong: a shown decimal against the true value; 'last'
    is off by more than half a unit but at most one unit in the last shown
    digit."""
    text = text.strip()
    if not NUM_RE.match(text):
        return 'wrong'
    v = decimal_value(text)
    truth = mp.mpf(truth)
    if abs_tol and abs(v - truth) <= abs_tol:
        return 'right'
    if truth == 0:
        return 'right' if v == 0 or abs(v) < mp.mpf('1e-99') else 'wrong'
    if v == 0:
        return 'wrong'
    nd = shown_digits(text)
    # unit of the last shown digit
    e = mp.floor(mp.log10(abs(truth)))
    unit = mp.mpf(10) ** (e - nd + 1)
    err = abs(v - truth)
    if err <= unit * (strict_units + mp.mpf('1e-9')):
        return 'right'
    # a value that rounds up to a new power of ten shows one digit fewer
    if err <= unit * 1.0000001:
        return 'last'
    return 'wrong'

class Tally:
    def __init__(self):
        self.c = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'last': 0}
        self.fails = []
    def add(self, kind, line, mode, ans, truth):
        self.c[kind] += 1
        if kind in ('wrong', 'hang', 'last', 'honest'):
            self.fails.append('%s\t%s\t%s\t%s\t%s' % (kind, mode, line, ans, truth))
    def report(self, out):
        print('right %d / wrong %d / honest %d / hang %d  (last-digit %d, counted in wrong)' % (
            self.c['right'], self.c['wrong'] + self.c['last'], self.c['honest'], self.c['hang'], self.c['last']))
        with open(out, 'w') as f:
            f.write('# kind\tmode\tinput\tanswer\ttruth\n')
            for l in self.fails:
                f.write(l + '\n')

SHIFTS_RAD = ['', '+π/3', '-π/4', '+1', '+π/6', '+2']
SHIFTS_DEG = ['', '+30', '-45', '+60', '+15', '+90']

def arg(r, deg):
    k = r.randint(1, 5) * r.choice([1, -1])
    text = ('%d*x' % k) if k != 1 else 'x'
    if r.random() < 0.5:
        m = r.randint(1, 3) * r.choice([1, -1])
        text += '+%d*y' % m if m > 0 else '%d*y' % m
    text += r.choice(SHIFTS_DEG if deg else SHIFTS_RAD) if r.random() < 0.4 else ''
    return text

def expand_case(r, deg):
    f = r.choice(['sin', 'cos', 'cos', 'sin', 'tan'])
    if f == 'tan':
        k = r.randint(2, 4) * r.choice([1, -1])
        a = r.choice(['%d*x' % k, 'x+y', 'x-y', 'x+y+z', '2*x+y'])
        return 'tan(%s)' % a
    e = '%s(%s)' % (f, arg(r, deg))
    if r.random() < 0.4:
        e = '%s*%s(%s)' % (e, r.choice(['sin', 'cos']), arg(r, deg))
    if r.random() < 0.3:
        e = '%d+%s' % (r.randint(-3, 3), e)
    return e

def collect_case(r, deg):
    parts = []
    for _ in range(r.randint(1, 3)):
        m, n = r.randint(0, 4), r.randint(0, 4)
        if m + n == 0:
            m = 2
        u = r.choice(['x', '2*x', 'x+y', 'y'])
        term = '*'.join(filter(None, ['sin(%s)^%d' % (u, m) if m else '', 'cos(%s)^%d' % (u, n) if n else '']))
        c = r.randint(-3, 3) or 1
        parts.append('%d*%s' % (c, term))
    e = '+'.join(parts)
    if r.random() < 0.15:
        e = '1/(%s)' % e
    return e

def exp_case(r, cplx):
    k = r.randint(1, 3) * r.choice([1, -1])
    if cplx:
        return r.choice(['_e^(%d*_i*x)' % k, '_e^(x+%d*_i*y)' % k, '_e^(_i*x)+_e^(-_i*x)', '%d*_e^(%d*x)' % (k, k),
                         '_e^(-%d*_i*x)*_e^(y)' % abs(k), '_e'])
    return r.choice(['_e^(%d*x)' % k, '_e^(x)-_e^(-x)', '%d*_e' % k, '_e^(x+y)', '(_e^(x)+_e^(-x))/2'])

def toexp_case(r, cplx):
    return r.choice(['sin(%s)' % r.choice(['x', '2*x', 'x+y']), 'cos(x)', 'tan(x)', 'sinh(x)', 'cosh(2*x)',
                     'tanh(x)', 'sin(x)*cos(x)', 'sinh⁻¹(x)', 'tanh⁻¹(x/3)', 'cosh⁻¹(x+2)']
                    + (['sin⁻¹(x/2)', 'cos⁻¹(x/3)', 'tan⁻¹(x)'] if cplx else []))

POINTS = [(sp.Rational(3, 10), sp.Rational(7, 10), sp.Rational(-1, 5)), (sp.Rational(11, 10), sp.Rational(-2, 5), sp.Rational(1, 3)),
          (sp.Rational(-9, 10), sp.Rational(13, 10), sp.Rational(2, 7)), (sp.Rational(1, 7), sp.Rational(1, 9), sp.Rational(5, 4)),
          (sp.Rational(5, 3), sp.Rational(-7, 6), sp.Rational(3, 11)), (sp.Rational(-2, 3), sp.Rational(4, 9), sp.Rational(-5, 8))]

def locs(deg):
    loc = dict(LOC)
    loc['z'] = Z
    if deg:
        f = sp.pi / 180
        loc.update({'sin': lambda u: sp.sin(u * f), 'cos': lambda u: sp.cos(u * f), 'tan': lambda u: sp.tan(u * f),
                    'asin': lambda u: sp.asin(u) / f, 'acos': lambda u: sp.acos(u) / f, 'atan': lambda u: sp.atan(u) / f})
    return loc

def same_value(a, b, deg):
    scale = 30 if deg else 1
    bad = 0
    for (px, py, pz) in POINTS:
        s = {X: px * scale, Y: py * scale, Z: pz * scale}
        try:
            va, vb = sp.N(a.subs(s), 30), sp.N(b.subs(s), 30)
        except Exception:
            return False
        if va.has(sp.zoo, sp.nan) or vb.has(sp.zoo, sp.nan):
            continue
        if abs(va - vb) > 1e-20 * max(1, abs(vb)):
            bad += 1
    return bad == 0

def trig_atoms(e):
    return [a for a in e.atoms(sp.sin, sp.cos, sp.tan)]

def expanded_shape(e):
    for a in trig_atoms(e):
        u = a.args[0]
        if isinstance(a, sp.tan):
            continue
        if u.is_Add:
            if not all(t.is_number for t in u.args[1:]) and len([t for t in u.args if not t.is_number]) > 1:
                return False
        if u.is_Mul and u.args[0].is_Integer and abs(u.args[0]) > 1:
            return False
    return True

def collected_shape(e):
    e = sp.expand(sp.together(e))
    num, den = sp.fraction(sp.together(e))
    for part in (sp.expand(num), sp.expand(den)):
        for term in sp.Add.make_args(part):
            cnt = 0
            for f in sp.Mul.make_args(term):
                b, ex = f.as_base_exp()
                if isinstance(b, (sp.sin, sp.cos)):
                    cnt += int(ex) if ex.is_Integer else 1
            if cnt > 1:
                return False
    return True

def main():
    args = parse_args(2000, 'trig_rewrite_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('rad', ['--angle', 'rad'], False, False), ('deg', ['--angle', 'deg'], True, False),
             ('complex', ['--complex'], False, True), ('assistant', ['--display', 'assistant'], False, False)]
    for mname, opts, deg, cplx in modes:
        cases = []
        for _ in range(args.count // len(modes)):
            cmd = r.choice(['tExpand', 'tExpand', 'tCollect', 'tCollect', 'expToTrig', 'trigToExp'])
            if cmd == 'tExpand':
                e = expand_case(r, deg)
            elif cmd == 'tCollect':
                e = collect_case(r, deg)
            elif cmd == 'expToTrig':
                e = exp_case(r, cplx)
            else:
                e = toexp_case(r, cplx)
            cases.append(('%s(%s)' % (cmd, e), cmd, e))
        for (line, cmd, e), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
                continue
            if is_error(ans):
                tally.add('honest', line, mname, ans, '')
                continue
            try:
                loc = locs(deg)
                got = sp.sympify(to_py(ans), locals=loc)
                want = sp.sympify(to_py(e), locals=loc)
            except Exception as ex:
                tally.add('wrong', line, mname, ans, 'unreadable')
                continue
            ok = same_value(got, want, deg)
            shape = True
            plain = sp.sympify(to_py(ans), locals=LOC) if deg else got
            if ok and cmd == 'tExpand':
                shape = expanded_shape(plain)
            if ok and cmd == 'tCollect':
                shape = collected_shape(plain)
            kind = 'right' if ok and shape else 'wrong'
            tally.add(kind, line, mname, ans, 'value' if not ok else ('shape' if not shape else ''))
    tally.report(args.out)

main()
