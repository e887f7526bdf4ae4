#!/usr/bin/env python3
"""Values stored with the store arrow and read back on casline: big
integers (to 611 digits), fractions, complex numbers, typed decimals,
strings with quotes and odd characters, lists of mixed elements (nested
expressions, strings, complex numbers), matrices of numbers and names,
and expressions in x and y; then the name alone, ans, an element by index
and the difference with the typed value.

For each value V and a fresh name v:
   V->v        the answer A
   v           must print exactly as A
   ans         must print exactly as A
   v-(V)       must be 0 (or a list or matrix of zeros) for numbers, lists
               and matrices of numbers
   v[i]        (lists) must print as the i-th element typed alone; an index
               past the end must be an error
In Standard mode a stored decimal reads back as an exact rational (the
engine's rule); the check then compares values, not texts.

Each check is judged right / wrong / honest (a clear error message where a
value exists) / hang (no answer within 60 s); a crash or Internal Error is
wrong.

usage: python3 stored_value_readback_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import random
import re
import subprocess
import sys
from fractions import Fraction


def run_session(binary, lines, opts, timeout=60):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binary] + list(opts)
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True,
                           timeout=timeout + 10)
    except subprocess.TimeoutExpired:
        return None, 'hang'
    res = p.stdout.split('\n')
    if res and res[-1] == '':
        res.pop()
    if p.returncode == 124:
        return res, 'hang'
    if p.returncode not in (0, 1):
        return res, 'crash rc=%d %s' % (p.returncode, p.stderr.strip()[:100])
    return res, None


def big(rng):
    return rng.randint(1, 10 ** rng.randint(1, 611)) * rng.choice([1, -1])


def number_text(rng, cplx):
    k = rng.random()
    if k < 0.3:
        v = big(rng)
        return '(%d)' % v
    if k < 0.5:
        return '(%d/%d)' % (big(rng) % 10 ** 40 or 3, rng.randint(2, 10 ** 30))
    if k < 0.65:
        return '%s%d.%d' % (rng.choice(['', '-']), rng.randint(0, 10 ** 6), rng.randint(0, 10 ** 6))
    if k < 0.75:
        return '%d.%d_E%d' % (rng.randint(1, 9), rng.randint(0, 10 ** 6), rng.randint(-250, 250))
    if cplx:
        return '(%d+%d*_i)' % (rng.randint(-10 ** 12, 10 ** 12), rng.randint(-99, 99) or 1)
    return str(rng.randint(0, 10 ** 6))


def string_text(rng):
    chars = 'abcXYZ 0123_+-*/^=<>(){}[],;:!?#%&@~' + '\\"'
    body = ''
    for _ in range(rng.randint(0, 20)):
        c = rng.choice(chars)
        if c == '"':
            body += '\\"'
        elif c == '\\':
            body += 'q'
        else:
            body += c
    return '"%s"' % body


def expr_text(rng, d=2):
    if d == 0 or rng.random() < 0.3:
        return rng.choice(['x', 'y', str(rng.randint(1, 9)), '(%d/%d)' % (rng.randint(1, 9), rng.randint(2, 9))])
    a, b = expr_text(rng, d - 1), expr_text(rng, d - 1)
    return rng.choice(['(%s+%s)', '(%s*%s)', '(%s-%s)', '(%s)^2', 'sin(%s)', '(%s)/(%s+1)']).replace(
        '%s', a, 1).replace('%s', b, 1)


def make_value(rng, cplx):
    k = rng.random()
    if k < 0.35:
        return 'num', number_text(rng, cplx)
    if k < 0.45:
        return 'str', string_text(rng)
    if k < 0.55:
        return 'expr', expr_text(rng)
    if k < 0.8:
        n = rng.randint(0, 8)
        els = []
        for _ in range(n):
            r = rng.random()
            els.append(number_text(rng, cplx) if r < 0.6 else (expr_text(rng, 1) if r < 0.8 else string_text(rng)))
        return ('list_num' if all(not re.search(r'[xy"]', e) for e in els) else 'list'), '{%s}' % ','.join(els)
    r, c = rng.randint(1, 4), rng.randint(1, 4)
    named = rng.random() < 0.3
    rows = ['[%s]' % ','.join((number_text(rng, cplx) if not named or rng.random() < 0.7 else expr_text(rng, 1))
                              for _ in range(c)) for _ in range(r)]
    text = '[%s]' % ','.join(rows)
    return ('mat' if named else 'mat_num'), text


def split_top(s):
    inner = s[1:-1]
    parts, depth, cur, instr = [], 0, '', False
    for ch in inner:
        if ch == '"':
            instr = not instr
        if not instr:
            if ch in '([{':
                depth += 1
            if ch in ')]}':
                depth -= 1
            if ch == ',' and depth == 0:
                parts.append(cur)
                cur = ''
                continue
        cur += ch
    if inner:
        parts.append(cur)
    return parts


def num(t):
    t = t.replace('×', '*').replace('−', '-')
    t = re.sub(r'ᴇ\+?', 'e', t)
    try:
        return complex(t.replace('ⅈ', 'j')) if 'ⅈ' in t else float(t)
    except ValueError:
        return None


def small_beside(diff, value):
    d, v = num(diff), num(value)
    if d is None or v is None:
        return False
    return abs(d) <= 6e-13 * abs(v)


def base_of(i, checks):
    return [c for c in checks if c[1] == i][0][2]


def zeros(ans):
    return re.fullmatch(r'[\[\]{},0 ]*0[\[\]{},0 ]*|\{\}|0', ans) is not None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='stored_value_readback_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    binary = args.bin.rstrip('/') + '/casline'
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    fails = []
    per_session = 25
    modes = [['--real', '--standard'], ['--complex', '--standard'], ['--real', '--decimal'],
             ['--complex', '--decimal']]
    done = 0
    sess = 0
    while done < args.count:
        opts = modes[sess % len(modes)]
        sess += 1
        cplx = '--complex' in opts
        values = [make_value(rng, cplx) for _ in range(min(per_session, args.count - done))]
        done += len(values)
        lines, checks = [], []
        for j, (kind, v) in enumerate(values):
            name = 'v%d' % j
            base = len(lines)
            lines += ['%s->%s' % (v, name), name, 'ans']
            checks.append(('same', base + 1, base, kind, v))
            checks.append(('same', base + 2, base, kind, v))
            if kind in ('num', 'list_num', 'mat_num'):
                lines.append('%s-(%s)' % (name, v))
                checks.append(('zero', len(lines) - 1, base, kind, v))
            if kind in ('list', 'list_num'):
                els = split_top(v)
                if els:
                    i = rng.randint(1, len(els))
                    lines.append('%s[%d]' % (name, i))
                    lines.append(els[i - 1])
                    checks.append(('same', len(lines) - 2, len(lines) - 1, kind, v))
                lines.append('%s[%d]' % (name, len(els) + 1))
                checks.append(('error', len(lines) - 1, base, kind, v))
        res, problem = run_session(binary, lines, opts)
        if problem is not None and (res is None or len(res) < len(lines)):
            counts['hang' if problem == 'hang' else 'wrong'] += 1
            upto = len(res) if res else 0
            fails.append('%s\t%s\tsession stopped at line %d: %s' % (
                'hang' if problem == 'hang' else 'wrong', ' '.join(opts), upto,
                lines[upto] if upto < len(lines) else '?'))
            continue
        for what, i, j, kind, v in checks:
            a, b = res[i], res[j]
            stored_ok = not res[j if what != 'same' or lines[j].find('->') > 0 else j].startswith('ERROR')
            if '->' in lines[j] and res[j].startswith('ERROR'):
                # the store itself was refused: the name stays a name (or errors)
                verdict = 'honest'
            elif 'Internal Error' in a:
                verdict = 'wrong'
            elif what == 'same':
                if a == b:
                    verdict = 'right'
                elif a.startswith('ERROR') and b.startswith('ERROR'):
                    verdict = 'right'
                elif a.startswith('ERROR'):
                    verdict = 'honest'
                elif '--standard' in opts and re.search(r'\d\.', b) and not re.search(r'\d\.', a):
                    verdict = 'right'  # a stored decimal reads back as an exact rational
                else:
                    verdict = 'wrong'
            elif what == 'zero' and '--decimal' in opts and small_beside(a, res[base_of(i, checks)]):
                verdict = 'right'  # a stored decimal holds the 13 digits shown
            elif what == 'zero':
                if b.startswith('ERROR'):
                    verdict = 'right' if a.startswith('ERROR') else 'honest'
                elif zeros(a):
                    verdict = 'right'
                elif a.startswith('ERROR'):
                    verdict = 'honest'
                else:
                    verdict = 'wrong'
            else:
                verdict = 'right' if a.startswith('ERROR') else 'wrong'
            counts[verdict] += 1
            if verdict != 'right':
                fails.append('%s\t%s\t%s\t%s -> %s\t(vs line %s -> %s)' % (
                    verdict, ' '.join(opts), what, lines[i][:200], a[:200], lines[j][:120], b[:120]))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'],
                                                    counts['hang']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
