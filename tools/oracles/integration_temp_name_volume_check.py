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


def _run_batch(binary, opts, lines):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(TIMEOUT), binary] + list(opts)
    t0 = time.time()
    p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True)
    out = p.stdout.split('\n')
    if out and out[-1] == '':
        out = out[:-1]
    return p.returncode, out, time.time() - t0


def run_lines(bindir, items, batch=25, workers=2, prog='casline'):
    """items: list of (opts tuple, setup lines list, line). Each item gets its
    own answer; items with the same opts are batched (setup lines run first,
    their answers dropped). A batch that does not answer every line in time is
    re-run line by line; a single line over TIMEOUT is a hang."""
    binary = os.path.join(bindir, prog)
    groups = {}
    for idx, (opts, setup, line) in enumerate(items):
        groups.setdefault(tuple(opts), []).append(idx)
    jobs = []
    for opts, idxs in groups.items():
        for i in range(0, len(idxs), batch):
            jobs.append((opts, idxs[i:i + batch]))
    answers = [None] * len(items)

    def single(opts, idx):
        _, setup, line = items[idx]
        rc, out, dt = _run_batch(binary, opts, list(setup) + [line])
        if rc == 124 or dt >= TIMEOUT - 0.5:
            return '<<HANG>>'
        if len(out) != len(setup) + 1:
            return '<<CRASH rc=%d out=%r>>' % (rc, out[-3:])
        return out[-1]

    def do(job):
        opts, idxs = job
        flat, where = [], []
        for idx in idxs:
            _, setup, line = items[idx]
            flat.extend(setup)
            flat.append(line)
            where.append(len(flat) - 1)
        rc, out, dt = _run_batch(binary, opts, flat)
        if rc in (0, 1) and len(out) == len(flat):
            return [(idx, out[w]) for idx, w in zip(idxs, where)]
        return [(idx, single(opts, idx)) for idx in idxs]

    with ThreadPoolExecutor(max_workers=min(2, workers)) as ex:
        for res in ex.map(do, jobs):
            for idx, ans in res:
                answers[idx] = ans
    return answers


X = sp.Symbol('x', real=True)
NAMES = {c: sp.Symbol(c) for c in 'abcdefghjklmnopqrstuvwyz'}
LOC = dict(NAMES)
LOC.update({'x': X, 'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo, 'ln': sp.log,
            'log': lambda u: sp.log(u, 10), 'sqrt': sp.sqrt, 'abs': sp.Abs,
            'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos,
            'atan': sp.atan, 'sinh': sp.sinh, 'cosh': sp.cosh, 'tanh': sp.tanh,
            'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh, 'signum': sp.sign,
            'constn': lambda k: sp.Symbol('cn%s' % k, integer=True),
            'const': lambda k: sp.Symbol('cr%s' % k),
            'factorial': sp.factorial, 'floor': sp.floor})


def to_py(s):
    s = s.strip()
    s = re.sub(r'([0-9\)])ⅈ', r'\1*ⅈ', s)
    s = s.replace('×', '*').replace('ⅈ', 'I').replace('ⅇ', 'E').replace('ℯ', 'E').replace('π', 'pi')
    s = s.replace('√', 'sqrt').replace('∞', 'oo').replace('−', '-')
    for f in ('sinh', 'cosh', 'tanh', 'sin', 'cos', 'tan'):
        s = s.replace(f + '⁻¹', 'a' + f)
    s = s.replace('^', '**')
    s = re.sub(r'ᴇ\+?(-?\d+)', r'*10**(\1)', s)
    s = re.sub(r'(\d)([a-zA-Z\(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    # n! -> factorial(n)
    for _ in range(3):
        s = re.sub(r'(\([^()]*\)|[A-Za-z0-9_.]+)!', r'factorial(\1)', s)
    return s


def is_fault(ans):
    return ans.startswith('<<') or 'Internal' in ans


def calc(e):
    """sympy expression -> calculator line text"""
    s = sp.sstr(e, order='none')
    s = s.replace('**', '^').replace(' ', '')
    s = re.sub(r'\bexp\(', '_e^(', s)
    s = re.sub(r'\blog\(', 'ln(', s)
    s = re.sub(r'\bAbs\(', 'abs(', s)
    s = re.sub(r'\basinh\(', 'sinh⁻¹(', s)
    s = re.sub(r'\bacosh\(', 'cosh⁻¹(', s)
    s = re.sub(r'\batanh\(', 'tanh⁻¹(', s)
    s = re.sub(r'\basin\(', 'sin⁻¹(', s)
    s = re.sub(r'\bacos\(', 'cos⁻¹(', s)
    s = re.sub(r'\batan\(', 'tan⁻¹(', s)
    s = re.sub(r'\bsign\(', 'signum(', s)
    while 'factorial(' in s:
        i = s.index('factorial(')
        j, depth = i + len('factorial('), 1
        while depth:
            depth += {'(': 1, ')': -1}.get(s[j], 0)
            j += 1
        s = s[:i] + '(' + s[i + len('factorial('):j - 1] + ')!' + s[j:]
    s = re.sub(r'\bE\b', '_e', s)
    s = re.sub(r'\bI\b', '_i', s)
    s = re.sub(r'\bpi\b', 'π', s)
    s = re.sub(r'\boo\b', '_inf', s)
    return s


def close(a, b, rel=1e-9, absol=1e-11):
    return abs(a - b) <= max(absol, rel * max(abs(a), abs(b)))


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
