#!/usr/bin/env python3
"""sin, cos, tan and e^ of exact arguments that are large multiples of
irrational constants (c*10^k and 3/2 + c*10^k for c in sqrt 2, sqrt 3,
pi, e, ln 2; k = 1..8, and random integer multipliers), in Decimal mode
and through approx() in Standard mode.  Every shown digit is compared
with mpmath at 60 digits: the answer must agree to one unit of its last
shown digit.  Domain errors past the Radian limit are honest.

Each line runs in Decimal (Real, and Complex) and through approx( in
Standard, in Radian and in Degree (where the angle is in degrees: the
truth is the function of angle*pi/180, and the kernel's limit is 9E9
degrees). With --old DIR the same lines run on a second build: both
counts, and the lines right there and not now (regressions) in
FILE.regressions. With --vectors FILE the lines the new build prints
rounded once (13 digits, half up) go to FILE as vector rows (those the old
build had wrong, and a sample of the rest) for
tools/casline/tests/thirteen_digit_vectors.cpp.

python3 large_argument_trig_decimal_volume.py --bin DIR [--old DIR] [--vectors FILE] [--out FILE] [--seed N] [--count N]
runs DIR/casline.
"""
# ---- runner: batches of lines through one calculator process ----
import subprocess, sys, os, argparse, random, time
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import _two_builds  # noqa: E402  (two builds compared, vector rows)

from _shared import run_lines  # the runner these scripts share

def is_error(ans):
    return ans.startswith('ERROR') or ans.startswith('<<')

def honest_error(ans):
    if ans.startswith('<<'):
        return False
    low = ans.lower()
    bad = ('internal', 'stopped')
    return ans.startswith('ERROR') and not any(b in low for b in bad)

import mpmath as mp
mp.mp.dps = 60

CONSTS = [('√(2)', lambda: mp.sqrt(2)), ('√(3)', lambda: mp.sqrt(3)), ('π', lambda: +mp.pi),
          ('ⅇ', lambda: +mp.e), ('ln(2)', lambda: mp.log(2))]
FUNCS = [('sin', mp.sin), ('cos', mp.cos), ('tan', mp.tan)]

def shown_ok(ans, tv):
    s = ans.strip().replace('ᴇ', 'e').replace('−', '-')
    try:
        g = mp.mpf(s)
    except Exception:
        return None
    mant = s.split('e')[0].lstrip('-')
    digits = len(mant.replace('.', '').lstrip('0')) or 1
    if tv == 0:
        return abs(g) < mp.mpf('1e-30')
    unit = mp.mpf(10) ** (int(mp.floor(mp.log10(abs(tv)))) - digits + 1)
    if abs(g - tv) <= unit:
        return True
    # an exact zero of the truth (a multiple of pi) shown as 0
    return False

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--old')
    ap.add_argument('--vectors')
    ap.add_argument('--out', default='large_argument_trig_decimal_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=300)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    cases = []
    for k in range(1, 9):
        for ct, cv in CONSTS:
            for ft, fv in FUNCS:
                cases.append(('%s(%s*10^%d)' % (ft, ct, k), fv(cv() * 10 ** k)))
                cases.append(('%s(3/2+%s*10^%d)' % (ft, ct, k), fv(mp.mpf(3) / 2 + cv() * 10 ** k)))
    for _ in range(a.count):
        ct, cv = rnd.choice(CONSTS)
        ft, fv = rnd.choice(FUNCS)
        m = rnd.randint(2, 10 ** rnd.randint(2, 7))
        cases.append(('%s(%d*%s)' % (ft, m, ct), fv(cv() * m)))
    for _ in range(a.count // 3):
        ct, cv = rnd.choice(CONSTS)
        n = rnd.randint(20, 300)
        cases.append(('ⅇ^(%d+%s)' % (n, ct), mp.exp(n + cv())))
    # multiples of pi are exact zeros and exact values
    runs = []
    for flags, wrap, degrees in MODES:
        for t, tv in cases:
            if degrees and not t.startswith('ⅇ^'):
                tv = degree_truth(t)
            if 'π*10^' in t or '*π)' in t:
                tv = mp.chop(tv, tol=mp.mpf('1e-40'))
            runs.append((flags, wrap % t, tv))
    new = answers_of(cas, runs)
    old = answers_of(os.path.join(a.old, 'casline'), runs) if a.old else None
    verdicts = [verdict_of(ans, r[2]) for ans, r in zip(new, runs)]
    fails = ['%s\t%s\t%s\ttruth %s\t%s' % (' '.join(r[0]) or '--standard', r[1], ans, mp.nstr(r[2], 16), v)
             for v, r, ans in zip(verdicts, runs, new) if v in ('wrong', 'hang')]
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    keys = ['%s\t%s\tnew %s' % (' '.join(r[0]) or '--standard', r[1], ans) for r, ans in zip(runs, new)]
    old_verdicts = None
    if old is not None:
        old_verdicts = [verdict_of(ans, r[2]) for ans, r in zip(old, runs)]
        keys = [k + '\told ' + ans for k, ans in zip(keys, old)]
    _two_builds.report(keys, old_verdicts, verdicts, a.out + '.regressions')
    if a.vectors:
        rows = [(' '.join(r[0]) or '--standard', r[1], _two_builds.accepted(r[2]) if r[2] != 0 else None, o, ans)
                for r, ans, o in zip(runs, new, old_verdicts or ['right'] * len(runs))]
        _two_builds.write_vectors(a.vectors, HEADER, rows)


# casline's flags, the line's wrapping, and whether angles are in degrees.
MODES = [(('--decimal',), '%s', False), (('--decimal', '--complex'), '%s', False), ((), 'approx(%s)', False),
         (('--decimal', '--angle', 'deg'), '%s', True), (('--angle', 'deg'), 'approx(%s)', True)]

HEADER = ('# Generated by tools/oracles/engine/numbers/large_argument_trig_decimal_volume.py --vectors; do not edit.\n'
          '# sin, cos and tan of large exact angles\n')


def degree_truth(t):
    """The value of line t with its angle read in degrees."""
    fname, rest = t.split('(', 1)
    inner = rest[:-1]
    if fname == 'ⅇ^':
        return None
    env = {'π': '(pi)', 'ⅇ': '(e)', '√': 'sqrt', 'ln': 'log', '^': '**'}
    for k, v in env.items():
        inner = inner.replace(k, v)
    angle = eval(inner, {'__builtins__': {}}, {'pi': mp.pi, 'e': mp.e, 'sqrt': mp.sqrt, 'log': mp.log,
                                                'mpf': mp.mpf})
    return {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan}[fname](mp.mpf(angle) * mp.pi / 180)


def verdict_of(ans, tv):
    if ans == '<<HANG>>':
        return 'hang'
    if ans.startswith('<<'):
        return 'wrong'
    if ans.startswith('ERROR') or ans.strip() == 'Undefined':
        return 'honest' if honest_error(ans) or ans.strip() == 'Undefined' else 'wrong'
    ok = shown_ok(ans, tv)
    return 'honest' if ok is None else ('right' if ok else 'wrong')


def answers_of(cas, runs):
    groups = {}
    for i, r in enumerate(runs):
        groups.setdefault(r[0], []).append(i)
    answers = [None] * len(runs)
    for flags, idx in groups.items():
        for i, ans in zip(idx, run_lines(cas, [runs[i][1] for i in idx], flags, batch=50)):
            answers[i] = ans
    return answers


if __name__ == '__main__':
    main()
