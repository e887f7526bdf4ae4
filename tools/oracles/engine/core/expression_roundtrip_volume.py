#!/usr/bin/env python3
"""Random expressions in x and y typed on casline in the Algebra and the
Assistant display, the printed answer read back with the usual precedence
of + - * / ^ (^ to the right) and compared with the typed expression at
random points with mpmath.

What goes wrong shows as a value that differs: a parenthesis the printer
left out, a sign lost in the display form, a term lost or doubled by the
parser or the simplifier, a power grouped the wrong way.

Each line is judged right / wrong / honest (a clear error message) / hang
(no answer within 60 s); a crash or Internal Error is wrong.

usage: python3 expression_roundtrip_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import random
import re
import subprocess
import sys

from _shared import *  # the runner and reader these scripts share
# ---- the typed expression: (calculator text, python text) -----------------

def leaf(rng):
    r = rng.random()
    if r < 0.45:
        return rng.choice([('x', 'x'), ('y', 'y')])
    if r < 0.75:
        n = rng.randint(1, 12)
        return (str(n), 'mpf(%d)' % n)
    if r < 0.85:
        p, q = rng.randint(1, 9), rng.randint(2, 9)
        return ('(%d/%d)' % (p, q), '(mpf(%d)/%d)' % (p, q))
    if r < 0.92:
        d = rng.choice(['0.5', '0.25', '1.5', '2.75', '0.125'])
        return (d, 'mpf("%s")' % d)
    return ('π', 'pi')


def positive(rng, depth):
    """an expression that is positive at every point drawn (x, y in 0.3..2.5)"""
    a = expr(rng, depth)
    return ('((%s)^2+1)' % a[0], '((%s)**2+1)' % a[1])


def expr(rng, depth):
    if depth <= 0 or rng.random() < 0.2:
        return leaf(rng)
    r = rng.random()
    a = expr(rng, depth - 1)
    if r < 0.2:
        b = expr(rng, depth - 1)
        return ('%s+%s' % (a[0], b[0]), '(%s)+(%s)' % (a[1], b[1]))
    if r < 0.38:
        b = expr(rng, depth - 1)
        return ('%s-(%s)' % (a[0], b[0]) if rng.random() < 0.5 else '%s-%s' % (a[0], wrap(b[0])),
                '(%s)-(%s)' % (a[1], b[1]))
    if r < 0.55:
        b = expr(rng, depth - 1)
        return ('%s*%s' % (wrap(a[0]), wrap(b[0])), '(%s)*(%s)' % (a[1], b[1]))
    if r < 0.68:
        b = positive(rng, depth - 2) if rng.random() < 0.5 else expr(rng, depth - 1)
        return ('%s/%s' % (wrap(a[0]), wrap(b[0])), '(%s)/(%s)' % (a[1], b[1]))
    if r < 0.78:
        e = rng.choice([2, 3, -1, -2, 4])
        return ('%s^%s' % (wrap(a[0]), '(%d)' % e if e < 0 else str(e)), '(%s)**(%d)' % (a[1], e))
    if r < 0.83:
        b = positive(rng, depth - 2)
        f = rng.choice(['1/2', '1/3', '3/2', '-1/2'])
        return ('%s^(%s)' % (b[0], f), '(%s)**(mpf(%s)/%s)' % (b[1], f.split('/')[0], f.split('/')[1]))
    if r < 0.9:
        return ('-%s' % wrap(a[0]), '-(%s)' % a[1])
    fn = rng.choice(['sin', 'cos', 'abs', 'ln', 'exp'])
    if fn == 'ln':
        b = positive(rng, depth - 2)
        return ('ln(%s)' % b[0], 'log(%s)' % b[1])
    if fn == 'exp':
        return ('ⅇ^(%s)' % a[0], 'exp(%s)' % a[1])
    return ('%s(%s)' % (fn, a[0]), '%s(%s)' % ({'abs': 'fabs'}.get(fn, fn), a[1]))


def wrap(t):
    return t if re.fullmatch(r'[\w.π]+|\(.*\)', t) and _balanced_outer(t) else '(%s)' % t


def _balanced_outer(t):
    if not t.startswith('('):
        return True
    depth = 0
    for i, ch in enumerate(t):
        depth += ch == '('
        depth -= ch == ')'
        if depth == 0 and i != len(t) - 1:
            return False
    return True


# ---- the printed answer -----------------------------------------------------

FUNCS = {'sin': 'sin', 'cos': 'cos', 'tan': 'tan', 'ln': 'log', 'abs': 'fabs', 'exp': 'exp'}


def answer_to_py(text):
    s = text.strip()
    s = s.replace('×', '*').replace('−', '-').replace('π', '(pi)').replace('ⅇ', '(E)').replace('ℯ', '(E)')
    s = re.sub(r'ᴇ\+?', 'e', s)
    s = s.replace('√', 'sqrt')
    s = s.replace('ⅈ', '(II)')
    s = s.replace('^', '**')
    s = re.sub(r'(?<![\w.])(\d+(?:\.\d*)?(?:e[+-]?\d+)?)', r'mpf("\1")', s)
    s = re.sub(r'\babs\(', 'fabs(', s)
    s = re.sub(r'\bln\(', 'log(', s)
    return s


def env_for(x, y):
    return {'x': x, 'y': y, 'mpf': mp.mpf, 'pi': mp.pi, 'E': mp.e, 'II': mp.mpc(0, 1), 'sqrt': mp.sqrt,
            'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan, 'log': mp.log, 'exp': mp.exp, 'fabs': abs}


def evaluate(py, x, y):
    return eval(py, {'__builtins__': {}}, env_for(x, y))


POINTS = [(mp.mpf('0.7321'), mp.mpf('1.3917')), (mp.mpf('1.9173'), mp.mpf('0.4419')),
          (mp.mpf('2.3311'), mp.mpf('1.8127'))]


def judge(ans, py):
    if ans == '<<HANG>>':
        return 'hang'
    if ans.startswith('<<CRASH') or 'Internal Error' in ans:
        return 'wrong'
    if ans.startswith('ERROR'):
        return 'honest'
    try:
        got_py = answer_to_py(ans)
    except Exception:
        return 'unparsed'
    for x, y in POINTS:
        try:
            truth = evaluate(py, x, y)
        except (ZeroDivisionError, ValueError):
            continue
        if abs(truth) > mp.mpf(10) ** 200 or 'ⅇ^(ⅇ^' in py:
            continue
        try:
            got = evaluate(got_py, x, y)
        except (ZeroDivisionError, ValueError):
            return 'wrong'
        except Exception:
            return 'unparsed'
        scale = max(mp.mpf(1), abs(truth))
        tol = mp.mpf(10) ** -9 if re.search(r'\d\.\d', ans) else mp.mpf(10) ** -25
        if abs(got - truth) > tol * scale:
            return 'wrong'
    return 'right'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='expression_roundtrip_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1000)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = [expr(rng, rng.randint(2, 5)) for _ in range(args.count)]
    binary = args.bin.rstrip('/') + '/casline'
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'unparsed': 0}
    fails = []
    for opts in (['--display', 'algebra'], ['--display', 'assistant'], ['--display', 'algebra', '--decimal'],
                 ['--display', 'assistant', '--complex', '--decimal']):
        answers = run_lines(binary, [c[0] for c in cases], opts)
        for (calc, py), ans in zip(cases, answers):
            v = judge(ans, py)
            counts[v] += 1
            if v != 'right':
                fails.append('%s\t%s\t%s\t%s' % (v, ' '.join(opts), calc, ans))
    print('right %d wrong %d honest %d hang %d (unparsed %d)' % (
        counts['right'], counts['wrong'], counts['honest'], counts['hang'], counts['unparsed']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
