#!/usr/bin/env python3
"""Sorting and order statistics in volume: sortA, sortD, median, the
quartiles and mode of random lists (integers, fractions, decimals, square
roots, pi and e, infinities, and values that agree with an irrational
constant to 12-17 digits), with and without frequency lists (zeros
included), in Standard, Decimal and Assistant. The order is decided by
mpmath at 60 digits; the median and quartiles follow the rule of the
list with each value repeated as often as its frequency says; mode is the
set of values of highest total frequency."""
from _shared import *  # the runner and reader these scripts share
CONSTS = [('pi', sp.pi), ('_e', sp.E), ('sqrt(2)', sp.sqrt(2)), ('sqrt(3)', sp.sqrt(3)), ('ln(2)', sp.log(2)),
          ('2^(1/3)', sp.cbrt(2))]

def near_group(r):
    t, v = r.choice(CONSTS)
    scale = r.randint(-2, 12)
    val = v * sp.Integer(10) ** scale
    out = [('%s*10^(%d)' % (t, scale), val)]
    f = sp.N(val, 70)
    e = int(sp.floor(sp.log(abs(f), 10)))
    for _ in range(r.randint(1, 3)):
        digits = r.randint(12, 17)
        s_ = digits - 1 - e
        num = int(sp.floor(f * sp.Integer(10) ** s_)) + r.choice([-1, 0, 1, 2])
        out.append(('%d/10^(%d)' % (num, s_), sp.Integer(num) * sp.Integer(10) ** (-s_)))
    return out

def elem(r, decimal):
    k = r.random()
    if k < 0.4:
        v = r.randint(-20, 20)
        return '(%d)' % v, sp.Integer(v)
    if k < 0.6:
        p, q = r.randint(-40, 40), r.randint(1, 9)
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    if k < 0.75:
        mant, e = r.randint(1, 10 ** r.randint(1, 12)), r.randint(-12, 3)
        s = r.choice(['', '-'])
        return '(%s%d_E%d)' % (s, mant, e), sp.Integer(int(s + str(mant))) * sp.Integer(10) ** e
    if k < 0.9:
        t, v = r.choice(CONSTS)
        m = r.randint(-4, 4)
        return '(%d*%s)' % (m, t), m * v
    n = r.randint(2, 50)
    return 'sqrt(%d)' % n, sp.sqrt(n)

def key(v):
    return sp.N(v, 60)

def med(xs):
    n = len(xs)
    return xs[n // 2] if n % 2 else (xs[n // 2 - 1] + xs[n // 2]) / 2

def quart(xs, which):
    n = len(xs)
    if n == 1:
        return xs[0]
    h = n // 2
    if which == 1:
        return xs[h // 2] if h % 2 else (xs[h // 2 - 1] + xs[h // 2]) / 2
    m = n + 1 if n % 2 else n
    return xs[m // 2 + h // 2] if h % 2 else (xs[m // 2 + h // 2 - 1] + xs[m // 2 + h // 2]) / 2

def main():
    args = parse_args(2000, 'list_order_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal']), ('assistant', ['--display', 'assistant'])):
        cases = []
        for _ in range(args.count // 3):
            items = [elem(r, mname == 'decimal') for _ in range(r.randint(1, 7))]
            if r.random() < 0.4:
                items += near_group(r)
            if r.random() < 0.2:
                items.append(r.choice([('_inf', sp.oo), ('-_inf', -sp.oo)]))
            if r.random() < 0.2 and len(items) > 1:
                items.append(items[r.randrange(len(items))])
            r.shuffle(items)
            cmd = r.choice(['sortA', 'sortD', 'median', 'Q₁', 'Q₃', 'mode', 'median'])
            freqs = None
            if cmd in ('median', 'Q₁', 'Q₃', 'mode') and r.random() < 0.4:
                freqs = [r.choice([0, 1, 1, 2, 3, 5]) for _ in items]
            if cmd != 'sortA' and cmd != 'sortD' and any(v in (sp.oo, -sp.oo) for _, v in items):
                items = [iv for iv in items if iv[1] not in (sp.oo, -sp.oo)] or [('1', sp.Integer(1))]
                if freqs:
                    freqs = freqs[:len(items)]
            line = '%s({%s}%s)' % (cmd, ','.join(t for t, _ in items),
                                   '' if freqs is None else ',{%s}' % ','.join(map(str, freqs)))
            cases.append((line, cmd, [v for _, v in items], freqs))
        for (line, cmd, vals, freqs), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            judge_one(tally, mname, line, cmd, vals, freqs, ans)
    tally.report(args.out)

def same(g, w, decimal):
    if w in (sp.oo, -sp.oo):
        return (g in ('∞', '-∞') and (g == '∞') == (w == sp.oo)) if isinstance(g, str) else g == w
    if decimal:
        return judge_decimal(str(g), mp.mpf(str(sp.N(w, 50)))) != 'wrong' if isinstance(g, str) else False
    d = sp.N(g - w, 60)
    return d == 0 or abs(d) < sp.Float('1e-50') * max(1, abs(sp.N(w, 60)))

def judge_one(tally, mname, line, cmd, vals, freqs, ans):
    decimal = mname == 'decimal'
    if is_fault_marker(ans):
        tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
        return
    if freqs is not None and len(freqs) != len(vals):
        tally.add('honest' if is_error(ans) else 'wrong', line, mname, ans, 'lengths')
        return
    rep = []
    for i, v in enumerate(vals):
        rep += [v] * (1 if freqs is None else freqs[i])
    srt = sorted(rep, key=key)
    if cmd in ('sortA', 'sortD'):
        want = sorted(vals, key=lambda v: key(v) if v not in (sp.oo, -sp.oo) else (sp.Float('1e999') if v == sp.oo else -sp.Float('1e999')))
        if cmd == 'sortD':
            want = want[::-1]
    elif cmd == 'mode':
        tot = {}
        for i, v in enumerate(vals):
            kk = sp.nsimplify(v) if not decimal else v
            found = next((u for u in tot if sp.N(u - v, 60) == 0), None)
            tot[found if found is not None else v] = tot.get(found if found is not None else v, 0) + (1 if freqs is None else freqs[i])
        top = max(tot.values())
        want = [v for v, c in tot.items() if c == top]
    else:
        if len(srt) == 0:
            tally.add('right' if ans == 'Undefined' or is_error(ans) else 'wrong', line, mname, ans, 'Undefined')
            return
        if cmd in ('Q₁', 'Q₃') and len(srt) == 1 and freqs is not None:
            tally.add('honest', line, mname, ans, 'one observation')
            return
        want = med(srt) if cmd == 'median' else quart(srt, 1 if cmd == 'Q₁' else 3)
    if is_error(ans) or ans == 'Undefined':
        tally.add('honest', line, mname, ans, str(want)[:100])
        return
    try:
        if isinstance(want, list):
            got = parse_list(ans) if ans.startswith('{') else [ans]
            if cmd == 'mode':
                ok = len(got) == len(want) and all(any(same(g if decimal else sym(g), w, decimal) for g in got) for w in want)
            else:
                ok = len(got) == len(want) and all(same(g if decimal else sym(g), w, decimal) for g, w in zip(got, want))
        else:
            ok = same(ans if decimal else sym(ans), want, decimal)
    except Exception:
        ok = False
    tally.add('right' if ok else 'wrong', line, mname, ans[:150], str(want)[:150])

main()
