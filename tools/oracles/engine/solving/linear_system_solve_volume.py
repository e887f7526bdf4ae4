#!/usr/bin/env python3
"""solve({equations},{variables}) on random square linear systems of 2 to 4 unknowns
(unique, dependent and inconsistent ones, variables asked in shuffled order) in Real/Complex and Standard/Decimal:
every answer is substituted back, checked against sympy's linsolve and for the order of the variables."""
from _shared import *  # the runner and reader these scripts share


# ---- solve on systems of linear equations: answers substituted back, compared with sympy ----
NAMES = [sp.Symbol(c) for c in 'xyzw']


def build(rng, count):
    cases = []
    while len(cases) < count:
        k = rng.choice([2, 2, 3, 3, 4])
        vs = NAMES[:k]
        M = sp.Matrix(k, k, lambda i, j: rng.randint(-5, 5))
        kind = rng.random()
        if kind < 0.2:
            # dependent rows
            M[k - 1, :] = M[0, :] * rng.choice([1, 2, -1]) + (M[1, :] if rng.random() < 0.5 else sp.zeros(1, k))
        sol = sp.Matrix([sp.Rational(rng.randint(-9, 9), rng.choice([1, 1, 2, 3])) for _ in range(k)])
        rhs = M * sol
        if kind < 0.1:
            rhs[k - 1] += rng.choice([1, -2])
        eqs = []
        for i in range(k):
            lhs = sum(M[i, j] * vs[j] for j in range(k))
            eqs.append((lhs, rhs[i]))
        order = list(range(k))
        if rng.random() < 0.4:
            rng.shuffle(order)
        line = 'solve({%s},{%s})' % (','.join('%s=%s' % (sp.sstr(l), sp.sstr(r)) for l, r in eqs),
                                     ','.join(str(vs[i]) for i in order))
        mode = rng.choice([(), (), ('--decimal',), ('--complex',)])
        cases.append((mode, line.replace('**', '^'), eqs, [vs[i] for i in order]))
    return cases


def judge(out, eqs, order):
    if out.startswith('<<HANG'):
        return 'hang', ''
    if out.startswith('<<CRASH'):
        return 'crash', ''
    vs = list(order)
    truth = sp.linsolve([l - r for l, r in eqs], vs)
    o = out.strip()
    if o == 'No Solution' or o == '{}':
        return ('right', '') if truth == sp.EmptySet else ('wrong', 'No Solution but %s' % truth)
    if is_honest(o):
        return 'honest', o
    items = list_items(o)
    if items is None:
        return 'honest', 'not a list'
    sub = {}
    names = []
    for it in items:
        op, L, R = parse_relation(it)
        if op != '=' or not isinstance(L, sp.Symbol):
            return 'honest', 'unsolved entry %s' % it
        sub[L] = R
        names.append(L)
    if truth == sp.EmptySet:
        return 'wrong', 'answer %s for a system without solution' % o
    # every equation must hold with the answer, whatever the free names
    free = set()
    for v in sub.values():
        free |= v.free_symbols
    for l, r in eqs:
        res = (l - r).subs(sub)
        res = res.subs({f: sp.Rational(3, 7) + i for i, f in enumerate(sorted(free, key=str))})
        if abs(complex(sp.N(res, 30))) > 1e-8:
            return 'wrong', 'residual %s' % sp.N(res, 10)
    # a unique solution must be given in full, in the order of the variables asked
    (tsol,) = list(truth)
    if not any(t.free_symbols for t in tsol):
        if len(names) != len(vs):
            return 'wrong', 'answer misses variables'
        if names != vs:
            return 'wrong', 'order %s for %s' % (names, vs)
    return 'right', ''


def main():
    args = common_args('solve on random square systems of linear equations (unique, dependent, inconsistent; '
                       'variables asked in shuffled order): answers substituted back and compared with sympy', 300)
    rng = random.Random(args.seed)
    cases = build(rng, args.count)
    binary = os.path.join(args.bin, 'casline')
    groups = {}
    for idx, c in enumerate(cases):
        groups.setdefault(c[0], []).append(idx)
    jobs = [(o, [cases[i][1] for i in ids]) for o, ids in groups.items()]
    outs = run_jobs(binary, jobs)
    rows = []
    for (o, ids), res in zip(groups.items(), outs):
        for i, out in zip(ids, res):
            mode, line, eqs, order = cases[i]
            try:
                v, note = timed_judge(lambda: judge(out, eqs, order), 20)
            except Exception as exc:
                v, note = 'honest', 'judge failed %s' % str(exc)[:100]
            rows.append((v, ' '.join(mode) or 'real', line, out, note))
    report('linear systems', rows, args.out)


if __name__ == '__main__':
    main()
