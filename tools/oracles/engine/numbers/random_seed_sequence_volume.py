#!/usr/bin/env python3
"""Seeded random draws checked against an independent model of the
generator: multiplicative congruential generator (16807, 2^31-1) stepped by
Schrage's method in 13-digit decimal arithmetic, started from seed XOR
123459876, values cut to 10 significant digits.  Also the integer form
rand(a,b) = floor(v*(b-a+1)+a), argument refusals, and the same seed twice.

python3 random_seed_sequence_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
runs DIR/prgline.
"""
# ---- runner: batches of lines through one calculator process ----
import subprocess, sys, os, argparse, random, time

from _shared import run_lines  # the runner these scripts share

def is_error(ans):
    return ans.startswith('ERROR') or ans.startswith('<<')

def honest_error(ans):
    if ans.startswith('<<'):
        return False
    low = ans.lower()
    bad = ('internal', 'stopped')
    return ans.startswith('ERROR') and not any(b in low for b in bad)

from fractions import Fraction
import math

def r13(x):
    if x == 0:
        return 0.0
    return float('%.12e' % x)

M = 2147483647.0; A = 16807.0; Q = 127773.0; R = 2836.0; MASK = 123459876

def step(s, t):
    if t == -1:
        w = float(int(s) ^ MASK)
    elif t == int(t):
        w = float(int(t) ^ MASK)
    else:
        w = r13(t * M)
    k = float(int(r13(w / Q)))
    w = r13(A * r13(w - r13(k * Q)))
    w = r13(w - r13(R * k))
    if w < 0:
        w = r13(w + M)
    return r13(w / M)

def cut10(v):
    if v == 0:
        return Fraction(0)
    m, e = ('%.12e' % v).split('e')
    d = m.replace('.', '').replace('-', '')[:10]
    return Fraction(int(d)) * Fraction(10) ** (int(e) - 9)

class Model:
    def __init__(self, s):
        self.s, self.t = s, -1
    def draw(self):
        if self.t == -1:
            self.t = step(self.s, self.t)
        self.t = step(self.s, self.t)
        return cut10(self.t)

def parse_num(a):
    a = a.strip()
    try:
        if '/' in a:
            n, d = a.split('/')
            return Fraction(int(n), int(d))
        return Fraction(a.replace('ᴇ', 'e'))
    except Exception:
        return None

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='random_seed_sequence_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=60)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    prg = os.path.join(a.bin, 'prgline')
    cases = []   # (lines, checker)
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    fails = []
    for mode in ('--standard', '--decimal'):
        for s in range(1, 10):
            lines = ['RandSeed %d' % s]
            m = Model(s)
            exp = []
            for i in range(a.count):
                if rnd.random() < 0.7:
                    lines.append('rand()')
                    exp.append(('v', m.draw()))
                else:
                    lo = rnd.choice([rnd.randint(-50, 50), rnd.randint(-10**9, 10**9), -9999999999, 0])
                    hi = lo + rnd.choice([1, 2, 5, 99, rnd.randint(1, 10**6), 10**9])
                    if abs(hi) >= 10**10:
                        hi = lo + 1
                    lines.append('rand(%d,%d)' % (lo, hi))
                    v = m.draw()
                    exp.append(('i', math.floor(v * (hi - lo + 1) + lo)))
            # the same seed again must restart the sequence
            lines.append('RandSeed %d' % s)
            m2 = Model(s)
            lines.append('rand()')
            exp_again = m2.draw()
            out = run_lines(prg, lines, (mode,), batch=len(lines))
            if out[0] != 'done':
                fails.append((mode, lines[0], out[0], 'done')); counts['wrong'] += 1
            for (line, ans, (kind, want)) in zip(lines[1:-2], out[1:-2], exp):
                if ans == '<<HANG>>':
                    counts['hang'] += 1; fails.append((mode, line, ans, str(want))); continue
                got = parse_num(ans)
                if got is None:
                    counts['wrong' if not honest_error(ans) else 'honest'] += 1
                    fails.append((mode, line, ans, str(want))); continue
                if kind == 'i' or mode == '--standard':
                    ok = got == want
                else:
                    ok = abs(got - want) <= Fraction(1, 10**13)
                if ok:
                    counts['right'] += 1
                else:
                    counts['wrong'] += 1; fails.append((mode, 'seed %d: %s' % (s, line), ans, str(float(want))))
            got = parse_num(out[-1])
            if got is not None and abs(got - exp_again) <= Fraction(1, 10**13):
                counts['right'] += 1
            else:
                counts['wrong'] += 1; fails.append((mode, 'RandSeed %d again, rand()' % s, out[-1], str(float(exp_again))))
    # refusals and edges
    edges = [('RandSeed 10', 'err'), ('RandSeed -1', 'err'), ('RandSeed 2.5', 'err'), ('RandSeed _inf', 'err'),
             ('rand(6,1)', 'err'), ('rand(1,1)', 'err'), ('rand(1.5,3)', 'err'), ('rand(1,10^10)', 'err'),
             ('rand(-10^10,1)', 'err'), ('RandSeed 0', 'done'), ('RandSeed 9', 'done')]
    out = run_lines(prg, [e for e, _ in edges], (), batch=len(edges))
    for (line, want), ans in zip(edges, out):
        good = ans.startswith('ERROR') if want == 'err' else ans == want
        counts['right' if good else 'wrong'] += 1
        if not good:
            fails.append(('--standard', line, ans, want))
    # seed 0 (the clock): values must lie in [0,1) and rand(-5,-1) in -5..-1
    lines = ['RandSeed 0'] + ['rand()'] * 40 + ['rand(-5,-1)'] * 40
    out = run_lines(prg, lines, (), batch=len(lines))
    for line, ans in zip(lines[1:], out[1:]):
        g = parse_num(ans)
        good = g is not None and ((0 <= g < 1) if line == 'rand()' else (g.denominator == 1 and -5 <= g <= -1))
        counts['right' if good else 'wrong'] += 1
        if not good:
            fails.append(('--standard', 'RandSeed 0; ' + line, ans, 'in range'))
    with open(a.out, 'w') as f:
        for m_, line, ans, want in fails:
            f.write('%s\t%s\t%s\twant %s\n' % (m_, line, ans, want))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))

if __name__ == '__main__':
    main()
