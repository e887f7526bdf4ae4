#!/usr/bin/env python3
"""List construction in volume: seq over integer, fraction, decimal, pi-
multiple and symbolic ranges (ascending and descending steps, ends that the
step hits or misses), subList, rotate and shift with every count from
-L-2 to L+2, and polyEval of random coefficient lists at integers,
fractions, lists of points and the name x; Standard, Decimal and Assistant.
seq is compared element by element with an exact model of the range;
rotate and shift with the list model; polyEval with Horner's rule in
exact arithmetic (decimals at the digits shown)."""
from _shared import *  # the runner and reader these scripts share
def seq_case(r):
    kind = r.random()
    if kind < 0.35:
        a, b = r.randint(-10, 10), r.randint(-10, 10)
        st = r.choice([1, 2, 3, -1, -2, sp.Rational(1, 2), sp.Rational(2, 3), sp.Rational(-1, 3)])
    elif kind < 0.6:
        a, b = sp.Rational(r.randint(-20, 20), r.randint(1, 6)), sp.Rational(r.randint(-20, 20), r.randint(1, 6))
        st = sp.Rational(r.randint(1, 9), r.randint(1, 9)) * r.choice([1, -1])
    elif kind < 0.8:
        a, b = sp.pi * r.randint(-3, 1), sp.pi * r.randint(0, 4) / r.choice([1, 2])
        st = sp.pi / r.choice([2, 3, 4, 6])
    else:
        a, b = sp.Integer(r.randint(-5, 5)), sp.Integer(r.randint(-5, 5)) + sp.Rational(r.choice([0, 1, -1]), 10 ** r.randint(5, 8))
        st = r.choice([1, sp.Rational(1, 2), -1])
    expr = r.choice(['k', 'k^2', '2*k+1', '1/(k+100)', 'sin(k)', 'k*y'])
    line = 'seq(%s,k,%s,%s,%s)' % (expr, tx(a), tx(b), tx(st))
    n = (b - a) / st
    if sp.N(n) < 0:
        return line, expr, None
    vals = []
    v = a
    while True:
        rem = sp.N((b - v) if st > 0 else (v - b), 50)
        if rem == 0:
            pass
        elif abs(rem) < 1e-6:
            break
        elif rem < 0:
            break
        vals.append(v)
        v = v + st
        if len(vals) > 400:
            return None
    return line, expr, vals

def tx(v):
    return '(%s)' % str(v).replace('**', '^').replace('pi', 'π')

