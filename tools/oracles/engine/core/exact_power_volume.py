#!/usr/bin/env python3
"""Powers of numbers typed on casline (integers, fractions, negative bases,
complex bases, reals), in Real and Complex mode, Standard and Decimal,
judged with mpmath.

Standard lines must come back exact (no decimal point) and equal to the
true value at 30 digits: the principal value in Complex mode, the real root
for a negative base and an odd root in Real mode, "Non-Real Result" for a
negative base and an even root in Real mode. Decimal lines must agree with
the true value within one unit of the 13th significant digit.

Each line is judged right / wrong / honest (a clear error message where a
value exists) / hang (no answer within 60 s); a crash or Internal Error is
wrong.

Each typed-decimal line runs in every mode that applies: Decimal Real and
Complex, approx( in Standard Real and Complex, and Decimal in Degree. With
--old DIR the same lines run on a second build: both counts, and the lines
right there and not now (regressions) in FILE.regressions. With --vectors
FILE the real-valued decimal lines the new build prints rounded once (13
digits, half up) go to FILE as vector rows (those the old build had wrong,
and a sample of the rest) for tools/casline/tests/thirteen_digit_vectors.cpp.

usage: python3 exact_power_volume.py --bin DIR [--old DIR] [--vectors FILE] [--out FILE] [--seed N] [--count N]
"""
import argparse
import os
import random
import re
import subprocess
import sys
from fractions import Fraction

from _shared import *  # the runner and reader these scripts share
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import _two_builds  # noqa: E402  (two builds compared, vector rows)

# The modes each typed-decimal line runs in: casline's flags, and whether
# the line is wrapped in approx( (Standard mode).
DECIMAL_MODES = [(('--decimal',), False), (('--decimal', '--complex'), False), ((), True),
                 (('--complex',), True), (('--decimal', '--angle', 'deg'), False)]
def to_mp(text):
    """casline answer text -> mpmath value (complex allowed)."""
    s = text.strip()
    s = s.replace('×', '*').replace('−', '-').replace('π', '(pi)').replace('ⅇ', '(e)').replace('ℯ', '(e)')
    s = re.sub(r'ᴇ\+?', 'e', s)
    s = s.replace('√', 'sqrt')
    s = re.sub(r'(^|[\(\+\-\*/,^])ⅈ', r'\1(II)', s)
    s = s.replace('ⅈ', '*(II)')
    s = s.replace('^', '**')
    s = re.sub(r'(\d)\(', r'\1*(', s)
    s = re.sub(r'\)\(', ')*(', s)
    env = {'II': mp.mpc(0, 1), 'pi': mp.pi, 'e': mp.e, 'sqrt': mp.sqrt, 'mpf': mp.mpf}
    # every number literal becomes an mpf, so powers keep full precision
    s = re.sub(r'(?<![\w.])(\d+(?:\.\d*)?(?:e[+-]?\d+)?)', r'mpf("\1")', s)
    return eval(s, {'__builtins__': {}}, env)


def fmt_frac(f):
    return '(%d/%d)' % (f.numerator, f.denominator) if f.denominator != 1 else ('(%d)' % f.numerator)


def true_power(base, expo, complex_mode):
    """True value of base^expo; base and expo are Fractions or complex pairs."""
    if isinstance(base, tuple):
        b = mp.mpc(mp.mpf(base[0].numerator) / base[0].denominator, mp.mpf(base[1].numerator) / base[1].denominator)
    else:
        b = mp.mpf(base.numerator) / base.denominator
    e = mp.mpf(expo.numerator) / expo.denominator
    if not isinstance(base, tuple) and base < 0 and expo.denominator != 1:
        if not complex_mode:
            if expo.denominator % 2 == 1:
                v = mp.power(-b, e)
                return -v if expo.numerator % 2 else v
            return 'nonreal'
        return mp.power(mp.mpc(b), e)
    if isinstance(base, tuple):
        return mp.power(b, e)
    if base == 0 and expo < 0:
        return 'inf'
    return mp.power(b, e)


