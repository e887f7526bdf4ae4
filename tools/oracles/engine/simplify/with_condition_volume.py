#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- conditions under a with: sign facts, logarithms, powers, parts ----
from fractions import Fraction


class E:
    def __init__(self, s, f):
        self.s, self.f = s, f


def const_pool(rng):
    k = rng.random()
    if k < 0.45:
        v = rng.randint(-5, 5)
        return str(v) if v >= 0 else '(%d)' % v, mp.mpf(v)
    if k < 0.7:
        p, q = rng.randint(-9, 9), rng.randint(2, 5)
        return '(%d/%d)' % (p, q), mp.mpf(p) / q
    if k < 0.85:
        m = rng.choice([2, 3, 5])
        sg = rng.choice([1, -1])
        return ('sqrt(%d)' % m if sg > 0 else '(-sqrt(%d))' % m), sg * mp.sqrt(m)
    sg = rng.choice([1, -1])
    return ('pi' if sg > 0 else '(-pi)'), sg * mp.pi


SKIP_QUOTIENTS = [False]


def base_term(rng, complex_mode):
    c, cv = const_pool(rng)
    k = rng.randint(0, 13)
    while SKIP_QUOTIENTS[0] and k in (6, 10, 11, 12, 13):
        k = rng.randint(0, 13)
    if k == 10:
        return E('(%s/x)' % c, lambda e: cv / e['x'])
    if k == 11:
        return E('((x-%s)/(%s-x))' % (c, c), lambda e: (e['x'] - cv) / (cv - e['x']) if cv != e['x'] else mp.mpf(1) / 0)
    if k == 12:
        c2, cv2 = const_pool(rng)
        return E('((%s-x)/(x-%s))' % (c, c2), lambda e: (cv - e['x']) / (e['x'] - cv2))
    if k == 13:
        return E('(-x/y)', lambda e: -e['x'] / e['y'])
    if k == 0:
        return E('x', lambda e: e['x'])
    if k == 1:
        return E('(x-%s)' % c, lambda e: e['x'] - cv)
    if k == 2:
        return E('(%s-x)' % c, lambda e: cv - e['x'])
    if k == 3:
        return E('(x*y)', lambda e: e['x'] * e['y'])
    if k == 4:
        return E('(-x)', lambda e: -e['x'])
    if k == 5:
        return E('(2*x)', lambda e: 2 * e['x'])
    if k == 6:
        return E('(x/y)', lambda e: e['x'] / e['y'])
    if k == 7:
        return E('(x^3)', lambda e: e['x'] ** 3)
    if k == 8:
        return E('((x-%s)*y)' % c, lambda e: (e['x'] - cv) * e['y'])
    return E('(x^2)', lambda e: e['x'] ** 2)


def cpow(a, p, q, real):
    a = mp.mpmathify(a)
    if real and mp.im(a) == 0 and mp.re(a) < 0 and q % 2 == 1:
        v = mp.root(-mp.re(a), q) ** p
        return -v if p % 2 else v
    if a == 0:
        if p > 0:
            return mp.mpf(0)
        raise Undef()
    return chk(mp.power(a, mp.mpf(p) / q), real)


