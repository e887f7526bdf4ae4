#!/usr/bin/env python3
"""Volume check (writes no vectors): rewrites of powers inside abs and
logarithms, and of arg(conjg(...)), judged by value against mpmath.

Families (each in Real and Complex mode, Standard and Decimal, Degree for
arg):
- abspow: simplify(abs(A)^e * M) and the plain line, A linear or a product
  of names, e integer or fraction (even and odd denominators), M 1, a
  number, a name or another abs.
- lnpow: ln(B^e), log(B^e), ln(c*B^e) with |e| <= 1 and beyond, B = x,
  -x, x - 2, 2 - x, 3*x.
- argconj: arg(conjg(A)), alone, under x <= -3, x > 0, x = v.

The truth is the typed line evaluated at sample points of x and y with
the calculator's readings: in Real mode a power with a fraction of odd
denominator is the real root (a negative base keeps its sign for an odd
numerator), any other power, ln or log of a negative value has no value;
in Complex mode every power and logarithm is the principal one. The answer
is read with the same rules; a Decimal answer's exponent that shows a
fraction of denominator up to 12 to ten digits (0.4, 0.3333333333) is read
as that fraction, as the typed line had it. A line is wrong when the answer
has no value, or another value, at a point where the typed line has one,
or a value where the typed line has none; an error or a line kept as typed
is honest.

usage: python3 power_rewrite_volume_check.py --bin DIR [--old DIR]
       [--seed N] [--count N] [--out FILE]
With --old the same lines run on both builds: counts for each, and every
line right with the old build and not right with the new one.
"""
import argparse
import random
import re
import subprocess

import mpmath as mp
import sympy as sp

mp.mp.dps = 30
X, Y = sp.symbols('x y')
POINTS = [(-4.3, -2.5), (-2.5, 1.9), (-0.7, -4.3), (0.6, 3.7), (1.9, -0.7), (3.7, 0.6), (-3.4, 2.6), (5.2, -3.1)]


class NoValue(Exception):
    pass