def make_cases(rng, count):
    cases = []
    for _ in range(count):
        mode = rng.choice(['real', 'complex'])
        kind = rng.random()
        if kind < 0.35:
            n = rng.choice([rng.randint(2, 100), rng.randint(2, 10 ** 6), 2 ** rng.randint(1, 60),
                            rng.choice([4, 8, 9, 16, 27, 32, 64, 81, 125, 243, 256, 1024, 3125, 46656, 279936]),
                            rng.randint(2, 50) ** rng.randint(2, 12)])
            if rng.random() < 0.4:
                n = -n
            base = Fraction(n)
        elif kind < 0.6:
            a = rng.randint(1, 10 ** 4) * rng.choice([1, 1, 4, 8, 27])
            b = rng.randint(2, 10 ** 4) * rng.choice([1, 1, 9, 16, 8])
            base = Fraction(a, b) * (-1 if rng.random() < 0.4 else 1)
            if base.denominator == 1:
                base = Fraction(base.numerator, base.numerator + 1)
        elif kind < 0.75:
            base = Fraction(-1)
        else:
            mode = 'complex'
            if rng.random() < 0.5:
                p, q = rng.randint(-12, 12), rng.randint(-12, 12)
                re_, im_ = p * p - q * q, 2 * p * q  # perfect squares of Gaussian integers
                if rng.random() < 0.3:
                    re_, im_ = 0, rng.choice([-1, 1]) * rng.randint(1, 50)
            else:
                re_, im_ = rng.randint(-30, 30), rng.randint(-30, 30)
            if im_ == 0:
                im_ = rng.choice([-2, 3])
            base = (Fraction(re_), Fraction(im_))
        q = rng.choice([2, 2, 3, 3, 4, 5, 6, 7, 12, rng.randint(2, 30), rng.randint(200, 300)])
        p = rng.randint(-3 * q, 3 * q) or 1
        if isinstance(base, tuple) and rng.random() < 0.5:
            p, q = 1, 2
        expo = Fraction(p, q)
        if expo.denominator == 1 and not isinstance(base, tuple):
            expo = Fraction(p, q + 1)
        if isinstance(base, tuple):
            btxt = '(%d%+d*_i)' % (base[0], base[1])
        else:
            btxt = fmt_frac(base)
        line = '%s^%s' % (btxt, fmt_frac(expo))
        cases.append((mode, 'standard', line, base, expo, ('--' + mode, '--standard')))
    # decimal lines: typed reals to fractional and integer powers
    for _ in range(count // 3):
        mode = rng.choice(['real', 'complex'])
        m = rng.uniform(0.01, 1000)
        if rng.random() < 0.3:
            m = -m
        mt = '%.6g' % m
        base = Fraction(mt)
        q = rng.choice([1, 2, 3, 4, 5, 7])
        p = rng.randint(-9, 9) or 1
        expo = Fraction(p, q)
        line = '(%s)^(%s)' % (mt, '%d' % p if q == 1 else '%d/%d' % (p, q))
        for flags, wrapped in DECIMAL_MODES:
            cases.append(('complex' if '--complex' in flags else 'real', 'decimal',
                          'approx(%s)' % line if wrapped else line, base, expo, flags))
    return cases


def judge(ans, mode, disp, base, expo):
    if ans == '<<HANG>>':
        return 'hang'
    if ans.startswith('<<CRASH') or 'Internal Error' in ans:
        return 'wrong'
    truth = true_power(base, expo, mode == 'complex')
    if truth == 'nonreal':
        return 'right' if 'Non-Real' in ans else ('honest' if ans.startswith('ERROR') else 'wrong')
    if truth == 'inf':
        return 'right' if ('∞' in ans or 'Undefined' in ans or ans.startswith('ERROR')) else 'wrong'
    if ans.startswith('ERROR'):
        return 'honest'
    if disp == 'standard' and re.search(r'\d\.', ans):
        return 'wrong'  # an exact command answered with decimals
    try:
        got = mp.mpmathify(to_mp(ans))
    except Exception:
        return 'unparsed'
    if mode == 'real' and isinstance(got, mp.mpc) and abs(got.imag) > 0:
        return 'wrong'
    if disp == 'standard':
        err = abs(got - truth)
        return 'right' if err <= mp.mpf(10) ** -25 * max(1, abs(truth)) else 'wrong'
    # 13 significant digits, one unit of the last, part by part (a part far
    # below the other is held to the unit of the larger)
    t = mp.mpc(truth)
    g = mp.mpc(got)
    big = max(abs(t.real), abs(t.imag))
    for tp, gp in ((t.real, g.real), (t.imag, g.imag)):
        mag = max(abs(tp), big * mp.mpf(10) ** -10)
        if mag == 0:
            if abs(gp) > 0:
                return 'wrong'
            continue
        unit = mp.mpf(10) ** (mp.floor(mp.log10(mag)) - 12)
        if abs(gp - tp) > 1.01 * unit:
            return 'wrong'
    return 'right'


def answers_of(binary, cases):
    groups = {}
    for i, c in enumerate(cases):
        groups.setdefault(c[5], []).append(i)
    answers = {}
    for flags, idx in groups.items():
        res = run_lines(binary, [cases[i][2] for i in idx], list(flags))
        for i, r in zip(idx, res):
            answers[i] = r
    return [answers[i] for i in range(len(cases))]


def vector_want(case):
    """The 13-digit answers of a decimal line with a real value, else None."""
    mode, disp, line, base, expo, flags = case
    if disp != 'decimal':
        return None
    truth = true_power(base, expo, mode == 'complex')
    if isinstance(truth, str) or isinstance(truth, mp.mpc):
        return None
    return _two_builds.accepted(truth)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--old')
    ap.add_argument('--vectors')
    ap.add_argument('--out', default='exact_power_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=900)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = make_cases(rng, args.count)
    new = answers_of(args.bin.rstrip('/') + '/casline', cases)
    old = answers_of(args.old.rstrip('/') + '/casline', cases) if args.old else None
    verdicts = [judge(a, c[0], c[1], c[3], c[4]) for a, c in zip(new, cases)]
    verdicts = ['wrong' if v == 'unparsed' else v for v in verdicts]
    fails = ['%s\t%s\t%s\t%s' % (v, ' '.join(c[5]) or '--standard', c[2], a)
             for v, c, a in zip(verdicts, cases, new) if v != 'right']
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    keys = ['%s\t%s\tnew %s' % (' '.join(c[5]) or '--standard', c[2], a) for c, a in zip(cases, new)]
    old_verdicts = None
    if old is not None:
        old_verdicts = [judge(a, c[0], c[1], c[3], c[4]) for a, c in zip(old, cases)]
        old_verdicts = ['wrong' if v == 'unparsed' else v for v in old_verdicts]
        keys = [k + '\told ' + a for k, a in zip(keys, old)]
    _two_builds.report(keys, old_verdicts, verdicts, args.out + '.regressions')
    if args.vectors:
        rows = [(' '.join(c[5]) or '--standard', c[2], vector_want(c), o, a)
                for c, a, o in zip(cases, new, old_verdicts or ['right'] * len(cases))]
        _two_builds.write_vectors(args.vectors, HEADER, rows)
    return 0


HEADER = ('# Generated by tools/oracles/engine/core/exact_power_volume.py --vectors; do not edit.\n'
          '# typed decimals to whole and fraction powers\n')


if __name__ == '__main__':
    sys.exit(main())
