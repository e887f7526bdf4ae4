#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- simplify, combine, numerator/denominator, radicals, logarithms, factorials ----
from fractions import Fraction
import sympy as sp


def ri(rng, a, b, nz=False):
    while True:
        v = rng.randint(a, b)
        if not nz or v != 0:
            return v


def par(v):
    return '(%d)' % v if v < 0 else '%d' % v


def poly(rng, var='x', deg=None):
    d = deg if deg is not None else rng.randint(1, 2)
    cs = [ri(rng, -4, 4) for _ in range(d)] + [ri(rng, 1, 3)]
    terms = []
    for k, c in enumerate(cs):
        if c == 0:
            continue
        terms.append('%s*%s^%d' % (par(c), var, k) if k else par(c))
    return '(' + ('+'.join(terms) if terms else '1') + ')'


def fam_rational(rng):
    n = rng.randint(2, 3)
    terms = []
    for _ in range(n):
        num = poly(rng, 'x', rng.randint(0, 1)) if rng.random() < 0.7 else poly(rng, 'y', 1)
        den = poly(rng, rng.choice(['x', 'x', 'y']), rng.randint(1, 2))
        if rng.random() < 0.3:
            den = '%s^%d' % (den, rng.randint(2, 3))
        terms.append('%s/%s' % (num, den))
    e = '+'.join(terms)
    cmd = rng.choice(['combine', 'numerator', 'denominator', 'simplify', 'factor', 'expand'])
    return cmd, e


def fam_denest(rng):
    k = rng.random()
    c = rng.choice([2, 3, 5, 6, 7, 10])
    p, q = ri(rng, -6, 6, True), ri(rng, -4, 4, True)
    if k < 0.45:
        A, B = p * p + q * q * c, 2 * p * q
        d = rng.choice([1, 1, 2, 3, 4, 8])
        e = '√((%s+%s*√(%d))/%d)' % (par(A), par(B), c, d) if d > 1 else '√(%s+%s*√(%d))' % (par(A), par(B), c)
        if rng.random() < 0.3:
            e = '(%s)^%d' % (e, rng.choice([3, -1, 5]))
    elif k < 0.8:
        A, B = p ** 3 + 3 * p * q * q * c, 3 * p * p * q + q ** 3 * c
        d = rng.choice([1, 1, 2, 8, 27])
        kk = rng.choice([1, 1, 2, -1])
        e = '((%s+%s*√(%d))/%d)^(%d/3)' % (par(A), par(B), c, d, kk)
    else:
        A, B = ri(rng, -20, 20), ri(rng, -9, 9, True)
        e = '(%s+%s*√(%d))^(%s)' % (par(A), par(B), c, rng.choice(['1/2', '1/3', '3/2', '1/4', '2/3']))
    return 'simplify', e


def fam_rationalise(rng):
    k = rng.random()
    a, b, cc = ri(rng, -5, 5), ri(rng, -4, 4, True), ri(rng, -4, 4, True)
    m, n = rng.sample([2, 3, 5, 6, 7], 2)
    if k < 0.35:
        e = '1/(%s+%s*√(%d)+%s*√(%d))' % (par(a), par(b), m, par(cc), n)
    elif k < 0.55:
        e = '%s/(%s+%s*%d^(1/3))' % (par(ri(rng, 1, 5)), par(a if a else 1), par(b), m)
    elif k < 0.75:
        e = '1/((%s+%s*ⅈ)*√(%d)+%s)' % (par(a), par(b), m, par(cc))
    elif k < 0.9:
        e = '(%s+√(%d))/(%s-√(%d))^%d' % (par(a), m, par(b), n, rng.randint(1, 3))
    else:
        e = '1/(√(%d)+√(%d))+%s/(%s+√(%d))' % (m, n, par(b), par(a if a else 2), m)
    return 'simplify', e


def fam_logs(rng):
    terms = []
    for _ in range(rng.randint(2, 4)):
        f = rng.choice(['ln', 'ln', 'log'])
        arg = rng.choice(['2', '3', '5', '(1/2)', 'x', '(x^2)', '(2*x)', 'y', '(x*y)', 'ⅇ', '(ⅇ*x)', '10', '(-x)', '(x+1)'])
        c = rng.choice(['', '2*', '3*', '(1/2)*', '(-1)*', '(-2/3)*'])
        terms.append('%s%s(%s)' % (c, f, arg))
    if rng.random() < 0.3:
        terms.append('x')
    if rng.random() < 0.15:
        return 'simplify', 'x^(%s/ln(x))' % rng.choice(['2', '1', '(-3)'])
    return 'simplify', '+'.join(terms)


