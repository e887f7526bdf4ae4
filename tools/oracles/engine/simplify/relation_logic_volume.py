#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- formulas of relations joined by and, or, xor, not ----
from fractions import Fraction

CONSTS = [
    ('0', mp.mpf(0)), ('1', mp.mpf(1)), ('2', mp.mpf(2)), ('3', mp.mpf(3)), ('(-1)', mp.mpf(-1)), ('(-2)', mp.mpf(-2)),
    ('5', mp.mpf(5)), ('(1/2)', mp.mpf(1) / 2), ('(-3/2)', mp.mpf(-3) / 2), ('(7/3)', mp.mpf(7) / 3), ('(2/7)', mp.mpf(2) / 7),
    ('sqrt(2)', mp.sqrt(2)), ('(-sqrt(3))', -mp.sqrt(3)), ('pi', mp.pi), ('(pi/2)', mp.pi / 2), ('ln(2)', mp.log(2)),
    ('_e', mp.e), ('(1+sqrt(2))', 1 + mp.sqrt(2)), ('(3/2)', mp.mpf(3) / 2), ('(10^20)', mp.mpf(10) ** 20),
    ('(10^(-20))', mp.mpf(10) ** -20), ('(1.5)', mp.mpf(3) / 2), ('(sqrt(2)/2)', mp.sqrt(2) / 2),
]
DECIMAL = [False]
OPS = ['<', '>', '<=', '>=', '=', '<>']


def op_holds(op, a, b):
    if abs(a - b) <= mp.mpf('1e-35') * (1 + abs(a) + abs(b)):
        return op in ('=', '<=', '>=')
    if op == '=':
        return False
    if op == '<>':
        return True
    return {'<': a < b, '>': a > b, '<=': a <= b, '>=': a >= b}[op]


class F:
    def __init__(self, s, f, bounds):
        self.s, self.f, self.bounds = s, f, bounds


def relation(rng, two_vars):
    c, cv = rng.choice(CONSTS)
    op = rng.choice(OPS)
    var = 'y' if two_vars and rng.random() < 0.3 else 'x'
    k = rng.random()
    if k < 0.45:
        if rng.random() < 0.5:
            return F('%s%s%s' % (var, op, c), lambda e: op_holds(op, e[var], cv), [(var, cv)])
        return F('%s%s%s' % (c, op, var), lambda e: op_holds(op, cv, e[var]), [(var, cv)])
    if k < 0.65:
        a, av = rng.choice([('2', 2), ('(-1)', -1), ('(-3)', -3), ('(1/2)', mp.mpf(1) / 2), ('3', 3)])
        b, bv = rng.choice(CONSTS[:12])
        return F('%s*%s+%s%s%s' % (a, var, b, op, c), lambda e: op_holds(op, av * e[var] + bv, cv),
                 [(var, (cv - bv) / av)])
    if k < 0.75:
        op2 = rng.choice(['<', '<='])
        c2, cv2 = rng.choice(CONSTS)
        lo, hi = (c, cv), (c2, cv2)
        return F('%s%s%s%s%s' % (lo[0], op2, var, op2, hi[0]),
                 lambda e: op_holds(op2, lo[1], e[var]) and op_holds(op2, e[var], hi[1]), [(var, cv), (var, cv2)])
    if k < 0.85 and two_vars:
        # a relation between the two names
        return F('x-y%s%s' % (op, c), lambda e: op_holds(op, e['x'] - e['y'], cv), [('xy', cv)])
    if k < 0.92:
        cc = abs(cv) if cv != 0 else mp.mpf(1)
        cs = c if cv > 0 else ('1' if cv == 0 else '(-%s)' % c)
        return F('x^2%s%s' % (op, cs), lambda e: op_holds(op, e['x'] ** 2, cc), [('x', mp.sqrt(cc)), ('x', -mp.sqrt(cc))])
    cc = abs(cv) if cv != 0 else mp.mpf(1)
    cs = c if cv > 0 else ('1' if cv == 0 else '(-%s)' % c)
    return F('abs(x)%s%s' % (op, cs), lambda e: op_holds(op, abs(e['x']), cc), [('x', cc), ('x', -cc)])


def formula(rng, depth, two_vars, names):
    if depth == 0 or rng.random() < 0.25:
        if names and rng.random() < 0.2:
            n = rng.choice(['a', 'b'])
            return F(n, lambda e: e[n], [])
        if rng.random() < 0.04:
            t = rng.choice([True, False])
            return F('true' if t else 'false', lambda e: t, [])
        return relation(rng, two_vars)
    k = rng.random()
    if k < 0.15:
        u = formula(rng, depth - 1, two_vars, names)
        return F('not(%s)' % u.s, lambda e: not u.f(e), u.bounds)
    a = formula(rng, depth - 1, two_vars, names)
    b = formula(rng, depth - 1, two_vars, names)
    op = rng.choice(['and', 'or', 'xor', 'and', 'or'])
    fn = {'and': lambda e: a.f(e) and b.f(e), 'or': lambda e: a.f(e) or b.f(e), 'xor': lambda e: a.f(e) != b.f(e)}[op]
    return F('(%s) %s (%s)' % (a.s, op, b.s), fn, a.bounds + b.bounds)