def wrap(rng, u, complex_mode, deg):
    fs = ['abs', 'signum', 'ln', 'sqrt', 'pow', 'log', 'arg', 'powq']
    if complex_mode:
        fs += ['re', 'im', 'conjg']
    f = rng.choice(fs)
    if f == 'abs':
        return E('abs(%s)' % u.s, lambda e: abs(u.f(e)))
    if f == 'signum':
        def sg(e):
            v = u.f(e)
            if v == 0:
                raise Undef()
            return v / abs(v)
        return E('signum(%s)' % u.s, sg)
    if f == 'ln':
        def ln(e):
            v = u.f(e)
            if v == 0:
                raise Undef()
            return chk(mp.log(v), not complex_mode)
        return E('ln(%s)' % u.s, ln)
    if f == 'log':
        def lg(e):
            v = u.f(e)
            if v == 0:
                raise Undef()
            return chk(mp.log(v), not complex_mode) / mp.log(10)
        return E('log(%s)' % u.s, lg)
    if f == 'sqrt':
        return E('sqrt(%s)' % u.s, lambda e: cpow(u.f(e), 1, 2, not complex_mode))
    if f == 'pow':
        n = rng.choice([2, 3, -1, -2])
        return E('(%s)^(%d)' % (u.s, n), lambda e: u.f(e) ** n)
    if f == 'powq':
        p, q = rng.choice([(1, 3), (2, 3), (3, 2), (1, 4), (-1, 2), (1, 5), (3, 4)])
        return E('(%s)^(%d/%d)' % (u.s, p, q), lambda e: cpow(u.f(e), p, q, not complex_mode))
    if f == 'arg':
        def ag(e, deg=deg):
            v = u.f(e)
            if v == 0:
                raise Undef()
            return mp.arg(v) * 180 / mp.pi if deg else mp.arg(v)
        return E('arg(%s)' % u.s, ag)
        if deg:
            return E('arg(%s)' % u.s, lambda e: mp.arg(u.f(e)) * 180 / mp.pi)
        return E('arg(%s)' % u.s, lambda e: mp.arg(u.f(e)))
    if f == 're':
        return E('re(%s)' % u.s, lambda e: mp.re(u.f(e)))
    if f == 'im':
        return E('im(%s)' % u.s, lambda e: mp.im(u.f(e)))
    return E('conjg(%s)' % u.s, lambda e: mp.conj(u.f(e)))


def expression(rng, complex_mode, deg):
    n = rng.choice([1, 1, 2, 2, 3])
    terms = []
    for _ in range(n):
        u = base_term(rng, complex_mode)
        if rng.random() < 0.3:
            u2 = base_term(rng, complex_mode)
            u = E('(%s*%s)' % (u.s, u2.s), (lambda a, b: lambda e: a.f(e) * b.f(e))(u, u2))
        t = wrap(rng, u, complex_mode, deg)
        if rng.random() < 0.2:
            t = wrap(rng, t, complex_mode, deg)
        terms.append(t)
    e = terms[0]
    for t in terms[1:]:
        op = rng.choice(['+', '*', '-'])
        a, b = e, t
        if op == '+':
            e = E('%s+%s' % (a.s, b.s), (lambda a, b: lambda v: a.f(v) + b.f(v))(a, b))
        elif op == '-':
            e = E('%s-(%s)' % (a.s, b.s), (lambda a, b: lambda v: a.f(v) - b.f(v))(a, b))
        else:
            e = E('(%s)*(%s)' % (a.s, b.s), (lambda a, b: lambda v: a.f(v) * b.f(v))(a, b))
    return e


def condition(rng):
    """Returns (text, list of (op, value)) with the region an intersection of half-lines."""
    parts = []
    k = rng.random()
    count = 1 if k < 0.75 else 2
    for _ in range(count):
        c, cv = const_pool(rng)
        op = rng.choice(['>', '<', '>=', '<=', '<>'])
        parts.append(('x%s%s' % (op, c), op, cv))
    if count == 1:
        return parts[0][0], [(p[1], p[2]) for p in parts]
    joiner = rng.choice(['list', 'and'])
    if joiner == 'list':
        return '{%s}' % ','.join(p[0] for p in parts), [(p[1], p[2]) for p in parts]
    return '%s and %s' % (parts[0][0], parts[1][0]), [(p[1], p[2]) for p in parts]


def holds(op, x, c):
    return {'>': x > c, '<': x < c, '>=': x >= c, '<=': x <= c, '<>': x != c}[op]


def sample_points(rng, conds, n=6):
    lo, hi = mp.mpf(-30), mp.mpf(30)
    pts = []
    tries = 0
    while len(pts) < n and tries < 4000:
        tries += 1
        r = rng.random()
        if r < 0.3:
            c = rng.choice(conds)[1]
            x = c + mp.mpf(rng.choice([1, -1])) * mp.mpf(10) ** rng.uniform(-6, 0.5)
        else:
            x = mp.mpf(rng.uniform(-12, 12))
        if all(holds(op, x, c) for op, c in conds):
            pts.append(x)
    return pts