def fam_fact(rng):
    fs = []
    for _ in range(rng.randint(2, 3)):
        off = ri(rng, -3, 5)
        pw = rng.choice([1, 1, -1, -1, 2, -2])
        base = 'x' if off == 0 else ('(x+%d)' % off if off > 0 else '(x-%d)' % -off)
        fs.append('(%s!)^(%d)' % (base, pw))
    return 'simplify', '*'.join(fs)


def fam_merge(rng):
    bases = ['2', '3', 'x', 'y', '(x+1)', '(1/2)', '(-2)', '5']
    ex = rng.choice(['1/2', '1/3', '2/3', '-1/2', '3/2', '1/4'])
    fs = ['%s^(%s)' % (b, ex) for b in rng.sample(bases, rng.randint(2, 3))]
    if rng.random() < 0.3:
        fs[0] = '(%s)^%d' % (fs[0], rng.choice([2, 3]))
    cmd = rng.choice(['expand', 'simplify', ''])
    return cmd, '*'.join(fs)


def fam_trig(rng):
    u = rng.choice(['x', '(2*x)', '(x+1)', 'y'])
    k = rng.random()
    if k < 0.4:
        m, n = rng.choice([1, 2, 3, -1, -2]), rng.choice([1, 2, -1, -2, -3])
        e = 'sin(%s)^(%d)*cos(%s)^(%d)' % (u, m, u, n)
        if rng.random() < 0.5:
            e = '%s*%s' % (e, rng.choice(['x', 'y', '3', 'sin(y)']))
    elif k < 0.7:
        e = rng.choice(['sin(%s)^2+cos(%s)^2' % (u, u), 'sin⁻¹(%s/4)+cos⁻¹(%s/4)' % (u, u), 'cosh(%s)^2-sinh(%s)^2' % (u, u),
                        '2*sin(%s)^2+2*cos(%s)^2' % (u, u), 'tan(%s)*cos(%s)' % (u, u), 'sinh(%s)^2-cosh(%s)^2+x' % (u, u)])
    else:
        e = 'abs(%s)^%s*abs(%s)*%s' % (rng.choice(['x', 'y', '(x-1)']), rng.choice(['2', '3', '(-1)', '(1/2)', 'y']),
                                      rng.choice(['x', 'y', '(x*y)']), rng.choice(['1', 'x', '2']))
    return 'simplify', e


FAMS = [('rational', fam_rational), ('denest', fam_denest), ('rationalise', fam_rationalise), ('logs', fam_logs),
        ('factorial', fam_fact), ('merge', fam_merge), ('trig', fam_trig)]


def input_value(expr, env, real):
    return ev(read_answer(expr), env, real=real)


