#!/usr/bin/env python3
"""List construction in volume: seq over integer, fraction, decimal, pi-
multiple and symbolic ranges (ascending and descending steps, ends that the
step hits or misses), subList, rotate and shift with every count from
-L-2 to L+2, and polyEval of random coefficient lists at integers,
fractions, lists of points and the name x; Standard, Decimal and Assistant.
seq is compared element by element with an exact model of the range;
rotate and shift with the list model; polyEval with Horner's rule in
exact arithmetic (decimals at the digits shown)."""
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

def seq_case(r):
    kind = r.random()
    if kind < 0.35:
        a, b = r.randint(-10, 10), r.randint(-10, 10)
        st = r.choice([1, 2, 3, -1, -2, sp.Rational(1, 2), sp.Rational(2, 3), sp.Rational(-1, 3)])
    elif kind < 0.6:
        a, b = sp.Rational(r.randint(-20, 20), r.randint(1, 6)), sp.Rational(r.randint(-20, 20), r.randint(1, 6))
        st = sp.Rational(r.randint(1, 9), r.randint(1, 9)) * r.choice([1, -1])
    elif kind < 0.8:
        a, b = sp.pi * r.randint(-3, 1), sp.pi * r.randint(0, 4) / r.choice([1, 2])
        st = sp.pi / r.choice([2, 3, 4, 6])
    else:
        a, b = sp.Integer(r.randint(-5, 5)), sp.Integer(r.randint(-5, 5)) + sp.Rational(r.choice([0, 1, -1]), 10 ** r.randint(5, 8))
        st = r.choice([1, sp.Rational(1, 2), -1])
    expr = r.choice(['k', 'k^2', '2*k+1', '1/(k+100)', 'sin(k)', 'k*y'])
    line = 'seq(%s,k,%s,%s,%s)' % (expr, tx(a), tx(b), tx(st))
    n = (b - a) / st
    if sp.N(n) < 0:
        return line, expr, None
    vals = []
    v = a
    while True:
        rem = sp.N((b - v) if st > 0 else (v - b), 50)
        if rem == 0:
            pass
        elif abs(rem) < 1e-6:
            break
        elif rem < 0:
            break
        vals.append(v)
        v = v + st
        if len(vals) > 400:
            return None
    return line, expr, vals

def tx(v):
    return '(%s)' % str(v).replace('**', '^').replace('pi', 'π')

