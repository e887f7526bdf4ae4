#!/usr/bin/env python3
"""Linear systems in volume through solve: random square systems of 2 to 5
linear equations (integer and fraction coefficients, zero columns, rows that
depend on others consistently or not, a name among the coefficients,
unknowns listed in a shuffled order, equations with terms on both sides).
Each answer is substituted back: a unique solution must match sympy's
linsolve, a family must satisfy every equation identically with as many
free unknowns as the nullity, and an inconsistent system must give No
Solution."""
from _shared import *  # the runner and reader these scripts share
NAMES = ['x', 'y', 'z', 'w', 'v']

def build(r):
    n = r.randint(2, 5)
    unk = [sp.Symbol(s) for s in NAMES[:n]]
    rows = []
    for i in range(n):
        row = [sp.Rational(r.randint(-6, 6), r.choice([1, 1, 1, 2, 3])) for _ in range(n)]
        rows.append(row + [sp.Integer(r.randint(-9, 9))])
    k = r.random()
    if k < 0.25 and n >= 3:
        i, j, t = r.sample(range(n), 3)
        c1, c2 = r.randint(-2, 2), r.randint(-2, 2)
        rows[t] = [c1 * a + c2 * b for a, b in zip(rows[i], rows[j])]
        if r.random() < 0.5:
            rows[t][-1] += r.randint(1, 3)
    elif k < 0.35:
        col = r.randrange(n)
        for row in rows:
            row[col] = 0
    sym_coef = r.random() < 0.15
    if sym_coef:
        i, j = r.randrange(n), r.randrange(n)
        rows[i][j] = rows[i][j] + A
    eqs = []
    for row in rows:
        lhs = sum(c * u for c, u in zip(row[:n], unk))
        rhs = row[n]
        if r.random() < 0.3:
            moved = r.randrange(n)
            lhs2 = lhs - row[moved] * unk[moved]
            eqs.append((lhs2, rhs - row[moved] * unk[moved]))
        else:
            eqs.append((lhs, rhs))
    order = unk[:]
    r.shuffle(order)
    text = 'solve({%s},{%s})' % (','.join('%s=%s' % (tx(a), tx(b)) for a, b in eqs), ','.join(str(u) for u in order))
    return text, eqs, unk

def tx(e):
    s = str(e).replace('**', '^')
    return s

def main():
    args = parse_args(1500, 'linear_system_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal'])):
        cases = [build(r) for _ in range(args.count // 2)]
        for (line, eqs, unk), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            judge_sys(tally, mname, line, eqs, unk, ans)
    tally.report(args.out)

def judge_sys(tally, mname, line, eqs, unk, ans):
    exprs = [sp.expand(a - b) for a, b in eqs]
    sol = sp.linsolve(exprs, unk)
    if is_fault_marker(ans):
        tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, str(sol))
        return
    if sol == sp.EmptySet:
        tally.add('right' if ans in ('No Solution', '{}') else ('honest' if is_error(ans) else 'wrong'), line, mname, ans, 'none')
        return
    if is_error(ans):
        tally.add('honest', line, mname, ans, str(sol))
        return
    if ans in ('No Solution', '{}'):
        # a name among the coefficients: the generic answer exists
        tally.add('wrong', line, mname, ans, str(sol))
        return
    try:
        items = parse_list(ans)
        loc = dict(LOC)
        loc.update({s: sp.Symbol(s) for s in NAMES})
        pairs = [i.split('=') for i in items]
        vals = {sp.Symbol(l.strip()): sp.sympify(to_py(rh), locals=loc) for l, rh in pairs}
    except Exception:
        tally.add('wrong', line, mname, ans, str(sol))
        return
    if set(vals) != set(unk):
        tally.add('wrong', line, mname, ans, str(sol))
        return
    free = [u for u in unk if sp.simplify(vals[u] - u) == 0]
    (s0,) = list(sol)
    nullity = len(set().union(*[e.free_symbols for e in s0]) & set(unk))
    ok = True
    for e in exprs:
        res = e.subs(vals, simultaneous=True)
        if mname == 'decimal':
            pts = [{u: sp.Rational(k + 2, 7) for k, u in enumerate(free)}, {A: sp.Rational(5, 3)}]
            res = res.subs(pts[0]).subs(pts[1])
            if abs(sp.N(res, 30)) > 1e-8 * (1 + sum(abs(sp.N(v.subs(pts[0]).subs(pts[1]), 30)) for v in vals.values())):
                ok = False
        elif sp.simplify(res) != 0:
            ok = False
    if len(free) != nullity:
        ok = False
    tally.add('right' if ok else 'wrong', line, mname, ans, str(sol))

main()