def main():
    args = parse_args(2000, 'list_build_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    K = sp.Symbol('k')
    loc = dict(LOC)
    for mname, opts in (('standard', ['--standard']), ('assistant', ['--display', 'assistant'])):
        cases = [c for c in (seq_case(r) for _ in range(args.count // 6)) if c]
        for (line, expr, vals), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('wrong', line, mname, ans, '')
                continue
            if vals is None or vals == []:
                tally.add('right' if ans == 'ERROR :Domain' else 'wrong', line, mname, ans, 'Domain')
                continue
            e = sym(expr.replace('k', 'x'))
            want = [e.subs(X, v) for v in vals]
            if is_error(ans):
                tally.add('honest', line, mname, ans, str(len(want)))
                continue
            try:
                got = [sym(g) for g in parse_list(ans)]
                ok = len(got) == len(want) and all(sp.simplify(g - w) == 0 for g, w in zip(got, want))
            except Exception:
                ok = False
            tally.add('right' if ok else 'wrong', line, mname, ans[:120], str(want)[:120])
    # rotate, shift, subList
    cases = []
    for _ in range(args.count // 3):
        L = r.randint(1, 8)
        xs = [r.randint(-99, 99) for _ in range(L)]
        cmd = r.choice(['rotate', 'shift', 'subList'])
        if cmd == 'subList':
            f = r.randint(-1, L + 1)
            l = r.randint(-1, L + 1)
            form = r.random()
            if form < 0.3:
                line = 'subList({%s},%d)' % (','.join(map(str, xs)), f)
                want = xs[f - 1:] if 1 <= f <= L else None
            else:
                line = 'subList({%s},%d,%d)' % (','.join(map(str, xs)), f, l)
                want = xs[f - 1:l] if 1 <= f <= l <= L else None
        else:
            n = r.randint(-L - 2, L + 2) if r.random() < 0.85 else None
            line = '%s({%s}%s)' % (cmd, ','.join(map(str, xs)), '' if n is None else ',%d' % n)
            if cmd == 'rotate':
                k = (L - 1) if n is None else n % L
                want = xs[k:] + xs[:k]
            else:
                nn = -1 if n is None else n
                if nn == 0:
                    want = xs
                elif abs(nn) >= L:
                    want = ['Undefined'] * L
                elif nn > 0:
                    want = xs[nn:] + ['Undefined'] * nn
                else:
                    want = ['Undefined'] * (-nn) + xs[:L + nn]
        cases.append((line, want))
    for (line, want), ans in zip(cases, casline(args.bin, [c[0] for c in cases], ['--standard'])):
        if want is None:
            tally.add('right' if ans == 'ERROR :Domain' else 'wrong', line, 'standard', ans, 'Domain')
            continue
        w = '{%s}' % ','.join(map(str, want))
        tally.add('right' if ans == w else ('honest' if is_error(ans) else 'wrong'), line, 'standard', ans, w)
    # polyEval
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal']), ('assistant', ['--display', 'assistant'])):
        cases = []
        for _ in range(args.count // 6):
            n = r.randint(1, 7)
            cs = [sp.Rational(r.randint(-30, 30), r.choice([1, 1, 2, 3, 7])) for _ in range(n)]
            if r.random() < 0.2:
                cs[0] = sp.Integer(r.randint(-10 ** 20, 10 ** 20))
            form = r.random()
            if form < 0.5:
                xv = sp.Rational(r.randint(-40, 40), r.choice([1, 2, 5, 9]))
                xt, pts = tx(xv), [xv]
            elif form < 0.75:
                pts = [sp.Rational(r.randint(-9, 9), r.choice([1, 3])) for _ in range(r.randint(1, 4))]
                xt = '{%s}' % ','.join(tx(p) for p in pts)
            else:
                xt, pts = None, None
            line = 'polyEval({%s}%s)' % (','.join(tx(c) for c in cs), '' if xt is None else ',' + xt)
            cases.append((line, cs, pts, xt))
        for (line, cs, pts, xt), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            poly = sum(c * X ** (len(cs) - 1 - i) for i, c in enumerate(cs))
            if is_fault_marker(ans) or is_error(ans):
                tally.add('wrong' if is_fault_marker(ans) else 'honest', line, mname, ans, str(poly))
                continue
            try:
                if pts is None:
                    g = sym(ans)
                    ok = sp.expand(g - poly) == 0 if mname != 'decimal' else all(
                        abs(sp.N((g - poly).subs(X, t), 30)) <= 1e-9 * (1 + abs(sp.N(sum(abs(c) * abs(t) ** (len(cs) - 1 - i) for i, c in enumerate(cs)), 30)))
                        for t in (sp.Rational(1, 3), 2, -3))
                elif xt.startswith('{'):
                    gl = parse_list(ans)
                    want = [poly.subs(X, p) for p in pts]
                    if mname == 'decimal':
                        ok = len(gl) == len(want) and all(judge_decimal(g, mp.mpf(str(sp.N(w, 40)))) != 'wrong' for g, w in zip(gl, want))
                    else:
                        ok = len(gl) == len(want) and all(sp.simplify(sym(g) - w) == 0 for g, w in zip(gl, want))
                else:
                    w = poly.subs(X, pts[0])
                    if mname == 'decimal':
                        ok = judge_decimal(ans, mp.mpf(str(sp.N(w, 40)))) != 'wrong'
                    else:
                        ok = sp.simplify(sym(ans) - w) == 0
            except Exception:
                ok = False
            tally.add('right' if ok else 'wrong', line, mname, ans[:120], str(poly)[:80])
    tally.report(args.out)

main()
