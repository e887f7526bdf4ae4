#!/usr/bin/env python3
"""completeSqr in volume: random quadratics a*x^2+b*x+c (integer, fraction,
square-root, decimal and symbolic coefficients, terms typed in random
order, other names beside x), in Standard, Decimal and Assistant display;
each answer must expand back to the input and hold x only inside one
square; non-quadratics (cubics, linear, no x) must come back unchanged."""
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

def coef(r, decimal):
    k = r.random()
    if k < 0.4:
        v = r.randint(-20, 20)
        return '(%d)' % v, sp.Integer(v)
    if k < 0.65:
        p, q = r.randint(-30, 30), r.randint(1, 12)
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    if k < 0.75:
        n = r.randint(2, 12)
        return 'sqrt(%d)' % n, sp.sqrt(n)
    if k < 0.9:
        mant, e = r.randint(1, 10 ** r.randint(1, 8)), r.randint(-6, 3)
        s = r.choice(['', '-'])
        return '(%s%d_E%d)' % (s, mant, e), sp.Integer(int(s + str(mant))) * sp.Integer(10) ** e
    n = r.choice(['a', 'b', 'y', 'y^2', '(a+1)'])
    return n, sym(n)

def build(r, decimal):
    kind = r.random()
    a = coef(r, decimal)
    while a[1] == 0:
        a = coef(r, decimal)
    b, c = coef(r, decimal), coef(r, decimal)
    if kind < 0.85:
        terms = [('%s*x^2' % a[0], a[1] * X ** 2), ('%s*x' % b[0], b[1] * X), (c[0], c[1])]
        quad = True
    else:
        terms = r.choice([[('%s*x^3' % a[0], a[1] * X ** 3), ('%s*x' % b[0], b[1] * X)],
                          [('%s*x' % b[0], b[1] * X), (c[0], c[1])], [('%s*y^2' % a[0], a[1] * Y ** 2), (c[0], c[1])]])
        quad = False
    r.shuffle(terms)
    expr = '+'.join(t for t, _ in terms)
    val = sum(v for _, v in terms)
    return 'completeSqr(%s,x)' % expr, val, quad

def vertex_shape(e):
    """x occurs only inside one power of exponent 2 (or as x^2 alone)."""
    pows = [p for p in e.atoms(sp.Pow) if p.has(X) and p.exp == 2 and sp.Poly(p.base, X).degree() == 1]
    if len(pows) != 1:
        return False
    rest = e.subs(pows[0], sp.Symbol('S_'))
    return not rest.has(X)

def params(e):
    a = sp.N(sp.diff(e, X, 2) / 2, 30)
    if a == 0:
        return None
    h = sp.N(sp.solve(sp.diff(e, X), X)[0], 30)
    return [a, h, sp.N(e.subs(X, h), 30)]

def same_vertex(got, val):
    try:
        g, v = params(got), params(val)
        if g is None or v is None:
            return g == v
        scale = [abs(v[0]), abs(v[1]), abs(v[2]) + abs(v[0] * v[1] ** 2)]
        return bool(all(abs(x - y) <= 6e-10 * sc + 1e-30 for x, y, sc in zip(g, v, scale)))
    except Exception:
        return False
    if g is None or v is None:
        return g == v and abs(sp.N(got - val, 30)) < 1e-9 * max(1, abs(sp.N(val, 30)))
    scale = [abs(v[0]), abs(v[1]), abs(v[2]) + abs(v[0] * v[1] ** 2)]
    return all(abs(x - y) <= 6e-10 * max(sc, 1e-300) + 1e-30 for x, y, sc in zip(g, v, scale))

def main():
    args = parse_args(1500, 'complete_square_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal']),
                        ('assistant', ['--display', 'assistant'])):
        cases = [build(r, mname == 'decimal') for _ in range(args.count // 3)]
        for (line, val, quad), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, str(val))
                continue
            if is_error(ans):
                tally.add('honest', line, mname, ans, str(val))
                continue
            try:
                got = sym(ans)
            except Exception:
                tally.add('wrong', line, mname, ans, str(val))
                continue
            diff = sp.expand(got - val)
            if mname == 'decimal':
                subs = {A: sp.Rational(3, 7), B: sp.Rational(-5, 11), Y: sp.Rational(2, 9)}
                if quad:
                    same = same_vertex(got.subs(subs), val.subs(subs))
                else:
                    pts = [sp.Rational(k, 3) for k in (-7, -1, 2, 5)]
                    same = all(abs(sp.N((got - val).subs(subs).subs(X, p), 30)) <=
                               1e-9 * max(1, abs(sp.N(val.subs(subs).subs(X, p), 30))) for p in pts)
            else:
                same = sp.simplify(diff) == 0
            poly_deg = sp.Poly(val, X).degree() if val.has(X) else 0
            shape_ok = vertex_shape(got) if (quad and poly_deg == 2) else sp.simplify(got - val) == 0 or mname == 'decimal'
            tally.add('right' if same and shape_ok else 'wrong', line, mname, ans, str(val))
    tally.report(args.out)

main()
