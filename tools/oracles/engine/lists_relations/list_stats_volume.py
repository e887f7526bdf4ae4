#!/usr/bin/env python3
"""List statistics in volume: max, min, mean, sum, prod, cuml, the
difference list and percent over random lists (integers, fractions, big
integers, decimals, square roots, pi and e), with and without a second
list, in Standard, Decimal and Assistant display; plus close pairs for max
and min (an irrational constant beside rationals that agree with it to 12
to 17 digits). Every answer is checked against exact arithmetic in sympy, or
at the digits shown against mpmath."""
from _shared import *  # the runner and reader these scripts share
CONSTS = [('pi', sp.pi), ('_e', sp.E), ('sqrt(2)', sp.sqrt(2)), ('sqrt(3)', sp.sqrt(3)),
          ('ln(2)', sp.log(2)), ('2^(1/3)', sp.cbrt(2)), ('pi^2', sp.pi ** 2), ('_e^3', sp.E ** 3),
          ('sqrt(7)+1', sp.sqrt(7) + 1), ('tan⁻¹(1/3)', sp.atan(sp.Rational(1, 3)))]

def rnd_exact(r):
    k = r.random()
    if k < 0.35:
        v = r.randint(-50, 50)
        return str(v) if v >= 0 else '(%d)' % v, sp.Integer(v)
    if k < 0.55:
        p, q = r.randint(-40, 40), r.randint(1, 30)
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    if k < 0.65:
        v = r.randint(-10 ** 25, 10 ** 25)
        return '(%d)' % v, sp.Integer(v)
    if k < 0.8:
        t, v = r.choice(CONSTS)
        m = r.randint(-5, 5)
        return '(%d*(%s))' % (m, t), m * v
    n = r.randint(2, 30)
    return 'sqrt(%d)' % n, sp.sqrt(n)

def rnd_decimal(r):
    k = r.random()
    mant = r.randint(1, 10 ** r.randint(1, 13) - 1)
    e = r.choice([0, 0, 0, r.randint(-20, 20), r.randint(-200, 200)])
    sign = r.choice(['', '-'])
    text = '%s%d.ᴇ%d' % (sign, mant, e) if k < 0.5 else '%s%d.%s' % (sign, mant, '' )
    if k >= 0.5:
        e = 0
    val = sp.Integer(int(sign + str(mant))) * sp.Integer(10) ** e
    text = text.replace('ᴇ', '_E')
    return '(%s)' % text, val

def exact_check(ans, expect):
    """ans: casline text; expect: sympy value or list of them."""
    m = re.fullmatch(r'(\{.*\})×100', ans)
    if m and isinstance(expect, list):
        # percent in Assistant display: the raw product of the list and 100
        expect = [e / 100 for e in expect]
        ans = m.group(1)
    try:
        if isinstance(expect, list):
            got = parse_list(ans)
            if len(got) != len(expect):
                return False
            return all(_eq(sym(g), e) for g, e in zip(got, expect))
        return _eq(sym(ans), expect)
    except Exception:
        return False

def _eq(g, e):
    if e is sp.nan:
        return g is sp.nan
    d = sp.N(g - e, 60)
    if d == 0:
        return True
    try:
        return abs(d) <= sp.Float('1e-45') * max(1, abs(sp.N(e, 60)))
    except TypeError:
        return sp.simplify(g - e) == 0

def dec_check(ans, expect, tol=0):
    """Decimal reals are 13-digit double arithmetic: a
    sum of n terms may carry n roundings of its largest term."""
    if isinstance(expect, list):
        try:
            got = parse_list(ans)
        except ValueError:
            return 'wrong'
        if len(got) != len(expect):
            return 'wrong'
        worst = 'right'
        for g, e in zip(got, expect):
            k = judge_decimal(g, mp.mpf(str(sp.N(e, 50))), abs_tol=tol)
            if k == 'wrong':
                return 'wrong'
            if k == 'last':
                worst = 'last'
        return worst
    return judge_decimal(ans, mp.mpf(str(sp.N(expect, 50))), abs_tol=tol)

def truth_of(cmd, xs, ws):
    if cmd == 'max':
        return max(xs, key=lambda v: sp.N(v, 60))
    if cmd == 'min':
        return min(xs, key=lambda v: sp.N(v, 60))
    if cmd == 'mean':
        if ws is None:
            return sum(xs) / len(xs)
        t = sum(ws)
        return sp.nan if t == 0 else sum(x * w for x, w in zip(xs, ws)) / t
    if cmd == 'sum':
        return sum(xs) if ws is None else sum(x * w for x, w in zip(xs, ws))
    if cmd == 'prod':
        p = sp.Integer(1)
        for i, x in enumerate(xs):
            p *= x if ws is None else x ** ws[i]
        return p
    if cmd == 'cuml':
        out, s = [], 0
        for x in xs:
            s += x
            out.append(s)
        return out
    if cmd == 'Δlist':
        return [xs[i] - xs[i - 1] for i in range(1, len(xs))]
    if cmd == 'percent':
        t = sum(xs)
        return [x / t * 100 for x in xs]

