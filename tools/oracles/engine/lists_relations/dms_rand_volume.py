#!/usr/bin/env python3
"""Degrees, minutes and seconds in volume: toDMS of random values
(integers, fractions, decimals of up to 13 digits, large and tiny values,
negative values, square roots) read back as D + M/60 + S/3600 with
0 <= M < 60 and 0 <= S < 60; dms of random triples (fractions, decimals,
signs, lists) against exact sums; both in Standard and Decimal; and rand
with random integer bounds (every draw inside the bounds, bounds errors).
Decimal answers are judged at the digits shown."""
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

def value(r):
    k = r.random()
    if k < 0.25:
        p, q = r.randint(-10 ** 6, 10 ** 6), r.randint(1, 3600)
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    if k < 0.6:
        mant = r.randint(1, 10 ** r.randint(1, 13) - 1)
        e = r.randint(-12, 2) if r.random() < 0.8 else r.randint(-40, 20)
        s = r.choice(['', '-'])
        return '(%s%d_E%d)' % (s, mant, e), sp.Integer(int(s + str(mant))) * sp.Integer(10) ** e
    if k < 0.75:
        n = r.randint(2, 99)
        return 'sqrt(%d)' % n, sp.sqrt(n)
    if k < 0.85:
        d, m = r.randint(0, 400), r.randint(0, 59)
        # a value just below or above a whole minute
        eps = sp.Rational(r.choice([1, -1]), 10 ** r.randint(9, 13))
        v = d + sp.Rational(m, 60) + eps
        return '(%s)' % str(v), v
    v = r.randint(-10 ** 15, 10 ** 15)
    return '(%d/7)' % v, sp.Rational(v, 7)

def parse_dms(ans):
    neg = False
    s = ans.strip()
    if s.startswith('-'):
        neg, s = True, s[1:]
    if not (s.startswith('dms(') and s.endswith(')')):
        raise ValueError(ans)
    parts = split_top(s[4:-1])
    if len(parts) != 3:
        raise ValueError(ans)
    return neg, parts

def num(text):
    return sp.nsimplify(sym(text)) if 'ᴇ' not in text and '.' not in text else sym(text)

def main():
    args = parse_args(2000, 'dms_rand_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal'])):
        cases = [value(r) for _ in range(args.count * 3 // 8)]
        lines = ['toDMS(%s)' % t for t, _ in cases]
        for line, (t, v), ans in zip(lines, cases, casline(args.bin, lines, opts)):
            judge_todms(tally, mname, line, ans, v)
        cases = []
        for _ in range(args.count // 8):
            n = r.randint(1, 3)
            parts = [value(r) for _ in range(n)]
            cases.append(('dms(%s)' % ','.join(t for t, _ in parts),
                          parts[0][1] + (parts[1][1] / 60 if n > 1 else 0) + (parts[2][1] / 3600 if n > 2 else 0)))
        for (line, v), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('wrong', line, mname, ans, str(v))
            elif is_error(ans):
                tally.add('honest', line, mname, ans, str(v))
            elif mname == 'decimal':
                tally.add(judge_decimal(ans, mp.mpf(str(sp.N(v, 50)))), line, mname, ans, str(sp.N(v, 16)))
            else:
                try:
                    ok = sp.N(sym(ans) - v, 50) == 0 or abs(sp.N(sym(ans) - v, 50)) < 1e-40
                except Exception:
                    ok = False
                tally.add('right' if ok else 'wrong', line, mname, ans, str(v))
    # rand
    cases = []
    for _ in range(args.count // 8):
        a = r.randint(-10 ** r.randint(0, 10), 10 ** r.randint(0, 10))
        b = a + r.choice([r.randint(-3, 0), r.randint(1, 10 ** r.randint(0, 10))])
        cases.append(('rand(%d,%d)' % (a, b), a, b))
    for (line, a, b), ans in zip(cases, casline(args.bin, [c[0] for c in cases], ['--standard'])):
        bad = b - a <= 0 or b - a >= 10 ** 10 or abs(a) >= 10 ** 10 or abs(b) >= 10 ** 10
        if bad:
            tally.add('right' if ans == 'ERROR :Domain' else 'wrong', line, 'standard', ans, 'Domain')
            continue
        ok = re.fullmatch(r'-?\d+', ans) is not None and a <= int(ans) <= b
        tally.add('right' if ok else ('honest' if is_error(ans) else 'wrong'), line, 'standard', ans, '[%d,%d]' % (a, b))
    tally.report(args.out)

def judge_todms(tally, mname, line, ans, v):
    if is_fault_marker(ans):
        tally.add('wrong', line, mname, ans, str(v))
        return
    if is_error(ans):
        tally.add('honest', line, mname, ans, str(v))
        return
    try:
        neg, (d, m, s) = parse_dms(ans)
        exact = lambda t: sp.Rational(t.strip()) if re.fullmatch(r'-?\d+(\.\d*)?', t.strip()) else sym(t)
        D, M, S = exact(d), exact(m), exact(s)
    except Exception:
        tally.add('wrong', line, mname, ans, str(sp.N(v, 16)))
        return
    sign = -1 if neg else 1
    total = sign * (D + M / 60 + S / 3600)
    vv = sp.N(v, 50)
    ok_shape = D.is_number and M.is_number and S.is_number
    if not ok_shape:
        tally.add('wrong', line, mname, ans, str(sp.N(v, 16)))
        return
    Mv, Sv = sp.N(M, 50), sp.N(S, 50)
    ranges = 0 <= Mv < 60 and -1e-9 <= Sv < 60 and (D.is_Integer or abs(vv) > 1e9)
    if mname == 'decimal':
        # seconds shown with 10 digits: the total must agree to 1e-9 of a second
        err = abs(sp.N(total, 50) - vv) * 3600
        unit = max(abs(Sv), 1) * 1e-9 + 6e-9 if abs(vv) < 1e9 else abs(vv) * 3600 * 6e-10
        kind = 'right' if ranges and err <= unit * 1.01 else 'wrong'
    else:
        kind = 'right' if ranges and abs(sp.N(total - v, 60)) < 1e-45 else 'wrong'
    tally.add(kind, line, mname, ans, str(sp.N(v, 16)))

main()
