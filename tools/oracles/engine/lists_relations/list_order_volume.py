#!/usr/bin/env python3
"""Sorting and order statistics in volume: sortA, sortD, median, the
quartiles and mode of random lists (integers, fractions, decimals, square
roots, pi and e, infinities, and values that agree with an irrational
constant to 12-17 digits), with and without frequency lists (zeros
included), in Standard, Decimal and Assistant. The order is decided by
mpmath at 60 digits; the median and quartiles follow the rule of the
list with each value repeated as often as its frequency says; mode is the
set of values of highest total frequency."""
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
          ('2^(1/3)', sp.cbrt(2))]

def near_group(r):
    t, v = r.choice(CONSTS)
    scale = r.randint(-2, 12)
    val = v * sp.Integer(10) ** scale
    out = [('%s*10^(%d)' % (t, scale), val)]
    f = sp.N(val, 70)
    e = int(sp.floor(sp.log(abs(f), 10)))
    for _ in range(r.randint(1, 3)):
        digits = r.randint(12, 17)
        s_ = digits - 1 - e
        num = int(sp.floor(f * sp.Integer(10) ** s_)) + r.choice([-1, 0, 1, 2])
        out.append(('%d/10^(%d)' % (num, s_), sp.Integer(num) * sp.Integer(10) ** (-s_)))
    return out

def elem(r, decimal):
    k = r.random()
    if k < 0.4:
        v = r.randint(-20, 20)
        return '(%d)' % v, sp.Integer(v)
    if k < 0.6:
        p, q = r.randint(-40, 40), r.randint(1, 9)
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    if k < 0.75:
        mant, e = r.randint(1, 10 ** r.randint(1, 12)), r.randint(-12, 3)
        s = r.choice(['', '-'])
        return '(%s%d_E%d)' % (s, mant, e), sp.Integer(int(s + str(mant))) * sp.Integer(10) ** e
    if k < 0.9:
        t, v = r.choice(CONSTS)
        m = r.randint(-4, 4)
        return '(%d*%s)' % (m, t), m * v
    n = r.randint(2, 50)
    return 'sqrt(%d)' % n, sp.sqrt(n)

def key(v):
    return sp.N(v, 60)

def med(xs):
    n = len(xs)
    return xs[n // 2] if n % 2 else (xs[n // 2 - 1] + xs[n // 2]) / 2

def quart(xs, which):
    n = len(xs)
    if n == 1:
        return xs[0]
    h = n // 2
    if which == 1:
        return xs[h // 2] if h % 2 else (xs[h // 2 - 1] + xs[h // 2]) / 2
    m = n + 1 if n % 2 else n
    return xs[m // 2 + h // 2] if h % 2 else (xs[m // 2 + h // 2 - 1] + xs[m // 2 + h // 2]) / 2

def main():
    args = parse_args(2000, 'list_order_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal']), ('assistant', ['--display', 'assistant'])):
        cases = []
        for _ in range(args.count // 3):
            items = [elem(r, mname == 'decimal') for _ in range(r.randint(1, 7))]
            if r.random() < 0.4:
                items += near_group(r)
            if r.random() < 0.2:
                items.append(r.choice([('_inf', sp.oo), ('-_inf', -sp.oo)]))
            if r.random() < 0.2 and len(items) > 1:
                items.append(items[r.randrange(len(items))])
            r.shuffle(items)
            cmd = r.choice(['sortA', 'sortD', 'median', 'Q₁', 'Q₃', 'mode', 'median'])
            freqs = None
            if cmd in ('median', 'Q₁', 'Q₃', 'mode') and r.random() < 0.4:
                freqs = [r.choice([0, 1, 1, 2, 3, 5]) for _ in items]
            if cmd != 'sortA' and cmd != 'sortD' and any(v in (sp.oo, -sp.oo) for _, v in items):
                items = [iv for iv in items if iv[1] not in (sp.oo, -sp.oo)] or [('1', sp.Integer(1))]
                if freqs:
                    freqs = freqs[:len(items)]
            line = '%s({%s}%s)' % (cmd, ','.join(t for t, _ in items),
                                   '' if freqs is None else ',{%s}' % ','.join(map(str, freqs)))
            cases.append((line, cmd, [v for _, v in items], freqs))
        for (line, cmd, vals, freqs), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            judge_one(tally, mname, line, cmd, vals, freqs, ans)
    tally.report(args.out)

def same(g, w, decimal):
    if w in (sp.oo, -sp.oo):
        return (g in ('∞', '-∞') and (g == '∞') == (w == sp.oo)) if isinstance(g, str) else g == w
    if decimal:
        return judge_decimal(str(g), mp.mpf(str(sp.N(w, 50)))) != 'wrong' if isinstance(g, str) else False
    d = sp.N(g - w, 60)
    return d == 0 or abs(d) < sp.Float('1e-50') * max(1, abs(sp.N(w, 60)))

def judge_one(tally, mname, line, cmd, vals, freqs, ans):
    decimal = mname == 'decimal'
    if is_fault_marker(ans):
        tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
        return
    if freqs is not None and len(freqs) != len(vals):
        tally.add('honest' if is_error(ans) else 'wrong', line, mname, ans, 'lengths')
        return
    rep = []
    for i, v in enumerate(vals):
        rep += [v] * (1 if freqs is None else freqs[i])
    srt = sorted(rep, key=key)
    if cmd in ('sortA', 'sortD'):
        want = sorted(vals, key=lambda v: key(v) if v not in (sp.oo, -sp.oo) else (sp.Float('1e999') if v == sp.oo else -sp.Float('1e999')))
        if cmd == 'sortD':
            want = want[::-1]
    elif cmd == 'mode':
        tot = {}
        for i, v in enumerate(vals):
            kk = sp.nsimplify(v) if not decimal else v
            found = next((u for u in tot if sp.N(u - v, 60) == 0), None)
            tot[found if found is not None else v] = tot.get(found if found is not None else v, 0) + (1 if freqs is None else freqs[i])
        top = max(tot.values())
        want = [v for v, c in tot.items() if c == top]
    else:
        if len(srt) == 0:
            tally.add('right' if ans == 'Undefined' or is_error(ans) else 'wrong', line, mname, ans, 'Undefined')
            return
        if cmd in ('Q₁', 'Q₃') and len(srt) == 1 and freqs is not None:
            tally.add('honest', line, mname, ans, 'one observation')
            return
        want = med(srt) if cmd == 'median' else quart(srt, 1 if cmd == 'Q₁' else 3)
    if is_error(ans) or ans == 'Undefined':
        tally.add('honest', line, mname, ans, str(want)[:100])
        return
    try:
        if isinstance(want, list):
            got = parse_list(ans) if ans.startswith('{') else [ans]
            if cmd == 'mode':
                ok = len(got) == len(want) and all(any(same(g if decimal else sym(g), w, decimal) for g in got) for w in want)
            else:
                ok = len(got) == len(want) and all(same(g if decimal else sym(g), w, decimal) for g, w in zip(got, want))
        else:
            ok = same(ans if decimal else sym(ans), want, decimal)
    except Exception:
        ok = False
    tally.add('right' if ok else 'wrong', line, mname, ans[:150], str(want)[:150])

main()