def points(rng, fm, two_vars):
    xs, ys = set(), set()
    xb = [v for k, v in fm.bounds if k == 'x'] + [mp.mpf(0), mp.mpf(-7), mp.mpf(9)]
    yb = [v for k, v in fm.bounds if k == 'y'] + [mp.mpf(0), mp.mpf(-7), mp.mpf(9)]
    for lst, out in ((xb, xs), (yb, ys)):
        srt = sorted(set(lst))
        for v in srt:
            out.add(v)
            for d in ((mp.mpf('1e-6'),) if DECIMAL[0] else (mp.mpf('1e-9'),)) + (mp.mpf('0.25'),):
                out.add(v + d * (1 + abs(v)))
                out.add(v - d * (1 + abs(v)))
        for u, w in zip(srt, srt[1:]):
            out.add((u + w) / 2)
    xs = sorted(xs)
    ys = sorted(ys) if two_vars else [mp.mpf(0)]
    pts = []
    for x in xs:
        for y in (ys if len(ys) < 8 else rng.sample(ys, 7)):
            pts.append((x, y))
    for k, v in fm.bounds:
        if k == 'xy':
            small = mp.mpf('1e-6') if DECIMAL[0] else mp.mpf('1e-9')
            for d in (0, small, -small, mp.mpf('0.5'), -mp.mpf('0.5')):
                y = mp.mpf(rng.uniform(-3, 3))
                pts.append((y + v + d, y))
    return pts


def judge_formula(line, got, fm, pts, namesets, tally, flags):
    if got == 'HANG':
        tally.add('hang', flags, line, got)
        return
    if got.startswith('CRASH') or 'Internal' in got:
        tally.add('wrong', flags, line, got, 'crash')
        return
    envs = []
    for (x, y) in pts:
        for nm in namesets:
            e = {'x': x, 'y': y}
            e.update(nm)
            envs.append(e)
    truths = [fm.f(e) for e in envs]
    if got == 'No Solution':
        # the whole formula stated false
        bad = [e for e, t in zip(envs, truths) if t]
        if bad:
            tally.add('wrong', flags, line, got, 'true at x=%s y=%s' % (mp.nstr(bad[0]['x'], 15), mp.nstr(bad[0]['y'], 8)))
        else:
            tally.add('right', flags, line, got)
        return
    if is_error(got):
        tally.add('honest', flags, line, got)
        return
    try:
        ans = read_answer(got)
    except ParseError as ex:
        tally.add('honest', flags, line, got, 'unread')
        return
    bad = []
    for e, t in zip(envs, truths):
        EQ_ABS[0] = mp.mpf('1e-8') * (1 + abs(e['x']) + abs(e['y'])) if DECIMAL[0] else mp.mpf(0)
        try:
            a = ev(ans, e, real=True)
            if DECIMAL[0] and a != t:
                # a displayed decimal read two ways: absolute closeness, or relative only
                EQ_ABS[0] = mp.mpf(0)
                a2 = ev(ans, e, real=True)
                if a2 == t:
                    a = a2
        except Undef as ex:
            bad.append('unevaluable: %s' % ex)
            break
        if isinstance(a, list):
            bad.append('list')
            break
        if not isinstance(a, bool):
            bad.append('not a formula')
            break
        if a != t:
            bad.append('x=%s y=%s %s: answer %s, truth %s' % (mp.nstr(e['x'], 15), mp.nstr(e['y'], 8),
                       ' '.join('%s=%s' % (k, e[k]) for k in ('a', 'b') if k in e), a, t))
            break
    if bad and bad[0].startswith('unevaluable'):
        tally.add('honest', flags, line, got, bad[0])
    elif bad:
        tally.add('wrong', flags, line, got, bad[0])
    else:
        tally.add('right', flags, line, got)


def main():
    ap = common_args('Formulas of relations under and, or, xor and not, judged at every boundary, beside it and between.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    modes = [['--real'], ['--real', '--decimal'], ['--complex'], ['--real', '--display', 'assistant']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        DECIMAL[0] = '--decimal' in flags
        EQ_TOL[0] = mp.mpf('1e-9') if DECIMAL[0] else mp.mpf('1e-35')
        for i in range(per):
            two = rng.random() < 0.3
            names = rng.random() < 0.3
            fm = formula(rng, rng.choice([1, 2, 2, 3]), two, names)
            pts = points(rng, fm, two)
            namesets = [{}]
            if names:
                namesets = [{'a': p, 'b': q} for p in (True, False) for q in (True, False)]
            follow = None
            if rng.random() < 0.3:
                if rng.random() < 0.5:
                    follow = F('not(ans)', (lambda f: lambda e: not f.f(e))(fm), fm.bounds)
                else:
                    extra = relation(rng, two)
                    follow = F('ans and (%s)' % extra.s, (lambda f, g: lambda e: f.f(e) and g.f(e))(fm, extra),
                               fm.bounds + extra.bounds)
            if follow is None:
                got, _ = r.run(fm.s)
                judge_formula(fm.s, got, fm, pts, namesets, tally, flags)
            else:
                got, got2 = r.run_pair(fm.s, follow.s)
                judge_formula(fm.s, got, fm, pts, namesets, tally, flags)
                if got2 != 'UNPAIRED' and not is_error(got) and got not in ('HANG', 'No Solution') and not got.startswith('CRASH'):
                    judge_formula(fm.s + ' ; ' + follow.s, got2, follow, points(rng, follow, two), namesets, tally, flags)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
