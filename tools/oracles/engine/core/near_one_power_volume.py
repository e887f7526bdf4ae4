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

usage: python3 near_one_power_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import random
import re
import subprocess
import sys

from _shared import *  # the runner and reader these scripts share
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='near_one_power_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = make_cases(rng, args.count)
    answers = run_lines(args.bin.rstrip('/') + '/casline', [c[0] for c in cases], ['--decimal'])
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    fails = []
    for (line, truth), ans in zip(cases, answers):
        if ans == '<<HANG>>':
            v = 'hang'
        elif ans.startswith('<<CRASH') or 'Internal Error' in ans:
            v = 'wrong'
        elif ans.startswith('ERROR'):
            v = 'honest'
        else:
            u = units(ans, truth)
            v = 'right' if (u is not None and u <= 1.01) else 'wrong'
        counts[v] += 1
        if v != 'right':
            u = units(ans, truth) if not ans.startswith(('ERROR', '<<')) else None
            fails.append('%s\t--decimal\t%s\t%s\ttrue %s\tunits %s' % (v, line, ans, mp.nstr(truth, 16),
                                                                    '%.4g' % u if u is not None else '-'))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'],
                                                    counts['hang']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