def judge_with(line, got, expr, conds, pts, ys, complex_mode, deg, tally, flags):
    real = not complex_mode
    truths = []
    nonreal_any = False
    for x, y in zip(pts, ys):
        try:
            v = stable(lambda: expr.f({'x': x, 'y': y}))
            if real and abs(mp.im(v)) > mp.mpf('1e-40'):
                nonreal_any = True
                truths.append(None)
            else:
                truths.append(v if complex_mode else mp.re(v))
        except Unstable:
            truths.append('U')
        except NonReal:
            nonreal_any = True
            truths.append(None)
        except (Undef, ZeroDivisionError, ValueError):
            truths.append('U')
    if got == 'HANG':
        tally.add('hang', flags, line, got)
        return
    if got.startswith('CRASH') or 'Internal' in got:
        tally.add('wrong', flags, line, got, 'crash')
        return
    if not pts:
        tally.add('honest', flags, line, got, 'empty region')
        return
    if is_error(got):
        if got == 'No Solution':
            tally.add('wrong', flags, line, got, 'No Solution for a value expression')
            return
        if 'Non-Real' in got:
            if real and nonreal_any:
                tally.add('honest', flags, line, got)
            elif real and all(t == 'U' or t is None for t in truths):
                tally.add('honest', flags, line, got)
            else:
                tally.add('wrong', flags, line, got, 'Non-Real Result where every sampled value is real')
            return
        tally.add('honest', flags, line, got)
        return
    try:
        ans = read_answer(got)
    except ParseError:
        tally.add('honest', flags, line, got, 'unread')
        return
    if '|' in got:
        tally.add('honest', flags, line, got, 'kept')
        return
    bad = []
    for x, y, t in zip(pts, ys, truths):
        if t == 'U' or t is None:
            continue
        try:
            a = stable(lambda: ev(ans, {'x': x, 'y': y}, real=real, deg=deg))
        except Unstable:
            continue
        except NonReal:
            if t is None:
                continue
            bad.append('x=%s y=%s: answer non-real where the value is %s' % (mp.nstr(x, 10), mp.nstr(y, 6), mp.nstr(t, 12)))
            continue
        except (Undef, ZeroDivisionError, ValueError):
            bad.append('x=%s: answer undefined' % mp.nstr(x, 8))
            continue
        if isinstance(a, (bool, list)):
            bad.append('answer not a value')
            continue
        if t is None:
            # a real answer where the typed expression is non-real: the domain was widened
            # by the simplification of the expression itself, not judged here
            continue
        symbolic_decimal = '--decimal' in flags and any(ch.isalpha() for ch in got.replace('ᴇ', ''))
        tol = mp.mpf('1e-6') if symbolic_decimal else mp.mpf('1e-11')
        if symbolic_decimal and abs(a - t) < mp.mpf('1e-7'):
            continue
        if not close(a, t, tol):
            bad.append('x=%s y=%s: answer %s truth %s' % (mp.nstr(x, 10), mp.nstr(y, 6), mp.nstr(a, 12), mp.nstr(t, 12)))
    if bad:
        tally.add('wrong', flags, line, got, '; '.join(bad[:2]))
    else:
        tally.add('right', flags, line, got)


def main():
    ap = common_args('Expressions under a with of inequality conditions, judged at sample points of the region.')
    ap.add_argument('--skip-quotient-powers', action='store_true', help='no quotients among the bases')
    a = ap.parse_args()
    SKIP_QUOTIENTS[0] = a.skip_quotient_powers
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    modes = [['--real'], ['--complex'], ['--complex', '--angle', 'deg'], ['--real', '--decimal']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        complex_mode = '--complex' in flags
        deg = 'deg' in flags
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        for i in range(per):
            expr = expression(rng, complex_mode, deg)
            ctext, conds = condition(rng)
            line = '%s|%s' % (expr.s, ctext)
            pts = sample_points(rng, conds)
            ys = [mp.mpf(rng.choice([-1, 1]) * rng.uniform(0.3, 5)) for _ in pts]
            got, _ = r.run(line)
            judge_with(line, got, expr, conds, pts, ys, complex_mode, deg, tally, flags)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
