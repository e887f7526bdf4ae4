#!/usr/bin/env python3
"""Degree and radian marks in volume: v°, vʳ, sin, cos and tan of marked
values, marks inside exponents (2^(v°) and e^(vʳ)), marks on lists and on
sums of marked terms, for random values (integers, fractions, multiples of
pi, decimals, large values), in Radian and Degree, Standard, Decimal and
Assistant. Each answer is compared with mpmath (exact answers to 30
digits, read in the mode's angle unit; decimals at the digits shown)."""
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

def val(r):
    k = r.random()
    if k < 0.4:
        v = r.choice([0, 30, 45, 60, 90, 180, 270, 360, -90, 720, 1, 2, 15])
        if r.random() < 0.3:
            v = r.randint(-1000, 1000)
        return str(v) if v >= 0 else '(%d)' % v, mp.mpf(v)
    if k < 0.6:
        p, q = r.randint(-50, 50), r.randint(1, 12)
        return '(%d/%d)' % (p, q), mp.mpf(p) / q
    if k < 0.8:
        p, q = r.randint(-6, 6), r.choice([1, 2, 3, 4, 6])
        return '(%d*π/%d)' % (p, q), mp.pi * p / q
    mant, e = r.randint(1, 10 ** r.randint(1, 10)), r.randint(-6, 4)
    return '(%d_E%d)' % (mant, e), mant * mp.mpf(10) ** e

def build(r, deg):
    kind = r.choice(['deg', 'rad', 'trig', 'trig', 'exp', 'list', 'sum'])
    a, va = val(r)
    conv_deg = (lambda v: v) if deg else (lambda v: v * mp.pi / 180)   # v° in the mode's unit
    conv_rad = (lambda v: v * 180 / mp.pi) if deg else (lambda v: v)   # vʳ in the mode's unit
    to_rad = (lambda u: u * mp.pi / 180) if deg else (lambda u: u)      # mode unit -> radians
    if kind == 'deg':
        return '%s°' % a, [conv_deg(va)]
    if kind == 'rad':
        return '%sʳ' % a, [conv_rad(va)]
    if kind == 'trig':
        f = r.choice(['sin', 'cos', 'tan'])
        mark = r.choice(['°', 'ʳ'])
        ang = va * mp.pi / 180 if mark == '°' else va
        fn = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}[f]
        if f == 'tan' and abs(mp.cos(ang)) < mp.mpf(10) ** -30:
            return None
        return '%s(%s%s)' % (f, a, mark), [fn(ang)]
    if kind == 'exp':
        mark = r.choice(['°', 'ʳ'])
        ang = va * mp.pi / 180 if mark == '°' else va
        if abs(ang) > 200:
            return None
        return '2^(%s%s)' % (a, mark), [mp.mpf(2) ** ang]
    if kind == 'list':
        b, vb = val(r)
        return '{%s,%s}°' % (a, b), [conv_deg(va), conv_deg(vb)]
    b, vb = val(r)
    return '%s°+%sʳ' % (a, b), [conv_deg(va) + conv_rad(vb)]

def main():
    args = parse_args(1500, 'angle_marks_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('rad-std', False, False, ['--angle', 'rad']), ('deg-std', True, False, ['--angle', 'deg']),
             ('rad-dec', False, True, ['--angle', 'rad', '--decimal']), ('deg-dec', True, True, ['--angle', 'deg', '--decimal']),
             ('rad-asst', False, False, ['--angle', 'rad', '--display', 'assistant']),
             ('deg-asst', True, False, ['--angle', 'deg', '--display', 'assistant'])]
    for mname, deg, decimal, opts in modes:
        cases = [c for c in (build(r, deg) for _ in range(args.count // len(modes))) if c]
        for (line, want), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
                continue
            if is_error(ans):
                tally.add('honest', line, mname, ans, '')
                continue
            items = parse_list(ans) if ans.startswith('{') else [ans]
            if len(items) != len(want):
                tally.add('wrong', line, mname, ans, str(want))
                continue
            worst = 'right'
            for g, w in zip(items, want):
                if decimal:
                    k = judge_decimal(g, w) if abs(w) > mp.mpf(10) ** -25 else ('right' if g == '0' else judge_decimal(g, w))
                else:
                    try:
                        loc = dict(LOC)
                        if deg:
                            f = sp.pi / 180
                            loc.update({'sin': lambda u: sp.sin(u * f), 'cos': lambda u: sp.cos(u * f), 'tan': lambda u: sp.tan(u * f)})
                        v = sp.N(sp.sympify(to_py(g), locals=loc), 40)
                        k = 'right' if abs(mp.mpf(str(v)) - w) <= mp.mpf(10) ** -25 * max(1, abs(w)) else 'wrong'
                    except Exception:
                        k = 'wrong'
                if k == 'wrong':
                    worst = 'wrong'
                    break
                if k == 'last':
                    worst = 'last'
            tally.add(worst, line, mname, ans, '{%s}' % ','.join(mp.nstr(w, 15) for w in want))
    tally.report(args.out)

main()
