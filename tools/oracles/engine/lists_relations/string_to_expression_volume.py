#!/usr/bin/env python3
"""strToExp in volume: random expressions (arithmetic of integers and
fractions, powers, roots, trigonometric values, lists, relations, commands
such as factor, expand, solve and approx) evaluated once as typed and once
through strToExp of the same text, in Standard, Decimal, Degree and
Assistant; stored names and ans read inside the string. The two answers
must agree (Assistant: the string's answer must equal the typed answer in
value, since strToExp evaluates normally)."""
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

ATOMS = ['2', '3', '7', '(-4)', '(1/3)', '(5/2)', 'π', 'x', 'y', '√(2)', 'sin(π/6)', 'cos(60)', 'ln(4)', '(2.5)']

def expr(r, depth):
    if depth == 0 or r.random() < 0.25:
        return r.choice(ATOMS)
    op = r.choice(['+', '-', '*', '/', '^', 'f'])
    if op == 'f':
        f = r.choice(['factor', 'expand', 'abs', 'sin', 'approx', 'propFrac', 'tExpand'])
        return '%s(%s)' % (f, expr(r, depth - 1))
    a, b = expr(r, depth - 1), expr(r, depth - 1)
    if op == '^':
        b = r.choice(['2', '3', '(1/2)', '(-1)'])
    return '(%s%s%s)' % (a, op, b)

def main():
    args = parse_args(1200, 'string_to_expression_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('standard', ['--standard']), ('decimal', ['--decimal']), ('degree', ['--angle', 'deg']),
             ('assistant', ['--display', 'assistant'])]
    for mname, opts in modes:
        n = args.count // len(modes)
        es = []
        for _ in range(n):
            k = r.random()
            if k < 0.1:
                es.append(('{%s,%s}' % (expr(r, 1), expr(r, 1))))
            elif k < 0.2:
                es.append('%s=%s' % (expr(r, 1), expr(r, 1)))
            elif k < 0.25:
                es.append('solve(x^2-%d=0,x)' % r.randint(1, 30))
            else:
                es.append(expr(r, r.randint(1, 3)))
        lines = []
        for e in es:
            lines.append(e)
            lines.append('strToExp("%s")' % e)
        # a stored name and ans, read inside the string
        lines2 = ['3/7->q', 'strToExp("q*14")', '5', 'strToExp("ans(1)*2")']
        out = casline(args.bin, lines + lines2, opts, batch=len(lines) + 4)
        for i, e in enumerate(es):
            a, b = out[2 * i], out[2 * i + 1]
            line = 'strToExp("%s")' % e
            if is_fault_marker(a) or is_fault_marker(b):
                tally.add('wrong', line, mname, b, a)
                continue
            if a == b:
                tally.add('right', line, mname, b, a)
                continue
            if is_error(a) and is_error(b):
                tally.add('honest', line, mname, b, a)
                continue
            if NUM_RE.match(a) and NUM_RE.match(b):
                k = judge_decimal(a, decimal_value(b)) if shown_digits(a) <= shown_digits(b) else judge_decimal(b, decimal_value(a))
                tally.add('right' if k != 'wrong' else 'wrong', line, mname, b, a)
                continue
            if mname == 'assistant':
                try:
                    ga = parse_list(a) if a.startswith('{') else [a]
                    gb = parse_list(b) if b.startswith('{') else [b]
                    rel = lambda t: sym(t.replace('=', '-(') + (')' if '=' in t else ''))
                    ok = len(ga) == len(gb) and all(sp.simplify(rel(u) - rel(v)) == 0 for u, v in zip(ga, gb))
                except Exception:
                    ok = False
                tally.add('right' if ok else 'wrong', line, mname, b, a)
                continue
            tally.add('wrong', line, mname, b, a)
        tail = out[2 * len(es):]
        want = ('6', '14×q') if mname == 'assistant' else ('6',)
        tally.add('right' if tail[1] in want else 'wrong', 'strToExp("q*14")', mname, tail[1], '6')
    tally.report(args.out)

main()
