"""Volume check (writes no vectors): integrals beside user names that look
like names an integrator might use for its own variables: INTEGRA,
INTEGRA0 ... INTEGRA8 and a few ordinary names, given a stored value before
the line, or used unassigned as a parameter multiplying the integrand.
Substitution, half-angle, periodic definite and rational integrands; an
indefinite answer is differentiated (sympy) and compared with the integrand
(times the parameter), a definite one is compared with mpmath's quad. A
stored name must not change the answer; a parameter must come out as a
plain factor.

usage: python3 integration_temp_name_volume_check.py --bin DIR [--old DIR]
       [--out FILE] [--seed N] [--count N]
With --old the same lines run on both builds: counts for each and the lines
right with the old build and not with the new one (regressions).
"""
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor
import sympy as sp
import mpmath as mp

TIMEOUT = 60


def cli(default_count, default_out):
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True, help='folder holding casline')
    ap.add_argument('--old', help='folder of the casline to compare with')
    ap.add_argument('--out', default=default_out, help='file for the failing lines')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    ap.add_argument('--batch', type=int, default=25)
    ap.add_argument('--workers', type=int, default=2)
    return ap.parse_args()


# The runner, the answer reader and the judge's helpers of the engine's calculus checks.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), 'engine', 'calculus'))
from _shared import LOC, NAMES, X, calc, close, is_fault, run_lines, to_py  # noqa: E402


class Tally:
    def __init__(self):
        self.c = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
        self.bad = []

    def add(self, kind, line, ans, note='', opts=()):
        self.c[kind] += 1
        self.last = kind
        if kind in ('wrong', 'hang'):
            self.bad.append('%s\t%s\t%s\t%s\t%s' % (kind, ' '.join(opts), line, ans, note))

    def finish(self, out):
        with open(out, 'w') as f:
            f.write('\n'.join(self.bad) + ('\n' if self.bad else ''))
        print('right %(right)d  wrong %(wrong)d  honest %(honest)d  hang %(hang)d' % self.c)
        print('failing lines written to', out)


NAMES_TRIED = ['INTEGRA'] + ['INTEGRA%d' % k for k in range(9)] + ['a', 'w', 'K']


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
        (2 * X * sp.cos(X ** 2), (0, 2)), ((3 * X ** 2 + 1) / (X ** 3 + X + c), None),
        (1 / (X ** 3 - c * X), None), (sp.cosh(X) / (a + sp.sinh(X)), None), (1 / (a + sp.cosh(X)), None),
        (sp.sin(X) ** 2 * sp.cos(X), (0, rng.randint(1, 9)))])


def make_cases(args):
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
            setup = []
            integrand = f * P
            text = '(%s)*%s' % (calc(f), name)
            opts = ('--real',)              # and one for parameters (no name is ever stored there)
        if rngab:
            line = '_int(%s,x,%s,%s)' % (text, rngab[0], rngab[1])
        else:
            line = '_int(%s,x)' % text
        cases.append((opts, setup, line, integrand, rngab, name, stored))
    return cases, P


def judge(args, bindir, cases, P, out):
    # a stored name runs in a fresh process of its own, parameters in batches
    st_idx = [i for i, c in enumerate(cases) if c[6]]
    pa_idx = [i for i, c in enumerate(cases) if not c[6]]
    answers = [None] * len(cases)
    for idxs, batch in ((st_idx, 1), (pa_idx, args.batch)):
        got = run_lines(bindir, [(cases[i][0], cases[i][1], cases[i][2]) for i in idxs], batch, args.workers)
        for i, g in zip(idxs, got):
            answers[i] = g
    tally = Tally()
    kinds = []
    for (opts, setup, line, integrand, rngab, name, stored), ans in zip(cases, answers):
        full = ' ; '.join(setup + [line])
        verdict(tally, opts, full, ans, integrand, rngab, name, P)
        kinds.append(tally.last)
    tally.finish(out)
    return kinds, answers


def verdict(tally, opts, full, ans, integrand, rngab, name, P):
    if ans.startswith('<<HANG'):
        tally.add('hang', full, ans, opts=opts)
        return
    if is_fault(ans):
        tally.add('wrong', full, ans, 'crash', opts=opts)
        return
    if '∫' in ans or ans.startswith('ERROR'):
        tally.add('honest', full, ans, opts=opts)
        return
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
                try:
                    fv = complex(sp.N(integrand.subs({X: xv, P: 1.7}), 30))
                    dv = complex(sp.N(dF.subs({X: xv, P: 1.7}), 30))
                except Exception:
                    continue
                if fv != fv or dv != dv or abs(fv.imag) > 1e-12:
                    continue
                used += 1
                if not close(dv, fv, 1e-8, 1e-9):
                    ok, note = False, 'at x=%s: d/dx answer %s, integrand %s' % (xv, dv, fv)
            if used == 0:
                tally.add('honest', full, ans, 'unverified', opts)
                return
        tally.add('right' if ok else 'wrong', full, ans, note, opts)
    except Exception as ex:
        tally.add('wrong', full, ans, 'unparsed %s' % ex, opts)


def main():
    args = cli(200, 'integration_temp_name_volume.failing.txt')
    cases, P = make_cases(args)
    print('new:', args.bin)
    new_kinds, new_answers = judge(args, args.bin, cases, P, args.out)
    if args.old:
        print('old:', args.old)
        old_kinds, old_answers = judge(args, args.old, cases, P, args.out + '.old')
        regressions = [(c, o, n) for c, ko, kn, o, n in zip(cases, old_kinds, new_kinds, old_answers, new_answers)
                       if ko == 'right' and kn != 'right']
        print('regressions (right with the old build, not now):', len(regressions))
        for c, o, n in regressions:
            print('  %s %s | old %s | new %s' % (' '.join(c[0]), ' ; '.join(c[1] + [c[2]]), o, n))


if __name__ == '__main__':
    main()
