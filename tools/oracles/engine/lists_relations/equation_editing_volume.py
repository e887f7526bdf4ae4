#!/usr/bin/env python3
"""Equation editing in volume: absExpand of abs(p*x+q) R b for every
relation R and b of every sign (including 0 and a name-free constant
expression), andConnect of two conditions on x (consistent, contradictory,
touching, strict and non-strict), insert of each operation 0-3 with
positive, negative and fraction values into relations, rewrite and exchange
of random relations; Standard and Assistant display. Each answer must have
the same truth set as the input on a dense set of x values (the boundary
points included), read with sympy."""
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

OPS = ['=', '<', '>', '<=', '>=', '≠']

def holds(op, l, r):
    d = l - r
    return {'=': d == 0, '<': d < 0, '>': d > 0, '<=': d <= 0, '>=': d >= 0, '≠': d != 0}[op]

REL_RE = re.compile(r'(<=|>=|≤|≥|≠|<|>|=)')

def truth_fn(ans):
    """A function x -> bool for an answer made of relations joined by and/or
    (chains a<b<c allowed), or None when it cannot be read."""
    s = ans.strip()
    if s == 'No Solution':
        return lambda v: False
    if s in ('true', 'TRUE'):
        return lambda v: True
    ors = [p.strip() for p in s.split(' or ')]
    groups = [[q.strip() for q in p.split(' and ')] for p in ors]
    checks = []
    for g in groups:
        conj = []
        for rel in g:
            parts = REL_RE.split(rel)
            if len(parts) < 3:
                return None
            exprs = [sp.sympify(to_py(p), locals=LOC) for p in parts[0::2]]
            ops = [{'≤': '<=', '≥': '>='}.get(o, o) for o in parts[1::2]]
            conj.append((exprs, ops))
        checks.append(conj)
    def f(v):
        for conj in checks:
            ok = True
            for exprs, ops in conj:
                vals = [e.subs(X, v) for e in exprs]
                for i, op in enumerate(ops):
                    if not holds(op, vals[i], vals[i + 1]):
                        ok = False
                        break
                if not ok:
                    break
            if ok:
                return True
        return False
    return f

def samples(points):
    pts = set()
    for p in points:
        for d in (0, sp.Rational(1, 3), -sp.Rational(1, 3), sp.Rational(1, 1000), -sp.Rational(1, 1000), 2, -2):
            pts.add(p + d)
    for k in range(-12, 13):
        pts.add(sp.Rational(k, 2))
    return sorted(pts)

def rnd_const(r):
    k = r.random()
    if k < 0.7:
        return str(r.randint(-6, 6)), sp.Integer(0) + r.randint(-6, 6) if False else None
    return None

def main():
    args = parse_args(1500, 'equation_editing_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    cases = []
    for _ in range(args.count):
        kind = r.choice(['abs', 'abs', 'and', 'and', 'insert', 'insert', 'rewrite', 'exchange'])
        if kind == 'abs':
            p, q = r.choice([1, 1, 2, -1, -3]), r.randint(-5, 5)
            b = r.choice([sp.Integer(r.randint(-4, 6)), sp.Integer(0), sp.Rational(r.randint(-9, 9), 4), sp.sqrt(2) - 1, 1 - sp.sqrt(3)])
            op = r.choice(OPS)
            inner = '%d*x+(%d)' % (p, q)
            line = 'absExpand(abs(%s)%s(%s))' % (inner, op, str(b).replace('**', '^'))
            f = lambda v, p=p, q=q, b=b, op=op: holds(op, abs(p * v + q), b)
            pts = [sp.Rational(-q, p), (b - q) / p, (-b - q) / p]
        elif kind == 'and':
            a1, a2 = sp.Rational(r.randint(-6, 6), r.choice([1, 2])), sp.Rational(r.randint(-6, 6), r.choice([1, 2]))
            o1, o2 = r.choice(OPS[:5]), r.choice(OPS)
            lhs1 = r.choice(['x', 'x', '2*x', 'x+1'])
            line = 'andConnect(%s%s%s,%s%s%s)' % (lhs1, o1, a1, lhs1, o2, a2)
            e1 = sp.sympify(lhs1, locals=LOC)
            f = lambda v, e1=e1, o1=o1, o2=o2, a1=a1, a2=a2: holds(o1, e1.subs(X, v), a1) and holds(o2, e1.subs(X, v), a2)
            pts = [sp.solve(e1 - a1, X)[0], sp.solve(e1 - a2, X)[0]]
        elif kind == 'insert':
            op = r.choice(OPS)
            a = r.randint(-5, 5)
            k = r.randint(0, 3)
            v = r.choice([sp.Integer(r.randint(1, 5)), sp.Integer(-r.randint(1, 5)), sp.Rational(r.randint(-7, 7) or 1, 3)])
            lhs = r.choice(['x', '2*x+1', '-x+3'])
            line = 'insert(%s%s%d,%d,%s)' % (lhs, op, a, k, '(%s)' % v)
            e1 = sp.sympify(lhs, locals=LOC)
            f = lambda vv, e1=e1, op=op, a=a: holds(op, e1.subs(X, vv), a)
            pts = [sp.solve(e1 - a, X)[0]]
        elif kind == 'rewrite':
            op = r.choice(OPS)
            l = r.choice(['x^2', '2*x+1', 'x', '3-x'])
            rr = r.choice(['x+2', '5', '2*x', '-1'])
            line = 'rewrite(%s%s%s)' % (l, op, rr)
            el, er = sp.sympify(l.replace('^', '**'), locals=LOC), sp.sympify(rr, locals=LOC)
            f = lambda v, el=el, er=er, op=op: holds(op, el.subs(X, v), er.subs(X, v))
            pts = [s for s in sp.solve(el - er, X) if s.is_real] or [0]
        else:
            op = r.choice(OPS)
            l = r.choice(['x', '2*x+1'])
            rr = str(r.randint(-5, 5))
            line = 'exchange(%s%s%s)' % (l, op, rr)
            el, er = sp.sympify(l, locals=LOC), sp.Integer(int(rr))
            f = lambda v, el=el, er=er, op=op: holds(op, el.subs(X, v), er)
            pts = [sp.solve(el - er, X)[0]]
        cases.append((line, f, pts))
    for mname, opts in (('standard', ['--standard']), ('assistant', ['--display', 'assistant'])):
        sub = cases[: len(cases) // 2] if mname == 'standard' else cases[len(cases) // 2:]
        for (line, f, pts), ans in zip(sub, casline(args.bin, [c[0] for c in sub], opts)):
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
                continue
            if is_error(ans):
                want_none = not any(f(v) for v in samples(pts))
                tally.add('right' if (ans == 'ERROR :No Solution' and want_none) else 'honest', line, mname, ans, '')
                continue
            try:
                g = truth_fn(ans)
            except Exception:
                g = None
            if g is None:
                tally.add('wrong', line, mname, ans, 'unreadable')
                continue
            bad = [v for v in samples(pts) if bool(g(v)) != bool(f(v))]
            tally.add('right' if not bad else 'wrong', line, mname, ans, '' if not bad else 'differs at x=%s' % bad[0])
    tally.report(args.out)

main()
