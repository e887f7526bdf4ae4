#!/usr/bin/env python3
"""Powers of decimal values close to 1 with large whole exponents, as in
compound interest ((1+r/n)^(n*t)) and growth factors (1.000001^1000000),
typed on casline in Decimal mode (and Standard with approx), judged with
mpmath at 13 significant digits.

Each line is right when it agrees with the true value of the typed numbers
within one unit of the 13th significant digit (Decimal lines print 13
digits), wrong when it differs by more, honest for a clear error message,
hang past 60 s; a crash or Internal Error is wrong. The failing lines carry
the size of the error in units of the 13th digit.

Each line runs in Decimal Real and Complex, in Decimal in Degree, and
through approx( in Standard. With --old DIR the same lines run on a second
build: both counts, and the lines right there and not now (regressions) in
FILE.regressions. With --vectors FILE the lines the new build prints
rounded once (13 digits, half up) go to FILE as vector rows (those the old
build had wrong, and a sample of the rest) for
tools/casline/tests/thirteen_digit_vectors.cpp.

usage: python3 near_one_power_volume.py --bin DIR [--old DIR] [--vectors FILE] [--out FILE] [--seed N] [--count N]
"""
import argparse
import os
import random
import re
import subprocess
import sys

from _shared import *  # the runner and reader these scripts share
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import _two_builds  # noqa: E402  (two builds compared, vector rows)

# The modes each line runs in: casline's flags, and whether the line is
# wrapped in approx( (Standard mode).
MODES = [(('--decimal',), False), (('--decimal', '--complex'), False), (('--decimal', '--angle', 'deg'), False),
         ((), True)]
def make_cases(rng, count):
    cases = []
    for _ in range(count):
        k = rng.random()
        if k < 0.4:
            r = rng.choice(['0.01', '0.025', '0.03', '0.0375', '0.05', '0.07', '0.1', '0.125'])
            n = rng.choice([2, 4, 12, 52, 360, 365, 8760])
            t = rng.randint(1, 40)
            line = '(1+%s/%d)^(%d*%d)' % (r, n, n, t)
            truth = (1 + mp.mpf(r) / n) ** (n * t)
        elif k < 0.75:
            d = rng.randint(3, 10)
            m = rng.randint(1, 9)
            sign = rng.choice([1, -1])
            base = mp.mpf(1) + sign * m * mp.mpf(10) ** -d
            btext = mp.nstr(base, 20, strip_zeros=True)
            if 'e' in btext:
                continue
            e = rng.choice([10 ** rng.randint(2, d + 1), rng.randint(256, 10 ** d)])
            line = '%s^%d' % (btext, e)
            truth = base ** e
        else:
            d = rng.randint(3, 9)
            m = rng.randint(1, 9)
            e = rng.randint(300, 10 ** d)
            line = 'approx((1+%d/10^%d)^%d)' % (m, d, e)
            truth = (1 + mp.mpf(m) / 10 ** d) ** e
        cases.append((line, truth))
    return cases


def units(ans, truth):
    t = ans.strip().replace('−', '-')
    t = re.sub(r'ᴇ\+?', 'e', t)
    try:
        g = mp.mpf(t)
    except Exception:
        return None
    unit = mp.mpf(10) ** (mp.floor(mp.log10(abs(truth))) - 12)
    return float(abs(g - truth) / unit)


def verdict_of(ans, truth):
    if ans == '<<HANG>>':
        return 'hang'
    if ans.startswith('<<CRASH') or 'Internal Error' in ans:
        return 'wrong'
    if ans.startswith('ERROR'):
        return 'honest'
    u = units(ans, truth)
    return 'right' if (u is not None and u <= 1.01) else 'wrong'


def answers_of(binary, runs):
    groups = {}
    for i, (flags, line, truth) in enumerate(runs):
        groups.setdefault(flags, []).append(i)
    answers = [None] * len(runs)
    for flags, idx in groups.items():
        for i, r in zip(idx, run_lines(binary, [runs[i][1] for i in idx], list(flags))):
            answers[i] = r
    return answers


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--old')
    ap.add_argument('--vectors')
    ap.add_argument('--out', default='near_one_power_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = make_cases(rng, args.count)
    runs = []
    for line, truth in cases:
        for flags, wrapped in MODES:
            if wrapped and line.startswith('approx('):
                runs.append((flags, line, truth))
            else:
                runs.append((flags, 'approx(%s)' % line if wrapped else line, truth))
    new = answers_of(args.bin.rstrip('/') + '/casline', runs)
    old = answers_of(args.old.rstrip('/') + '/casline', runs) if args.old else None
    verdicts = [verdict_of(a, r[2]) for a, r in zip(new, runs)]
    fails = []
    for v, (flags, line, truth), ans in zip(verdicts, runs, new):
        if v != 'right':
            u = units(ans, truth) if not ans.startswith(('ERROR', '<<')) else None
            fails.append('%s\t%s\t%s\t%s\ttrue %s\tunits %s' % (v, ' '.join(flags) or '--standard', line, ans,
                                                                  mp.nstr(truth, 16), '%.4g' % u if u is not None else '-'))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    keys = ['%s\t%s\tnew %s' % (' '.join(r[0]) or '--standard', r[1], a) for r, a in zip(runs, new)]
    old_verdicts = None
    if old is not None:
        old_verdicts = [verdict_of(a, r[2]) for a, r in zip(old, runs)]
        keys = [k + '\told ' + a for k, a in zip(keys, old)]
    _two_builds.report(keys, old_verdicts, verdicts, args.out + '.regressions')
    if args.vectors:
        rows = [(' '.join(r[0]) or '--standard', r[1], _two_builds.accepted(r[2]), o, a)
                for r, a, o in zip(runs, new, old_verdicts or ['right'] * len(runs))]
        _two_builds.write_vectors(args.vectors, HEADER, rows)
    return 0


HEADER = ('# Generated by tools/oracles/engine/core/near_one_power_volume.py --vectors; do not edit.\n'
          '# values near 1 to large whole powers\n')


if __name__ == '__main__':
    sys.exit(main())
