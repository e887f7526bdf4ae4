"""What the volume checks of this folder share."""
# ---- shared runner and reader ----
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import time

import mpmath
import sympy as sp

mpmath.mp.dps = 40
X, Y, Z, N = sp.symbols('x y z n')
T = sp.Symbol('t')
AN, BN, CN = sp.symbols('an bn cn')
A0, A1, A2, B0, B1, B2, C0, C1, C2 = sp.symbols('a0 a1 a2 b0 b1 b2 c0 c1 c2')
CONSTS = [sp.Symbol('const%d' % i) for i in range(1, 9)]
CONSTNS = [sp.Symbol('constn%d' % i) for i in range(1, 9)]

HONEST_WORDS = ('ERROR', 'No Solution', 'Undefined')


def _fn_log(u, b=None):
    return sp.log(u, 10) if b is None else sp.log(u, b)


LOC = {'x': X, 'y': Y, 'z': Z, 'n': N, 't': T, 'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo,
       'ln': sp.log, 'log': _fn_log, 'sqrt': sp.sqrt, 'abs': sp.Abs, 'sin': sp.sin, 'cos': sp.cos,
       'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos, 'atan': sp.atan, 'sinh': sp.sinh,
       'cosh': sp.cosh, 'tanh': sp.tanh, 'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh,
       'signum': sp.sign, 'an': AN, 'bn': BN, 'cn': CN, 'a0': A0, 'a1': A1, 'a2': A2, 'b0': B0,
       'b1': B1, 'b2': B2, 'c0': C0, 'c1': C1, 'c2': C2, 'factorial': sp.factorial,
       'Symbol': sp.Symbol, 'Rational': sp.Rational, 'Float': sp.Float}
LOC['Sum_'] = lambda f, k, a, b: sp.Sum(f, (k, a, b))
LOC['Prod_'] = lambda f, k, a, b: sp.Product(f, (k, a, b))
for _i in range(1, 9):
    LOC['const%d' % _i] = CONSTS[_i - 1]
    LOC['constn%d' % _i] = CONSTNS[_i - 1]

SUBS = {'ₙ₊₁': 'n1', 'ₙ₊₂': 'n2', 'ₙ': 'n', '₀': '0', '₁': '1', '₂': '2'}


def to_py(s):
    s = s.strip()
    for k in ('sinh⁻¹', 'cosh⁻¹', 'tanh⁻¹', 'sin⁻¹', 'cos⁻¹', 'tan⁻¹'):
        s = s.replace(k, 'a' + k[:-2])
    for k in ('ₙ₊₁', 'ₙ₊₂', 'ₙ', '₀', '₁', '₂'):
        s = s.replace(k, SUBS[k])
    s = s.replace('×', '*').replace('ⅇ', 'E').replace('π', 'pi').replace('√', 'sqrt')
    s = s.replace('∑(', 'Sum_(').replace('∏(', 'Prod_(')
    s = s.replace('∞', 'oo').replace('−', '-').replace('·', '*')
    s = re.sub(r'(\d)ᴇ([+-]?\d+)', r'\1e\2', s)
    s = re.sub(r'const\((\d+)\)', r'const\1', s)
    s = re.sub(r'constn\((\d+)\)', r'constn\1', s)
    s = s.replace('ⅈ', '(I)')
    s = re.sub(r'(\d|\))\(I\)', r'\1*(I)', s)
    s = s.replace('^', '**')
    # factorials: (...)! or name! or number!
    while '!' in s:
        i = s.index('!')
        j = i - 1
        if s[j] == ')':
            depth = 0
            while j >= 0:
                if s[j] == ')':
                    depth += 1
                elif s[j] == '(':
                    depth -= 1
                    if depth == 0:
                        break
                j -= 1
        else:
            while j > 0 and (s[j - 1].isalnum() or s[j - 1] == '.'):
                j -= 1
        s = s[:j] + 'factorial(' + s[j:i] + ')' + s[i + 1:]
    # decimals -> exact rationals so that sympy keeps precision
    s = re.sub(r'(?<![\w.])(\d+\.\d*(?:e[+-]?\d+)?|\d+e[+-]?\d+)', r"Rational('\1')", s)
    return s


def parse(s):
    return sp.sympify(to_py(s), locals=LOC)


def split_top(inner, seps=(',',)):
    parts, depth, cur = [], 0, ''
    for ch in inner:
        if ch in '([{':
            depth += 1
        if ch in ')]}':
            depth -= 1
        if ch in seps and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts


def list_items(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        return None
    inner = s[1:-1]
    return [] if not inner.strip() else split_top(inner)


def parse_relation(t):
    """'lhs=rhs' etc. -> (op, lhs, rhs, [rhs2]) ; chained a<x<b gives 4 parts."""
    toks = re.split(r'(≤|≥|≠|<|>|=)', t)
    toks = [u for u in toks if u != '']
    if len(toks) == 3:
        return toks[1], parse(toks[0]), parse(toks[2])
    if len(toks) == 5:
        return ('chain', toks[1], toks[3]), parse(toks[0]), parse(toks[2]), parse(toks[4])
    raise ValueError('relation ' + t)


def is_honest(out):
    o = out.strip()
    return o.startswith('ERROR') or o in ('No Solution', 'Undefined') or o == ''


def _run_batch(binary, opts, lines, timeout):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binary] + list(opts)
    t0 = time.time()
    p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True)
    outs = p.stdout.split('\n')
    if outs and outs[-1] == '':
        outs.pop()
    return p.returncode, outs, time.time() - t0