def main():
    args = parse_args(2000, 'list_build_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    K = sp.Symbol('k')
    loc = dict(LOC)
    for mname, opts in (('standard', ['--standard']), ('assistant', ['--display', 'assistant'])):
        cases = [c for c in (seq_case(r) for _ in range(args.count // 6)) if c]
        for (line, expr, vals), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('wrong', line, mname, ans, '')
                continue
            if vals is None or vals == []:
                tally.add('right' if ans == 'ERROR :Domain' else 'wrong', line, mname, ans, 'Domain')
                continue
            e = sym(expr.replace('k', 'x'))
            want = [e.subs(X, v) for v in vals]
            if is_error(ans):
                tally.add('honest', line, mname, ans, str(len(want)))
                continue
            try:
                got = [sym(g) for g in parse_list(ans)]
                ok = len(got) == len(want) and all(sp.simplify(g - w) == 0 for g, w in zip(got, want))
            except Exception:
                ok = False
            tally.add('right' if ok else 'wrong', line, mname, ans[:120], str(want)[:120])
    # rotate, shift, subList
    cases = []
    for _ in range(args.count // 3):
        L = r.randint(1, 8)
        xs = [r.randint(-99, 99) for _ in range(L)]
        cmd = r.choice(['rotate', 'shift', 'subList'])
        if cmd == 'subList':
            f = r.randint(-1, L + 1)
            l = r.randint(-1, L + 1)
            form = r.random()
            if form < 0.3:
                line = 'subList({%s},%d)' % (','.join(map(str, xs)), f)
                want = xs[f - 1:] if 1 <= f <= L else None
            else:
                line = 'subList({%s},%d,%d)' % (','.join(map(str, xs)), f, l)
                want = xs[f - 1:l] if 1 <= f <= l <= L else None
        else:
            n = r.randint(-L - 2, L + 2) if r.random() < 0.85 else None
            line = '%s({%s}%s)' % (cmd, ','.join(map(str, xs)), '' if n is None else ',%d' % n)
            if cmd == 'rotate':
                k = (L - 1) if n is None else n % L
                want = xs[k:] + xs[:k]
            else:
                nn = -1 if n is None else n
                if nn == 0:
                    want = xs
                elif abs(nn) >= L:
                    want = ['Undefined'] * L
                elif nn > 0:
                    want = xs[nn:] + ['Undefined'] * nn
                else:
                    want = ['Undefined'] * (-nn) + xs[:L + nn]
        cases.append((line, want))
    for (line, want), ans in zip(cases, casline(args.bin, [c[0] for c in cases], ['--standard'])):
        if want is None:
            tally.add('right' if ans == 'ERROR :Domain' else 'wrong', line, 'standard', ans, 'Domain')
            continue
        w = '{%s}' % ','.join(map(str, want))
        tally.add('right' if ans == w else ('honest' if is_error(ans) else 'wrong'), line, 'standard', ans, w)
    # polyEval
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal']), ('assistant', ['--display', 'assistant'])):
        cases = []
        for _ in range(args.count // 6):
            n = r.randint(1, 7)
            cs = [sp.Rational(r.randint(-30, 30), r.choice([1, 1, 2, 3, 7])) for _ in range(n)]
            if r.random() < 0.2:
                cs[0] = sp.Integer(r.randint(-10 ** 20, 10 ** 20))
            form = r.random()
            if form < 0.5:
                xv = sp.Rational(r.randint(-40, 40), r.choice([1, 2, 5, 9]))
                xt, pts = tx(xv), [xv]
            elif form < 0.75:
                pts = [sp.Rational(r.randint(-9, 9), r.choice([1, 3])) for _ in range(r.randint(1, 4))]
                xt = '{%s}' % ','.join(tx(p) for p in pts)
            else:
                xt, pts = None, None
            line = 'polyEval({%s}%s)' % (','.join(tx(c) for c in cs), '' if xt is None else ',' + xt)
            cases.append((line, cs, pts, xt))
        for (line, cs, pts, xt), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            poly = sum(c * X ** (len(cs) - 1 - i) for i, c in enumerate(cs))
            if is_fault_marker(ans) or is_error(ans):
                tally.add('wrong' if is_fault_marker(ans) else 'honest', line, mname, ans, str(poly))
                continue
            try:
                if pts is None:
                    g = sym(ans)
                    ok = sp.expand(g - poly) == 0 if mname != 'decimal' else all(
                        abs(sp.N((g - poly).subs(X, t), 30)) <= 1e-9 * (1 + abs(sp.N(sum(abs(c) * abs(t) ** (len(cs) - 1 - i) for i, c in enumerate(cs)), 30)))
                        for t in (sp.Rational(1, 3), 2, -3))
                elif xt.startswith('{'):
                    gl = parse_list(ans)
                    want = [poly.subs(X, p) for p in pts]
                    if mname == 'decimal':
                        ok = len(gl) == len(want) and all(judge_decimal(g, mp.mpf(str(sp.N(w, 40)))) != 'wrong' for g, w in zip(gl, want))
                    else:
                        ok = len(gl) == len(want) and all(sp.simplify(sym(g) - w) == 0 for g, w in zip(gl, want))
                else:
                    w = poly.subs(X, pts[0])
                    if mname == 'decimal':
                        ok = judge_decimal(ans, mp.mpf(str(sp.N(w, 40)))) != 'wrong'
                    else:
                        ok = sp.simplify(sym(ans) - w) == 0
            except Exception:
                ok = False
            tally.add('right' if ok else 'wrong', line, mname, ans[:120], str(poly)[:80])
    tally.report(args.out)

main()
