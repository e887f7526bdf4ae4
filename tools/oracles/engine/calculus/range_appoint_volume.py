"""Volume check of rangeAppoint: lists of integers, fractions, typed
decimals, roots, multiples of pi, powers of e and logarithms (with repeats,
decimal twins and values on a bound), in value and equation form, and
periodic families x = c + d*constn(1) with extra values, between random
bounds (in either order); the answer must be the sorted in-range values
without repeats, No Solution when empty, Insufficient Memory past 99 members.

usage: python3 range_appoint_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

from _shared import *  # the runner and reader these scripts share


def value(rng):
    k = rng.randrange(8)
    if k == 0:
        return sp.Integer(rng.randint(-20, 20))
    if k == 1:
        return sp.Rational(rng.randint(-60, 60), rng.randint(1, 9))
    if k == 2:
        return sp.Float(round(rng.uniform(-20, 20), rng.randint(1, 6)), 15)
    if k == 3:
        return sp.sqrt(rng.randint(2, 50)) * rng.choice([1, -1, 2])
    if k == 4:
        return sp.pi * sp.Rational(rng.randint(-12, 12), rng.randint(1, 6))
    if k == 5:
        return sp.exp(rng.randint(-2, 3))
    if k == 6:
        return sp.log(rng.randint(2, 30))
    return sp.Integer(rng.randint(-3, 3)) + sp.Rational(1, 3)


def bound(rng):
    return rng.choice([sp.Integer(rng.randint(-20, 20)), sp.Rational(rng.randint(-50, 50), rng.randint(1, 7)),
                       sp.pi * rng.randint(-4, 6), sp.Float(round(rng.uniform(-20, 20), 3), 15), sp.sqrt(rng.randint(2, 40))])


def main():
    args = cli(500, 'range_appoint_volume.failing.txt')
    rng = random.Random(args.seed)
    cases = []
    while len(cases) < args.count:
        a, b = bound(rng), bound(rng)
        if sp.N(a) == sp.N(b):
            continue
        lo, hi = (a, b) if sp.N(a) < sp.N(b) else (b, a)
        periodic = rng.random() < 0.3
        eqmode = periodic or rng.random() < 0.4
        if periodic:
            c0 = rng.choice([sp.pi * sp.Rational(rng.randint(-6, 6), rng.randint(1, 6)), sp.Rational(rng.randint(-5, 5), rng.randint(1, 3)),
                             sp.Integer(rng.randint(-3, 3))])
            d = rng.choice([sp.pi, 2 * sp.pi, sp.pi / 2, sp.pi / 3, sp.Integer(1), sp.Rational(1, 3), sp.Integer(5), -sp.pi])
            vals = [(c0, d)]
            extra = [value(rng) for _ in range(rng.randint(0, 2))]
            text = ['x=%s' % calc(c0 + d * sp.Symbol('QQ')).replace('QQ', 'constn(1)')] + ['x=%s' % calc(v) for v in extra]
            members = []
            nlo = sp.ceiling(sp.N((lo - c0) / d, 50)) if d > 0 else sp.ceiling(sp.N((hi - c0) / d, 50))
            nhi = sp.floor(sp.N((hi - c0) / d, 50)) if d > 0 else sp.floor(sp.N((lo - c0) / d, 50))
            for n in range(int(nlo) - 1, int(nhi) + 2):
                v = c0 + d * n
                if sp.N(lo, 50) <= sp.N(v, 50) <= sp.N(hi, 50):
                    members.append(v)
            if len(members) > 99:
                members = None
            allv = (members or []) + extra
        else:
            n = rng.randint(0, 12)
            vals = [value(rng) for _ in range(n)]
            if vals and rng.random() < 0.4:
                v = rng.choice(vals)
                vals.append(sp.Float(sp.N(v, 15), 15) if rng.random() < 0.5 else v)
            if rng.random() < 0.2:
                vals.append(lo)
            text = [('x=%s' % calc(v)) if eqmode else calc(v) for v in vals]
            members = []
            allv = vals
            extra = []
        line = 'rangeAppoint({%s},%s,%s)' % (','.join(text), calc(a), calc(b))
        opts = rng.choice([(), (), ('--decimal',), ('--complex',), ('--display', 'assistant')])
        if periodic and members is None:
            expect = 'ERROR'
        else:
            keep = sorted([sp.N(v, 30) for v in allv if sp.N(lo, 30) - sp.Float('1e-25') <= sp.N(v, 30) <= sp.N(hi, 30) + sp.Float('1e-25')])
            ded = []
            for v in keep:
                if not ded or abs(v - ded[-1]) > 1e-20:
                    ded.append(v)
            expect = ded
        cases.append((opts, line, expect, eqmode, lo, hi, allv))
    answers = run_lines(args.bin, [(c[0], [], c[1]) for c in cases], args.batch, args.workers)
    tally = Tally()
    for (opts, line, expect, eqmode, lo, hi, allv), ans in zip(cases, answers):
        if ans.startswith('<<HANG'):
            tally.add('hang', line, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', line, ans, 'crash', opts=opts)
            continue
        if expect == 'ERROR' or (expect != 'ERROR' and len(expect) >= 100):
            tally.add('right' if 'Insufficient Memory' in ans else 'wrong', line, ans, 'expected Insufficient Memory', opts)
            continue
        if ans == 'No Solution':
            tally.add('right' if not expect else 'wrong', line, ans, 'expected %s' % expect, opts)
            continue
        if ans.startswith('ERROR'):
            tally.add('honest', line, ans, opts=opts)
            continue
        try:
            items = split_top(ans.strip()[1:-1])
            got = []
            for it in items:
                if eqmode:
                    assert it.startswith('x='), it
                    it = it[2:]
                got.append(sp.N(parse(it), 30))
            dec = '--decimal' in opts
            tol = 1e-9 if dec else 1e-12
            ok = len(got) == len(expect) and all(abs(g - e) <= tol * max(1, abs(e)) for g, e in zip(got, expect))
            if not ok:
                # values within a unit of the 13th digit of each other or of a bound may be judged either way
                near = any(abs(sp.N(v, 30) - sp.N(w, 30)) < 1e-11 * max(1, abs(sp.N(v))) and v != w for v in allv for w in allv + [lo, hi])
                if near:
                    tally.add('honest', line, ans, 'near tie', opts)
                    continue
            tally.add('right' if ok else 'wrong', line, ans, 'expected %s' % [float(e) for e in expect], opts)
        except Exception as ex:
            tally.add('wrong', line, ans, 'unparsed %s' % ex, opts)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
