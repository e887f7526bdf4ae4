#!/usr/bin/env python3
"""Degree-mode evaluation on casline: sin, cos and tan of angles in
degrees (integers over several turns, fractions of degrees, sums with a
name substituted by a with), their inverses of exact values, derivatives
and integrals of trigonometric expressions in degrees, in Standard and
Decimal, judged with mpmath.

Every printed sin, cos and tan is read with its argument in degrees and
every inverse as giving degrees, as the calculator shows them. Standard
answers must equal the true value at 25 digits (and be exact where the
line is exact); Decimal answers must agree within one unit of the 13th
significant digit, or within 1e-12 absolute where the true value is 0.

Each line is judged right / wrong / honest (a clear error message, or
Undefined at a pole of tan) / hang (no answer within 60 s); a crash or
Internal Error is wrong.

usage: python3 degree_mode_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import random
import re
import subprocess
import sys
from fractions import Fraction

import mpmath as mp
from _shared import run_lines  # the runner these scripts share

mp.mp.dps = 40
DEG = mp.pi / 180


def dsin(v): return mp.sin(v * DEG)
def dcos(v): return mp.cos(v * DEG)
def dtan(v): return mp.tan(v * DEG)
def dasin(v): return mp.asin(v) / DEG
def dacos(v): return mp.acos(v) / DEG
def datan(v): return mp.atan(v) / DEG


def to_py(text):
    s = text.strip().replace('×', '*').replace('−', '-').replace('π', '(pi)').replace('ⅇ', '(E)')
    s = re.sub(r'ᴇ\+?', 'e', s)
    s = s.replace('sin⁻¹', 'dasin').replace('cos⁻¹', 'dacos').replace('tan⁻¹', 'datan')
    s = re.sub(r'\bsin\(', 'dsin(', s)
    s = re.sub(r'\bcos\(', 'dcos(', s)
    s = re.sub(r'\btan\(', 'dtan(', s)
    s = re.sub(r'\bln\(', 'log(', s)
    s = s.replace('√', 'sqrt').replace('^', '**')
    s = re.sub(r'(?<![\w.])(\d+(?:\.\d*)?(?:e[+-]?\d+)?)', r'mpf("\1")', s)
    return s


ENV = {'dsin': dsin, 'dcos': dcos, 'dtan': dtan, 'dasin': dasin, 'dacos': dacos, 'datan': datan,
       'pi': mp.pi, 'E': mp.e, 'mpf': mp.mpf, 'sqrt': mp.sqrt, 'log': mp.log, 'abs': abs}


def value(text, x=None):
    env = dict(ENV)
    if x is not None:
        env['x'] = x
    return eval(to_py(text), {'__builtins__': {}}, env)


def angle(rng):
    k = rng.random()
    if k < 0.5:
        return Fraction(rng.randint(-1080, 1080))
    if k < 0.8:
        return Fraction(rng.randint(-720, 720), rng.choice([2, 3, 4, 5, 6, 8, 12]))
    return Fraction(rng.choice([0, 15, 18, 30, 36, 45, 54, 60, 72, 75, 90, 120, 135, 150, 180, 270, 360])
                    * rng.choice([1, -1, 3, 5, 7]))


def atext(a):
    return str(a.numerator) if a.denominator == 1 else '(%d/%d)' % (a.numerator, a.denominator)


EXACT_VALUES = ['0', '1/2', '-1/2', '1', '-1', '√(2)/2', '-√(2)/2', '√(3)/2', '-√(3)/2', '√(3)', '-√(3)', '√(3)/3',
                '(√(5)-1)/4', '(√(6)-√(2))/4', '2-√(3)', '1/3', '-2/7', '3/5']


def make_cases(rng, count):
    cases = []
    for _ in range(count):
        disp = rng.choice(['--standard', '--decimal'])
        k = rng.random()
        if k < 0.45:
            f = rng.choice(['sin', 'cos', 'tan'])
            a = angle(rng)
            line = '%s(%s)' % (f, atext(a))
            truth = {'sin': dsin, 'cos': dcos, 'tan': dtan}[f](mp.mpf(a.numerator) / a.denominator)
            pole = f == 'tan' and (a - 90) % 180 == 0
            cases.append((disp, line, truth, pole, None))
        elif k < 0.65:
            f = rng.choice(['sin', 'cos', 'tan'])
            v = rng.choice(EXACT_VALUES)
            if f != 'tan':
                vv = value(v)
                if abs(vv) > 1:
                    v = '1/2'
            line = '%s⁻¹(%s)' % (f, v)
            truth = {'sin': dasin, 'cos': dacos, 'tan': datan}[f](value(v))
            cases.append((disp, line, truth, False, None))
        elif k < 0.8:
            a, b = angle(rng), angle(rng)
            f, g = rng.choice(['sin', 'cos', 'tan']), rng.choice(['sin', 'cos'])
            line = '%s(x+%s)*%s(x)|x=%s' % (f, atext(b), g, atext(a))
            av, bv = mp.mpf(a.numerator) / a.denominator, mp.mpf(b.numerator) / b.denominator
            ff = {'sin': dsin, 'cos': dcos, 'tan': dtan}
            truth = ff[f](av + bv) * ff[g](av)
            pole = f == 'tan' and (a + b - 90) % 180 == 0
            cases.append((disp, line, truth, pole, None))
        elif k < 0.9:
            f = rng.choice(['sin', 'cos', 'tan', 'sin⁻¹', 'tan⁻¹'])
            c = rng.randint(1, 5)
            line = 'diff(%s(%d*x),x)' % (f, c)
            ff = {'sin': dsin, 'cos': dcos, 'tan': dtan, 'sin⁻¹': dasin, 'tan⁻¹': datan}[f]
            cases.append((disp, line, None, False, (lambda x, ff=ff, c=c: mp.diff(lambda t: ff(c * t), x))))
        else:
            f = rng.choice(['sin', 'cos'])
            lo, hi = rng.randint(-360, 360), rng.randint(-360, 360)
            line = '∫(%s(x),x,%d,%d)' % (f, lo, hi)
            ff = {'sin': dsin, 'cos': dcos}[f]
            truth = mp.quad(ff, [lo, hi])
            cases.append((disp, line, truth, False, None))
    return cases


def judge(ans, disp, truth, pole, fn):
    if ans == '<<HANG>>':
        return 'hang'
    if ans.startswith('<<CRASH') or 'Internal Error' in ans:
        return 'wrong'
    if pole:
        return 'right' if ('Undefined' in ans or ans.startswith('ERROR') or '∞' in ans) else 'wrong'
    if ans.startswith('ERROR') or ans == 'Undefined':
        return 'honest'
    try:
        if fn is not None:
            for x in (mp.mpf('17.3'), mp.mpf('-41.9'), mp.mpf('0.77')):
                if disp == '--standard' and re.search(r'\d\.\d', ans):
                    return 'wrong'
                got, want = value(ans, x), fn(x)
                tol = mp.mpf(10) ** -9 if re.search(r"\d\.\d", ans) else mp.mpf(10) ** -25
                if abs(got - want) > tol * max(1, abs(want)):
                    return 'wrong'
            return 'right'
        got = value(ans)
    except Exception:
        return 'unparsed'
    got = mp.mpf(got) if not isinstance(got, mp.mpc) else got
    if disp == '--standard':
        if re.search(r'\d\.\d', ans) and 'x' not in ans:
            return 'wrong'
        return 'right' if abs(got - truth) <= mp.mpf(10) ** -25 * max(1, abs(truth)) else 'wrong'
    if abs(truth) < mp.mpf(10) ** -20:
        return 'right' if abs(got) <= mp.mpf(10) ** -12 else 'wrong'
    unit = mp.mpf(10) ** (mp.floor(mp.log10(abs(truth))) - 12)
    return 'right' if abs(got - truth) <= 1.01 * unit else 'wrong'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='degree_mode_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1200)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    cases = make_cases(rng, args.count)
    binary = args.bin.rstrip('/') + '/casline'
    answers = {}
    for disp in ('--standard', '--decimal'):
        idx = [i for i, c in enumerate(cases) if c[0] == disp]
        res = run_lines(binary, [cases[i][1] for i in idx], ['--angle', 'deg', disp])
        answers.update(zip(idx, res))
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'unparsed': 0}
    fails = []
    for i, (disp, line, truth, pole, fn) in enumerate(cases):
        v = judge(answers[i], disp, truth, pole, fn)
        counts[v] += 1
        if v != 'right':
            fails.append('%s\t--angle deg %s\t%s\t%s\ttrue %s' % (
                v, disp, line, answers[i][:200], mp.nstr(truth, 17) if truth is not None else 'derivative'))
    print('right %d wrong %d honest %d hang %d (unparsed %d)' % (
        counts['right'], counts['wrong'], counts['honest'], counts['hang'], counts['unparsed']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