def judge_value(line, expr, got, real, rng, tally, flags, fam, cmd):
    if got == 'HANG':
        tally.add('hang', flags, line, got)
        return
    if got.startswith('CRASH') or 'Internal' in got:
        tally.add('wrong', flags, line, got, 'crash')
        return
    # sample points where the input is defined (and real in Real mode)
    envs = []
    tries = 0
    while len(envs) < 6 and tries < 200:
        tries += 1
        if fam == 'factorial':
            x = mp.mpf(rng.uniform(3.1, 9.7))
        elif fam == 'logs' and rng.random() < 0.6:
            x = mp.mpf(rng.uniform(0.2, 6))
        else:
            x = mp.mpf(rng.choice([-1, 1]) * rng.uniform(0.1, 4))
        y = mp.mpf(rng.choice([-1, 1]) * rng.uniform(0.1, 4))
        env = {'x': x, 'y': y}
        try:
            t = input_value(expr, env, real)
        except (Undef, ZeroDivisionError, ValueError):
            continue
        if real and abs(mp.im(t)) > mp.mpf('1e-35') * (1 + abs(t)):
            continue
        if cmd == 'numerator' or cmd == 'denominator':
            envs.append((env, None))
        else:
            envs.append((env, t))
    if is_error(got):
        if not envs and ('Non-Real' in got or 'Undefined' in got):
            tally.add('honest', flags, line, got)
        elif 'Memory' in got or 'Overflow' in got:
            tally.add('honest', flags, line, got)
        elif envs:
            tally.add('wrong', flags, line, got, 'error where the input has values, e.g. x=%s y=%s' % (
                mp.nstr(envs[0][0]['x'], 8), mp.nstr(envs[0][0]['y'], 8)))
        else:
            tally.add('honest', flags, line, got)
        return
    try:
        ans = read_answer(got)
    except ParseError:
        tally.add('honest', flags, line, got, 'unread')
        return
    if cmd in ('numerator', 'denominator'):
        tally.add('right', flags, line, got)  # checked as a pair below
        return
    exact = '--decimal' not in flags
    tol = mp.mpf('1e-25') if exact else mp.mpf('1e-11')
    symbolic_decimal = not exact and any(ch.isalpha() for ch in got.replace('ᴇ', ''))
    if symbolic_decimal:
        tol = mp.mpf('1e-6')
    for env, t in envs:
        try:
            a = ev(ans, env, real=real)
        except (Undef, ZeroDivisionError, ValueError) as ex:
            tally.add('wrong', flags, line, got, 'answer undefined at x=%s y=%s (input %s)' % (
                mp.nstr(env['x'], 10), mp.nstr(env['y'], 10), mp.nstr(t, 12)))
            return
        if not isinstance(a, (mp.mpf, mp.mpc)) and not isinstance(a, (int, float)):
            tally.add('wrong', flags, line, got, 'not a value')
            return
        if symbolic_decimal and abs(a - t) < mp.mpf('1e-7'):
            continue
        if not close(a, t, tol):
            tally.add('wrong', flags, line, got, 'x=%s y=%s: answer %s, input %s' % (
                mp.nstr(env['x'], 10), mp.nstr(env['y'], 10), mp.nstr(a, 15), mp.nstr(t, 15)))
            return
    tally.add('right', flags, line, got)


def check_num_den(expr, n_out, d_out, real, rng, tally, flags, line):
    """numerator/denominator: N/D equals the input, and N and D share no factor."""
    try:
        n = read_answer(n_out)
        d = read_answer(d_out)
    except ParseError:
        return
    for _ in range(5):
        env = {'x': mp.mpf(rng.uniform(-3, 3)), 'y': mp.mpf(rng.uniform(-3, 3))}
        try:
            t = input_value(expr, env, real)
            a = ev(n, env, real=real) / ev(d, env, real=real)
        except (Undef, ZeroDivisionError, ValueError):
            continue
        if not close(a, t, mp.mpf('1e-25')):
            tally.add('wrong', flags, line, 'N=%s D=%s' % (n_out, d_out), 'N/D %s, input %s' % (mp.nstr(a, 12), mp.nstr(t, 12)))
            return
    try:
        tr = {'×': '*', '^': '**', 'ⅈ': 'I', 'π': 'pi'}
        ns, ds = n_out, d_out
        for k, v in tr.items():
            ns, ds = ns.replace(k, v), ds.replace(k, v)
        g = sp.gcd(sp.sympify(ns), sp.sympify(ds))
        if sp.Poly(g, *sorted(sp.sympify(ns + '+' + ds).free_symbols, key=str) or [sp.Symbol('x')]).total_degree() > 0:
            tally.add('wrong', flags, line, 'N=%s D=%s' % (n_out, d_out), 'common factor %s left' % g)
    except Exception:
        pass


def main():
    ap = common_args('simplify, combine, numerator, denominator, expand and factor of random forms, judged by value.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    modes = [['--real'], ['--complex'], ['--real', '--decimal']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        real = '--complex' not in flags
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        for i in range(per):
            fam, f = FAMS[i % len(FAMS)]
            cmd, expr = f(rng)
            line = '%s(%s)' % (cmd, expr) if cmd else expr
            got, _ = r.run(line)
            judge_value(line, expr, got, real, rng, tally, flags, fam, cmd)
            if cmd in ('numerator', 'denominator') and not is_error(got) and got not in ('HANG',) and not got.startswith('CRASH'):
                other = 'denominator' if cmd == 'numerator' else 'numerator'
                got2, _ = r.run('%s(%s)' % (other, expr))
                if not is_error(got2) and got2 != 'HANG' and not got2.startswith('CRASH'):
                    nn, dd = (got, got2) if cmd == 'numerator' else (got2, got)
                    if '--decimal' not in flags:
                        check_num_den(expr, nn, dd, real, rng, tally, flags, line)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