def build(r, decimal):
    cmd = r.choice(['max', 'min', 'mean', 'sum', 'prod', 'cuml', 'Δlist', 'percent', 'mean', 'sum'])
    n = r.randint(2, 7)
    gen = rnd_decimal if decimal else rnd_exact
    xs = [gen(r) for _ in range(n)]
    if cmd == 'percent':
        xs = [(t, v) for t, v in xs if sp.N(v) >= 0] or [('1', sp.Integer(1))]
    if cmd == 'prod' and decimal:
        xs = [(t, v) for t, v in xs if abs(sp.N(v)) < 1e40] or [('2', sp.Integer(2))]
    ws = None
    if cmd in ('mean', 'sum', 'prod') and r.random() < 0.4:
        ws = [sp.Integer(r.randint(0, 9)) for _ in xs]
        if cmd == 'prod':
            ws = [sp.Integer(r.randint(0, 3)) for _ in xs]
    line = '%s({%s}%s)' % (cmd, ','.join(t for t, _ in xs),
                          '' if ws is None else ',{%s}' % ','.join(str(w) for w in ws))
    return line, cmd, [v for _, v in xs], ws

def close_pairs(r, count):
    """max/min of a constant and a rational that agrees with it to many digits."""
    out = []
    for _ in range(count):
        t, v = r.choice(CONSTS[:8])
        scale = r.randint(-3, 15)
        digits = r.randint(12, 17)
        val = v * sp.Integer(10) ** scale
        f = sp.N(val, 60)
        e = int(mp.floor(mp.log10(abs(mp.mpf(str(f))))))
        s_ = digits - 1 - e
        num = int(sp.floor(f * sp.Integer(10) ** s_)) + r.choice([-1, 0, 0, 1, 1, 2])
        q = sp.Integer(num) * sp.Integer(10) ** (-s_)
        qtext = '%d/10^(%d)' % (num, s_)
        cmd = r.choice(['max', 'min'])
        a = ('%s*10^(%d)' % (t, scale), val)
        b = (qtext, q)
        pair = [a, b] if r.random() < 0.5 else [b, a]
        form = r.random()
        if form < 0.5:
            line = '%s(%s,%s)' % (cmd, pair[0][0], pair[1][0])
        else:
            line = '%s({%s,%s})' % (cmd, pair[0][0], pair[1][0])
        out.append((line, cmd, [pair[0][1], pair[1][1]], None))
    return out

def main():
    args = parse_args(1500, 'list_stats_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('standard', ['--standard']), ('decimal', ['--decimal']), ('assistant', ['--display', 'assistant'])]
    per = args.count // 4
    for mname, opts in modes:
        cases = [build(r, mname == 'decimal') for _ in range(per)]
        answers = casline(args.bin, [c[0] for c in cases], opts)
        for (line, cmd, xs, ws), ans in zip(cases, answers):
            truth = truth_of(cmd, xs, ws)
            judge_one(tally, mname, line, ans, truth, cmd, xs)
    cases = close_pairs(r, args.count - 3 * per)
    answers = casline(args.bin, [c[0] for c in cases], ['--standard'])
    for (line, cmd, xs, ws), ans in zip(cases, answers):
        truth = truth_of(cmd, xs, ws)
        judge_one(tally, 'standard-close', line, ans, truth, cmd, xs)
    tally.report(args.out)

def judge_one(tally, mname, line, ans, truth, cmd, xs):
    if is_fault_marker(ans):
        tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, str(truth))
        return
    if is_error(ans):
        # percent of a zero total, a total that makes no sense: honest
        tally.add('honest', line, mname, ans, str(truth))
        return
    if ans == 'Undefined':
        kind = 'right' if truth is sp.nan or (isinstance(truth, list) and any(t.has(sp.zoo, sp.nan) for t in truth)) else 'wrong'
        tally.add(kind, line, mname, ans, str(truth))
        return
    if mname == 'decimal':
        mags = [abs(sp.N(x, 30)) for x in xs]
        tol = 0
        if cmd in ('sum', 'mean', 'cuml', 'Δlist'):
            tol = mp.mpf(len(xs) + 1) * mp.mpf('6e-13') * mp.mpf(str(max(mags) * (10 if cmd != 'Δlist' else 1)))
        if cmd == 'prod':
            # one rounding to 13 digits per factor
            tv = abs(mp.mpf(str(sp.N(truth, 50)))) if not isinstance(truth, list) else 0
            tol = tv * mp.mpf(len(xs) + 1) * mp.mpf('5e-13')
            if tv < mp.mpf('1e-300') and ans == '0':
                tally.add('honest', line, mname, ans, 'underflow')
                return
        kind = dec_check(ans, truth, tol)
    else:
        kind = 'right' if exact_check(ans, truth) else 'wrong'
    tally.add(kind, line, mname, ans, str(truth))

main()