def to_py(s):
    s = s.strip()
    s = re.sub(r'([0-9\)])ⅈ', r'\1*ⅈ', s)
    s = s.replace('×', '*').replace('ⅈ', 'I').replace('ⅇ', 'E').replace('π', 'pi').replace('−', '-')
    for f in ('sinh', 'cosh', 'tanh', 'sin', 'cos', 'tan'):
        s = s.replace(f + '⁻¹', 'a' + f)
    s = s.replace('^', '**').replace('conjg(', 'conjugate(').replace('signum(', 'sign(')
    s = re.sub(r'ᴇ\+?(-?\d+)', r'*10**(\1)', s)
    s = re.sub(r'(\d)([a-zA-Z\(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    # a typed or shown fraction is one number, not a quotient to work out
    s = re.sub(r'\((-?\d+)/(\d+)\)', r'Rational(\1,\2)', s)
    return s


LOG10, ARG, CONJ, SIGN = (sp.Function(n) for n in ('log10', 'argf', 'conjf', 'signf'))
LOC = {'x': X, 'y': Y, 'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'Rational': sp.Rational,
       'ln': lambda u, **kw: sp.log(u, evaluate=False), 'log': lambda u, **kw: LOG10(u),
       'abs': lambda u, **kw: sp.Abs(u, evaluate=False), 'arg': lambda u, **kw: ARG(u),
       'conjugate': lambda u, **kw: CONJ(u), 'sign': lambda u, **kw: SIGN(u)}


def parse(text):
    with sp.evaluate(False):
        return sp.sympify(to_py(text), locals=LOC)


def real_of(v, real):
    if real:
        if abs(mp.im(v)) > mp.mpf('1e-20') * (1 + abs(v)):
            raise NoValue()
        return mp.mpc(mp.re(v), 0)
    return v


READ_DECIMAL_EXPONENTS = [False]


def shown_fraction(x):
    """A Decimal answer shows a fraction exponent in decimals (2/5 as 0.4,
    1/3 as 0.3333333333): such a decimal is read as the fraction it shows."""
    if not (READ_DECIMAL_EXPONENTS[0] and x.is_Float):
        return x
    v = sp.Rational(str(x))
    for q in range(1, 13):
        p = round(float(v) * q)
        if abs(float(v) - p / q) < 1e-9:
            return sp.Rational(p, q)
    return x


def ev(e, env, real, degree):
    """The value of a parsed line at env, with the calculator's readings."""
    if e.is_Symbol:
        return mp.mpc(env[e.name])
    if e is sp.pi:
        return mp.mpc(mp.pi)
    if e is sp.E:
        return mp.mpc(mp.e)
    if e is sp.I:
        if real:
            raise NoValue()
        return mp.mpc(0, 1)
    if e.is_Rational:
        return mp.mpc(mp.mpf(e.p) / e.q)
    if e.is_Float:
        return mp.mpc(mp.mpf(str(e)))
    args = [ev(a, env, real, degree) for a in e.args] if not e.is_Pow else None
    if e.is_Add:
        return real_of(mp.fsum(args), real)
    if e.is_Mul:
        r = mp.mpc(1)
        for a in args:
            r *= a
        return real_of(r, real)
    if e.is_Pow:
        b = ev(e.args[0], env, real, degree)
        x = shown_fraction(e.args[1])
        if x.is_Rational and not x.is_Integer:
            p, q = int(x.p), int(x.q)
            if b == 0 and p < 0:
                raise NoValue()
            if real:
                br = mp.re(b)
                if br < 0:
                    if q % 2 == 0:
                        raise NoValue()
                    root = -mp.power(-br, mp.mpf(1) / q)
                    return mp.mpc(mp.power(root, p))
                return mp.mpc(mp.power(br, mp.mpf(p) / q))
            return mp.power(b, mp.mpf(p) / q)
        xv = ev(x, env, real, degree)
        if x.is_Integer:
            if b == 0 and x < 0:
                raise NoValue()
            return mp.power(b, int(x))
        if b == 0:
            if mp.re(xv) > 0:
                return mp.mpc(0)
            raise NoValue()
        if real and mp.re(b) < 0:
            raise NoValue()
        return real_of(mp.power(b, xv), real)
    name = type(e).__name__
    a = args[0] if args else None
    if isinstance(e, sp.Abs):
        return mp.mpc(abs(a))
    if isinstance(e, sp.log):
        if a == 0:
            raise NoValue()
        return real_of(mp.log(a), real)
    if name == 'log10':
        if a == 0:
            raise NoValue()
        return real_of(mp.log(a) / mp.log(10), real)
    if name == 'argf':
        if a == 0:
            raise NoValue()
        t = mp.arg(a) if abs(mp.im(a)) > mp.mpf('1e-25') else (mp.pi if mp.re(a) < 0 else mp.mpf(0))
        return mp.mpc(t * 180 / mp.pi if degree else t)
    if name == 'conjf':
        return mp.conj(a)
    if name == 'signf':
        if a == 0:
            raise NoValue()
        return a / abs(a)
    raise ValueError('no reading for %s' % name)


def value(e, env, real, degree):
    try:
        return ev(e, env, real, degree)
    except (NoValue, ZeroDivisionError):
        return None


FRACTIONS = ['(1/2)', '(1/3)', '(2/3)', '(3/2)', '(-1/2)', '(3/4)', '(5/3)', '(-2/3)', '(2/5)', '(1/5)', '2', '(-1)', '3']


def lines(rng, count):
    out = []
    bases_abs = ['y', 'x', '(x-1)', '(x*y)', '(2*x+3)', '(y-2)']
    bases_ln = ['x', '(-x)', '(x-2)', '(2-x)', '(3*x)', 'y']
    args_arg = ['x', '(-x)', '(2*x)', '(x-1)', '(x*y)', '(x^3)']
    modes = [('--real',), ('--complex',), ('--real', '--decimal'), ('--complex', '--decimal')]
    for _ in range(count):
        fam = rng.choice(['abspow', 'abspow', 'lnpow', 'lnpow', 'argconj'])
        if fam == 'abspow':
            e = '%s^%s' % ('abs(%s)' % rng.choice(bases_abs), rng.choice(FRACTIONS))
            m = rng.choice(['1', '2', 'x', 'abs(x*y)', 'abs(y)'])
            body = e if m == '1' else '%s*%s' % (e, m)
            text = rng.choice(['simplify(%s)', '%s'] ) % body
            out.append((fam, rng.choice(modes), text, body, None))
        elif fam == 'lnpow':
            f = rng.choice(['ln', 'ln', 'log'])
            b = rng.choice(bases_ln)
            e = rng.choice(FRACTIONS)
            c = rng.choice(['', '', '3*', '(1/2)*'])
            body = '%s(%s%s^%s)' % (f, c, b, e)
            text = rng.choice(['%s', 'simplify(%s)', 'expand(%s)']) % body
            out.append((fam, rng.choice(modes), text, body, None))
        else:
            a = rng.choice(args_arg)
            body = 'arg(conjg(%s))' % a
            cond = rng.choice([None, 'x<=-3', 'x>0', 'x<0', 'x=-3', 'x=2'])
            mode = rng.choice([('--complex',), ('--complex', '--angle', 'deg'), ('--real',),
                               ('--complex', '--decimal'), ('--real', '--angle', 'deg')])
            text = body if cond is None else '%s|%s' % (body, cond)
            out.append((fam, mode, text, body, cond))
    return out


def run(bindir, items):
    """One casline process per mode; a line that kills it is rerun alone."""
    answers = [None] * len(items)
    groups = {}
    for i, it in enumerate(items):
        groups.setdefault(it[1], []).append(i)
    for mode, idxs in groups.items():
        for k in range(0, len(idxs), 40):
            chunk = idxs[k:k + 40]
            text = '\n'.join(items[i][2] for i in chunk) + '\n'
            p = subprocess.run(['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', '300', bindir + '/casline'] +
                               list(mode), input=text, capture_output=True, text=True)
            got = p.stdout.split('\n')[:len(chunk)]
            if p.returncode == 0 and len(got) == len(chunk):
                for i, g in zip(chunk, got):
                    answers[i] = g
                continue
            for i in chunk:
                q = subprocess.run(['timeout', '60', bindir + '/casline'] + list(mode), input=items[i][2] + '\n',
                                   capture_output=True, text=True)
                answers[i] = q.stdout.strip() if q.returncode == 0 else '<<rc %d>>' % q.returncode
    return answers


def points_for(cond):
    if cond is None:
        return POINTS
    m = re.match(r'x(<=|>|<|=)(-?\d+)', cond)
    op, c = m.group(1), float(m.group(2))
    if op == '=':
        return [(c, y) for _, y in POINTS[:3]]
    keep = {'<=': lambda v: v <= c, '<': lambda v: v < c, '>': lambda v: v > c}[op]
    return [p for p in POINTS if keep(p[0])] + [(c - 7.25 if op != '>' else c + 7.25, 1.3)]


def judge(item, ans):
    fam, mode, text, body, cond = item
    real = '--real' in mode
    degree = 'deg' in mode
    if ans is None or ans.startswith('<<'):
        return 'wrong', 'crash'
    if ans.startswith('ERROR') or '|' in ans or ans == text:
        return 'honest', ''
    try:
        typed = parse(body)
        shown = parse(ans)
    except Exception as ex:  # noqa: BLE001
        return 'honest', 'unread %s' % ex
    decimal = '--decimal' in mode
    READ_DECIMAL_EXPONENTS[0] = decimal
    tol = mp.mpf('1e-8') if decimal else mp.mpf('1e-20')
    compared = 0
    for xv, yv in points_for(cond):
        env = {'x': mp.mpf(xv), 'y': mp.mpf(yv)}
        t = value(typed, env, real, degree)
        try:
            s = value(shown, env, real, degree)
        except ValueError:
            return 'honest', 'unread'
        if t is None and s is None:
            continue
        if t is None:
            return 'wrong', 'value %s at x=%s y=%s where the line has none' % (mp.nstr(s, 8), xv, yv)
        if s is None:
            return 'wrong', 'no value at x=%s y=%s, the line has %s' % (xv, yv, mp.nstr(t, 12))
        compared += 1
        if abs(t - s) > tol * (1 + abs(t)):
            return 'wrong', 'at x=%s y=%s: %s for %s' % (xv, yv, mp.nstr(s, 12), mp.nstr(t, 12))
    return ('right', '') if compared else ('honest', 'no point')


def tally(items, answers, out):
    counts = {'right': 0, 'wrong': 0, 'honest': 0}
    kinds = []
    with open(out, 'w') as f:
        for item, ans in zip(items, answers):
            kind, note = judge(item, ans)
            counts[kind] += 1
            kinds.append(kind)
            if kind == 'wrong':
                f.write('%s\t%s\t%s\t%s\t%s\n' % (item[0], ' '.join(item[1]), item[2], ans, note))
    by = {}
    for item, k in zip(items, kinds):
        by.setdefault(item[0], {'right': 0, 'wrong': 0, 'honest': 0})[k] += 1
    print('right %(right)d  wrong %(wrong)d  honest %(honest)d' % counts, ' by family:', by)
    return kinds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--old')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1500)
    ap.add_argument('--out', default='power_rewrite_volume.failing.txt')
    args = ap.parse_args()
    items = lines(random.Random(args.seed), args.count)
    new_answers = run(args.bin, items)
    print('new:', args.bin)
    new_kinds = tally(items, new_answers, args.out)
    if args.old:
        old_answers = run(args.old, items)
        print('old:', args.old)
        old_kinds = tally(items, old_answers, args.out + '.old')
        reg = [(it, o, n) for it, ko, kn, o, n in zip(items, old_kinds, new_kinds, old_answers, new_answers)
               if ko == 'right' and kn != 'right']
        print('regressions (right with the old build, not now):', len(reg))
        for it, o, n in reg:
            print('  %s | %s | old %s | new %s' % (' '.join(it[1]), it[2], o, n))


if __name__ == '__main__':
    main()
