#!/usr/bin/env python3
"""Linear systems in volume through solve: random square systems of 2 to 5
linear equations (integer and fraction coefficients, zero columns, rows that
depend on others consistently or not, a name among the coefficients,
unknowns listed in a shuffled order, equations with terms on both sides).
Each answer is substituted back: a unique solution must match sympy's
linsolve, a family must satisfy every equation identically with as many
free unknowns as the nullity, and an inconsistent system must give No
Solution."""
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

NAMES = ['x', 'y', 'z', 'w', 'v']

def build(r):
    n = r.randint(2, 5)
    unk = [sp.Symbol(s) for s in NAMES[:n]]
    rows = []
    for i in range(n):
        row = [sp.Rational(r.randint(-6, 6), r.choice([1, 1, 1, 2, 3])) for _ in range(n)]
        rows.append(row + [sp.Integer(r.randint(-9, 9))])
    k = r.random()
    if k < 0.25 and n >= 3:
        i, j, t = r.sample(range(n), 3)
        c1, c2 = r.randint(-2, 2), r.randint(-2, 2)
        rows[t] = [c1 * a + c2 * b for a, b in zip(rows[i], rows[j])]
        if r.random() < 0.5:
            rows[t][-1] += r.randint(1, 3)
    elif k < 0.35:
        col = r.randrange(n)
        for row in rows:
            row[col] = 0
    sym_coef = r.random() < 0.15
    if sym_coef:
        i, j = r.randrange(n), r.randrange(n)
        rows[i][j] = rows[i][j] + A
    eqs = []
    for row in rows:
        lhs = sum(c * u for c, u in zip(row[:n], unk))
        rhs = row[n]
        if r.random() < 0.3:
            moved = r.randrange(n)
            lhs2 = lhs - row[moved] * unk[moved]
            eqs.append((lhs2, rhs - row[moved] * unk[moved]))
        else:
            eqs.append((lhs, rhs))
    order = unk[:]
    r.shuffle(order)
    text = 'solve({%s},{%s})' % (','.join('%s=%s' % (tx(a), tx(b)) for a, b in eqs), ','.join(str(u) for u in order))
    return text, eqs, unk

def tx(e):
    s = str(e).replace('**', '^')
    return s

def main():
    args = parse_args(1500, 'linear_system_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal'])):
        cases = [build(r) for _ in range(args.count // 2)]
        for (line, eqs, unk), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            judge_sys(tally, mname, line, eqs, unk, ans)
    tally.report(args.out)

def judge_sys(tally, mname, line, eqs, unk, ans):
    exprs = [sp.expand(a - b) for a, b in eqs]
    sol = sp.linsolve(exprs, unk)
    if is_fault_marker(ans):
        tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, str(sol))
        return
    if sol == sp.EmptySet:
        tally.add('right' if ans in ('No Solution', '{}') else ('honest' if is_error(ans) else 'wrong'), line, mname, ans, 'none')
        return
    if is_error(ans):
        tally.add('honest', line, mname, ans, str(sol))
        return
    if ans in ('No Solution', '{}'):
        # a name among the coefficients: the generic answer exists
        tally.add('wrong', line, mname, ans, str(sol))
        return
    try:
        items = parse_list(ans)
        loc = dict(LOC)
        loc.update({s: sp.Symbol(s) for s in NAMES})
        pairs = [i.split('=') for i in items]
        vals = {sp.Symbol(l.strip()): sp.sympify(to_py(rh), locals=loc) for l, rh in pairs}
    except Exception:
        tally.add('wrong', line, mname, ans, str(sol))
        return
    if set(vals) != set(unk):
        tally.add('wrong', line, mname, ans, str(sol))
        return
    free = [u for u in unk if sp.simplify(vals[u] - u) == 0]
    (s0,) = list(sol)
    nullity = len(set().union(*[e.free_symbols for e in s0]) & set(unk))
    ok = True
    for e in exprs:
        res = e.subs(vals, simultaneous=True)
        if mname == 'decimal':
            pts = [{u: sp.Rational(k + 2, 7) for k, u in enumerate(free)}, {A: sp.Rational(5, 3)}]
            res = res.subs(pts[0]).subs(pts[1])
            if abs(sp.N(res, 30)) > 1e-8 * (1 + sum(abs(sp.N(v.subs(pts[0]).subs(pts[1]), 30)) for v in vals.values())):
                ok = False
        elif sp.simplify(res) != 0:
            ok = False
    if len(free) != nullity:
        ok = False
    tally.add('right' if ok else 'wrong', line, mname, ans, str(sol))

main()
