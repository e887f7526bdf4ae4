#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- relations and lists under a with of inequality conditions ----
exec_globals = {}


def cond_pool(rng):
    k = rng.random()
    if k < 0.5:
        v = rng.randint(-4, 4)
        return ('(%d)' % v if v < 0 else str(v)), mp.mpf(v)
    if k < 0.75:
        p, q = rng.randint(-9, 9), rng.choice([2, 3, 4])
        return '(%d/%d)' % (p, q), mp.mpf(p) / q
    m = rng.choice([2, 3, 5])
    s = rng.choice([1, -1])
    return ('sqrt(%d)' % m if s > 0 else '(-sqrt(%d))' % m), s * mp.sqrt(m)


def term(rng):
    a, av = cond_pool(rng)
    k = rng.randint(0, 7)
    def sgn(x, av=av):
        if x == av:
            raise Undef('signum 0')
        return mp.sign(x - av)
    return [('x^2', lambda x: x * x), ('abs(x-%s)' % a, lambda x: abs(x - av)), ('2*x+%s' % a, lambda x: 2 * x + av),
            ('x^3-x', lambda x: x ** 3 - x), ('abs(x)+x', lambda x: abs(x) + x), ('signum(x-%s)' % a, sgn),
            ('(x-%s)^2' % a, lambda x: (x - av) ** 2), ('x*abs(x)', lambda x: x * abs(x))][k]


def main():
    ap = common_args('Relations and lists under a with of inequalities: judged at points of the region; No Solution only when false there.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    for flags in (['--real'], ['--complex'], ['--real', '--decimal'], ['--real', '--display', 'assistant']):
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        dec = '--decimal' in flags
        for i in range(a.count // 4):
            c, cv = cond_pool(rng)
            cop = rng.choice(['>', '<', '>=', '<='])
            cond = 'x%s%s' % (cop, c)
            inreg = lambda x: {'>': x > cv, '<': x < cv, '>=': x >= cv, '<=': x <= cv}[cop]
            pts = [cv + s * mp.mpf(k) / 5 for k in range(0, 40) for s in (1, -1)]
            pts = [x for x in pts if inreg(x)]
            if rng.random() < 0.6:
                (ts, tf) = term(rng)
                b, bv = cond_pool(rng)
                op = rng.choice(['>', '<', '>=', '<=', '=', '<>'])
                line = '(%s%s%s)|%s' % (ts, op, b, cond)
                truth = lambda x: {'>': tf(x) > bv, '<': tf(x) < bv, '>=': tf(x) >= bv, '<=': tf(x) <= bv,
                                   '=': abs(tf(x) - bv) < 1e-30, '<>': abs(tf(x) - bv) >= 1e-30}[op]
                got, _ = r.run(line)
                if got == 'HANG':
                    tally.add('hang', flags, line, got)
                    continue
                if got.startswith('CRASH') or 'Internal' in got:
                    tally.add('wrong', flags, line, got, 'crash')
                    continue
                def safe(x):
                    try:
                        return truth(x)
                    except Undef:
                        return False
                anytrue = any(safe(x) for x in pts)
                if got in ('No Solution', 'FALSE'):
                    if anytrue:
                        x0 = [x for x in pts if safe(x)][0]
                        tally.add('wrong', flags, line, got, 'holds at x=%s' % mp.nstr(x0, 10))
                    else:
                        tally.add('right', flags, line, got)
                    continue
                if is_error(got):
                    tally.add('honest', flags, line, got)
                    continue
                if got == 'TRUE':
                    ok = all(safe(x) for x in pts if not (lambda x: False)(x))
                    tally.add('right' if ok else 'wrong', flags, line, got, '' if ok else 'not true everywhere')
                    continue
                try:
                    ans = read_answer(got)
                except ParseError:
                    tally.add('honest', flags, line, got, 'unread')
                    continue
                bad = None
                for x in pts:
                    EQ_TOL[0] = mp.mpf('1e-9') if dec else mp.mpf('1e-35')
                    try:
                        v = ev(ans, {'x': x})
                        tx = truth(x)
                    except (Undef, ZeroDivisionError):
                        continue
                    if dec and any(abs(x - w) < mp.mpf('1e-6') for w in (cv, bv)):
                        continue
                    if v != tx:
                        bad = 'x=%s: answer %s, truth %s' % (mp.nstr(x, 10), v, tx)
                        break
                tally.add('wrong' if bad else 'right', flags, line, got, bad or '')
            else:
                (t1, f1), (t2, f2) = term(rng), term(rng)
                line = '{%s,%s}|%s' % (t1, t2, cond)
                got, _ = r.run(line)
                if got == 'HANG':
                    tally.add('hang', flags, line, got)
                    continue
                if got.startswith('CRASH') or 'Internal' in got:
                    tally.add('wrong', flags, line, got, 'crash')
                    continue
                if is_error(got):
                    tally.add('honest', flags, line, got)
                    continue
                try:
                    ans = read_answer(got)
                except ParseError:
                    tally.add('honest', flags, line, got, 'unread')
                    continue
                bad = None
                for x in pts:
                    try:
                        vs = ev(ans, {'x': x})
                    except Undef:
                        continue
                    if not isinstance(vs, list) or len(vs) != 2:
                        bad = 'not a list of two'
                        break
                    for v, f in zip(vs, (f1, f2)):
                        try:
                            t = f(x)
                        except Exception:
                            continue
                        tol = mp.mpf('1e-9') if dec else mp.mpf('1e-25')
                        if not close(v, t, tol) and abs(v - t) > tol:
                            bad = 'x=%s: %s for %s' % (mp.nstr(x, 10), mp.nstr(v, 12), mp.nstr(t, 12))
                            break
                    if bad:
                        break
                tally.add('wrong' if bad else 'right', flags, line, got, bad or '')
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
