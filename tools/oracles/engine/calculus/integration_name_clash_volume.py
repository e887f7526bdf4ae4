"""Integrals beside user names that look like engine temporaries: the names
INTEGRA and INTEGRA0 ... INTEGRA3 given a stored value before the line, or
used unassigned as a parameter multiplying the integrand.  Substitution,
half-angle, periodic definite and rational integrands; an indefinite answer
is differentiated (sympy) and compared with the integrand (times the
parameter), a definite one is compared with mpmath.  A stored name must not
change the answer; a parameter must come out as a plain factor.

usage: python3 integration_name_clash_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

from _shared import *  # the runner and reader these scripts share


NAMES_TRIED = ['INTEGRA', 'INTEGRA0', 'INTEGRA1', 'INTEGRA2', 'INTEGRA3']


def families(rng):
    a = rng.randint(2, 5)
    c = rng.choice([1, 2, 3])
    return rng.choice([
        (2 * X * sp.cos(X ** 2), None), (X * sp.exp(X ** 2), None), (sp.exp(3 * X) / (1 + sp.exp(X)), None),
        (1 / (X * sp.log(X)), None), (sp.cos(X) * sp.sin(X) ** c, None), (3 * X ** 2 * sp.sin(X ** 3 + 1), None),
        (1 / (a + sp.cos(X)), None), (sp.sin(X) / (a + sp.cos(X)), None), (1 / (a + sp.sin(X)), None),
        (sp.exp(X) / (sp.exp(2 * X) + 1), None), ((2 * X + 1) / (X ** 2 + X + a), None),
        (1 / (a + sp.cos(X)), (0, rng.choice([10, 20, 31, 40]))), (1 / (a + sp.sin(X)), (-rng.randint(1, 20), rng.randint(5, 30))),
        (1 / (1 + sp.sin(X) ** 2), (0, rng.randint(5, 25))), (X * sp.exp(X ** 2), (0, 1)), (sp.tan(X) ** 2 + 1, (0, 1)),
        (2 * X * sp.cos(X ** 2), (0, 2))])


def main():
    args = cli(200, 'integration_name_clash_volume.failing.txt')
    rng = random.Random(args.seed)
    P = sp.Symbol('PARAM')
    cases = []
    for i in range(args.count):
        f, rngab = families(rng)
        name = rng.choice(NAMES_TRIED)
        stored = rng.random() < 0.5
        if stored:
            val = rng.choice([5, 2, -3])
            setup = ['%d->%s' % (val, name)]
            integrand = f
            text = calc(f)
            opts = ('--standard',)          # a process of its own for stored names
        else:
            setup = ['DelVar %s' % name] if False else []
            integrand = f * P
            text = '(%s)*%s' % (calc(f), name)
            opts = ('--real',)              # and one for parameters (no name is ever stored there)
        if rngab:
            line = '_int(%s,x,%s,%s)' % (text, rngab[0], rngab[1])
        else:
            line = '_int(%s,x)' % text
        cases.append((opts, setup, line, integrand, rngab, name, stored))
    # a stored name runs in a fresh process of its own, parameters in batches
    st_idx = [i for i, c in enumerate(cases) if c[6]]
    pa_idx = [i for i, c in enumerate(cases) if not c[6]]
    answers = [None] * len(cases)
    for idxs, batch in ((st_idx, 1), (pa_idx, args.batch)):
        got = run_lines(args.bin, [(cases[i][0], cases[i][1], cases[i][2]) for i in idxs], batch, args.workers)
        for i, g in zip(idxs, got):
            answers[i] = g
    tally = Tally()
    for (opts, setup, line, integrand, rngab, name, stored), ans in zip(cases, answers):
        full = ' ; '.join(setup + [line])
        if ans.startswith('<<HANG'):
            tally.add('hang', full, ans, opts=opts)
            continue
        if is_fault(ans):
            tally.add('wrong', full, ans, 'crash', opts=opts)
            continue
        if '∫' in ans or ans.startswith('ERROR'):
            tally.add('honest', full, ans, opts=opts)
            continue
        try:
            loc = dict(LOC)
            loc[name] = P
            got = sp.sympify(to_py(ans), locals=loc)
            if rngab:
                pv = 1.7
                fn = sp.lambdify(X, integrand.subs(P, pv), 'mpmath')
                a, b = rngab
                tv = mp.quad(fn, mp.linspace(a, b, 8 * int(abs(b - a)) + 2))
                gv = complex(sp.N(got.subs(P, pv), 30)) if ans != 'Undefined' else float('nan')
                ok = close(gv, complex(tv), 1e-9, 1e-9)
                note = 'truth %s (parameter 1.7)' % tv
            else:
                dF = sp.diff(got, X)
                ok, note, used = True, '', 0
                for xv in (0.37, 0.81, 1.3, 2.2, 2.9, -0.6):
                    for pv in (1.7,):
                        try:
                            fv = complex(sp.N(integrand.subs({X: xv, P: pv}), 30))
                            dv = complex(sp.N(dF.subs({X: xv, P: pv}), 30))
                        except Exception:
                            continue
                        if fv != fv or dv != dv or abs(fv.imag) > 1e-12:
                            continue
                        used += 1
                        if not close(dv, fv, 1e-8, 1e-9):
                            ok, note = False, 'at x=%s: d/dx answer %s, integrand %s' % (xv, dv, fv)
                if used == 0:
                    tally.add('honest', full, ans, 'unverified', opts)
                    continue
            tally.add('right' if ok else 'wrong', full, ans, note, opts)
        except Exception as ex:
            tally.add('wrong', full, ans, 'unparsed %s' % ex, opts)
    tally.finish(args.out)


if __name__ == '__main__':
    main()