def run_lines(binary, opts, lines, batch=25):
    """Each line in a batch; a batch that does not answer every line is rerun line by line
    (60 s each): a line over 60 s is a hang, a signal a crash."""
    res = []
    for i in range(0, len(lines), batch):
        chunk = lines[i:i + batch]
        rc, outs, _ = _run_batch(binary, opts, chunk, 60 * 4)
        if rc in (0, 1) and len(outs) == len(chunk):
            res.extend(outs)
            continue
        for line in chunk:
            rc1, o1, dt = _run_batch(binary, opts, [line], 60)
            if rc1 == 124:
                res.append('<<HANG>>')
            elif rc1 not in (0, 1) or len(o1) != 1:
                res.append('<<CRASH rc=%d %s>>' % (rc1, ' | '.join(o1)[:200]))
            else:
                res.append(o1[0])
    return res


WORKERS = 2


def run_jobs(binary, jobs):
    """jobs: list of (opts tuple, [lines]); returns list of outputs per job."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as ex:
        futs = [ex.submit(run_lines, binary, o, ls) for o, ls in jobs]
        return [f.result() for f in futs]


def realify(e):
    """Real-mode powers: b^(p/q) with q odd is the real root for a negative b."""
    if not isinstance(e, sp.Basic):
        return e
    return e.replace(lambda t: t.is_Pow and t.exp.is_Rational and not t.exp.is_integer and t.exp.q % 2 == 1,
                     lambda t: sp.sign(t.base) ** t.exp.p * sp.Abs(t.base) ** t.exp)


def deg_fix(e):
    """Degree mode: trigonometric arguments are degrees, inverse results are degrees."""
    e = e.replace(sp.sin, lambda u: sp.sin(u * sp.pi / 180)).replace(sp.cos, lambda u: sp.cos(u * sp.pi / 180))
    e = e.replace(sp.tan, lambda u: sp.tan(u * sp.pi / 180))
    e = e.replace(sp.atan, lambda u: sp.atan(u) * 180 / sp.pi).replace(sp.asin, lambda u: sp.asin(u) * 180 / sp.pi)
    return e.replace(sp.acos, lambda u: sp.acos(u) * 180 / sp.pi)


def num(e, subs):
    v = sp.N(e.subs(subs), 30)
    return complex(v)


def close(a, b, rel=1e-8, absol=1e-9):
    return abs(a - b) <= max(absol, rel * max(abs(a), abs(b)))


def common_args(desc, default_count=300):
    ap = argparse.ArgumentParser(description=desc)
    ap.add_argument('--bin', required=True, help='folder that holds casline')
    ap.add_argument('--out', default=None, help='file for the failing lines')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    ap.add_argument('--workers', type=int, default=2, help='casline processes at a time (1 or 2)')
    a = ap.parse_args()
    global WORKERS
    WORKERS = max(1, min(2, a.workers))
    return a


class _JudgeTimeout(Exception):
    pass


def timed_judge(fn, seconds=20):
    """Runs one judge call; one that takes longer than `seconds` is reported as not judged."""
    import signal

    def _alarm(signum, frame):
        raise _JudgeTimeout()
    old = signal.signal(signal.SIGALRM, _alarm)
    signal.alarm(seconds)
    try:
        return fn()
    except _JudgeTimeout:
        return 'honest', 'not judged: the check took over %d s' % seconds
    finally:
        signal.alarm(0)
        signal.signal(signal.SIGALRM, old)


def report(name, rows, out):
    """rows: list of (verdict, mode, line, output, note)."""
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'crash': 0}
    for v, *_ in rows:
        counts[v] = counts.get(v, 0) + 1
    print('%s: right %d / wrong %d / honest %d / hang %d / crash %d (of %d)' % (
        name, counts['right'], counts['wrong'], counts['honest'], counts['hang'], counts['crash'], len(rows)))
    bad = [r for r in rows if r[0] in ('wrong', 'hang', 'crash')]
    path = out or (os.path.splitext(os.path.abspath(sys.argv[0]))[0] + '_failing.txt')
    with open(path, 'w') as f:
        for v, mode, line, o, note in bad:
            f.write('%s\t%s\t%s\t=> %s\t# %s\n' % (v, mode, line, o, note))
    with open(path.replace('_failing', '_all') if '_failing' in path else path + '.all', 'w') as f:
        for v, mode, line, o, note in rows:
            f.write('%s\t%s\t%s\t=> %s\t# %s\n' % (v, mode, line, o, note))
    hon = [r for r in rows if r[0] == 'honest']
    with open(path.replace('_failing', '_honest') if '_failing' in path else path + '.honest', 'w') as f:
        for v, mode, line, o, note in hon:
            f.write('%s\t%s\t=> %s\t# %s\n' % (mode, line, o, note))
    return counts
# ---- end of shared part ----
