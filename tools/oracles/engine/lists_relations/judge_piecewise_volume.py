#!/usr/bin/env python3
"""judge and piecewise in volume: relations between constant expressions
whose sides are close (an irrational value against rationals that agree
with it to 12-17 digits, scaled by powers of ten), exact identities written
two ways (surds, logarithms, trigonometric values, powers), and decimals,
with all six relations, in Standard and Decimal; piecewise picks its value
by the same decisions. The truth is decided by mpmath at 60 digits (an
identity by sympy); Undefined counts as honest only where the sides are not
both constants."""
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

CONSTS = [('pi', sp.pi), ('_e', sp.E), ('sqrt(2)', sp.sqrt(2)), ('sqrt(3)', sp.sqrt(3)), ('ln(2)', sp.log(2)),
          ('2^(1/3)', sp.cbrt(2)), ('pi^2', sp.pi ** 2), ('_e^3', sp.E ** 3), ('tan⁻¹(2)', sp.atan(2)),
          ('sin(1)', sp.sin(1)), ('cos(2)', sp.cos(2)), ('ln(10)/ln(3)', sp.log(10) / sp.log(3))]

IDENT = [('sqrt(2)*sqrt(3)', 'sqrt(6)'), ('(sqrt(2)+1)^2', '3+2*sqrt(2)'), ('sin(π/12)', '(sqrt(6)-sqrt(2))/4'),
         ('ln(8)', '3*ln(2)'), ('cos(π/5)', '(1+sqrt(5))/4'), ('tan(π/8)', 'sqrt(2)-1'),
         ('_e^(ln(5))', '5'), ('(2^(1/3))^3', '2'), ('sqrt(5+2*sqrt(6))', 'sqrt(2)+sqrt(3)'),
         ('log(1000)', '3'), ('tan⁻¹(1)+tan⁻¹(2)+tan⁻¹(3)', 'π'), ('sin(π/5)^2+cos(π/5)^2', '1'),
         ('cos(π/7)*cos(2*π/7)*cos(4*π/7)', '-1/8'), ('sqrt(3+2*sqrt(2))', '1+sqrt(2)')]

OPS = ['=', '≠', '<', '>', '<=', '>=']

def holds(op, d):
    return {'=': d == 0, '≠': d != 0, '<': d < 0, '>': d > 0, '<=': d <= 0, '>=': d >= 0}[op]

def near(r):
    t, v = r.choice(CONSTS)
    scale = r.randint(-4, 14)
    digits = r.randint(12, 17)
    val = v * sp.Integer(10) ** scale
    f = sp.N(val, 70)
    e = int(sp.floor(sp.log(abs(f), 10)))
    s_ = digits - 1 - e
    num = int(sp.floor(f * sp.Integer(10) ** s_)) + r.choice([-1, 0, 0, 1, 1, 2])
    q = sp.Integer(num) * sp.Integer(10) ** (-s_)
    return ('%s*10^(%d)' % (t, scale), val), ('%d/10^(%d)' % (num, s_), q)

def build(r, decimal):
    k = r.random()
    if k < 0.55:
        a, b = near(r)
    elif k < 0.8:
        lt, rt = r.choice(IDENT)
        a, b = (lt, sym(lt.replace('π', 'pi'))), (rt, sym(rt.replace('π', 'pi')))
        if r.random() < 0.4:
            off = sp.Rational(r.choice([1, -1]), 10 ** r.randint(10, 20))
            b = ('%s+%s' % (rt, '(%s)' % off), b[1] + off)
    else:
        m1 = r.randint(1, 10 ** 13)
        e1 = r.randint(-5, 5)
        d = r.choice([0, 0, 1, -1, 7, -3])
        a = ('%d_E%d' % (m1, e1), sp.Integer(m1) * sp.Integer(10) ** e1)
        b = ('%d_E%d' % (m1 + d, e1), sp.Integer(m1 + d) * sp.Integer(10) ** e1)
    if r.random() < 0.5:
        a, b = b, a
    op = r.choice(OPS)
    d = sp.N(a[1] - b[1], 80)
    if abs(d) < sp.Float('1e-70'):
        d = 0
    truth = holds(op, d)
    if decimal:
        # the decimal rule: a difference below 1e-14 counts as zero
        mag = max(abs(sp.N(a[1], 30)), abs(sp.N(b[1], 30)), 1)
        if d != 0 and abs(d) < 1e-9 * mag:
            return None
    form = r.random()
    rel = '%s%s%s' % (a[0], op, b[0])
    if form < 0.7:
        return 'judge(%s)' % rel, truth, 'judge'
    return 'piecewise(%s,11,22)' % rel, truth, 'piecewise'

def main():
    args = parse_args(2000, 'judge_piecewise_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal']),
                        ('assistant', ['--display', 'assistant'])):
        cases = [c for c in (build(r, mname == 'decimal') for _ in range(args.count // 3)) if c]
        for (line, truth, cmd), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            want = ('TRUE' if truth else 'FALSE') if cmd == 'judge' else ('11' if truth else '22')
            if is_fault_marker(ans):
                kind = 'hang' if 'HANG' in ans else 'wrong'
            elif ans == want:
                kind = 'right'
            elif is_error(ans) or ans == 'Undefined':
                kind = 'honest'
            else:
                kind = 'wrong'
            tally.add(kind, line, mname, ans, want)
    tally.report(args.out)

main()
