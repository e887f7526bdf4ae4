#!/usr/bin/env python3
"""abs, signum and arg of exact constants (Gaussian rationals, surd parts, products, whole and
fractional powers, polar forms c*e^(t*i), real constants minus close rationals, powers b^(c+d*i))
in Complex mode, Radian and Degree, Standard and Decimal; exact answers must equal the mpmath value
to 30 digits, decimal answers must be it rounded to 13 significant digits in each part."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
from _shared import _LOC, _TR
# ---- abs, signum and arg of exact constants: inputs and judge ----
import mpmath
mpmath.mp.dps = 50
MODES = {'rad-std': ['--complex'], 'rad-dec': ['--complex', '--decimal'],
         'deg-std': ['--complex', '--angle', 'deg'], 'deg-dec': ['--complex', '--angle', 'deg', '--decimal']}

def rat(rng, R=12):
    p = rng.randint(-R, R)
    q = rng.choice([1, 1, 1, 2, 3, 4, 5, 7])
    return sp.Rational(p, q)

def rtext(r):
    r = sp.Rational(r)
    return '(%d/%d)' % (r.p, r.q) if r.q != 1 else '(%d)' % r.p

def value(rng):
    """A constant as calculator text and as a sympy value."""
    k = rng.choice(['gauss', 'gauss', 'surd', 'prod', 'power', 'root', 'polar', 'polar', 'close', 'close', 'realsurd', 'cpow', 'cpow'])
    if k == 'cpow':
        bt, bv = rng.choice([('2', sp.Integer(2)), ('3', sp.Integer(3)), ('(1/2)', sp.Rational(1, 2)), ('π', sp.pi),
                             ('_e', sp.E), ('(-2)', sp.Integer(-2)), ('(-3)', sp.Integer(-3)), ('(5/3)', sp.Rational(5, 3))])
        c = sp.Rational(rng.randint(-3, 3), rng.choice([1, 2]))
        d = sp.Rational(rng.randint(-6, 6), rng.choice([1, 2, 3]))
        if d == 0:
            d = sp.Integer(-1)
        return k, '%s^(%s+%s*_i)' % (bt, rtext(c), rtext(d)), bv ** (c + d * sp.I)
    if k == 'gauss':
        a, b = rat(rng), rat(rng)
        return k, '%s+%s*_i' % (rtext(a), rtext(b)), a + b * sp.I
    if k == 'surd':
        a, b, c, d = rat(rng, 5), rat(rng, 5), rat(rng, 5), rat(rng, 5)
        n, m = rng.choice([2, 3, 5, 6, 7]), rng.choice([2, 3, 5, 10])
        return k, '(%s+%s*√(%d))+(%s+%s*√(%d))*_i' % (rtext(a), rtext(b), n, rtext(c), rtext(d), m), \
            (a + b * sp.sqrt(n)) + (c + d * sp.sqrt(m)) * sp.I
    if k == 'prod':
        a, b, c, d = rat(rng, 6), rat(rng, 6), rat(rng, 6), rat(rng, 6)
        return k, '(%s+%s*_i)*(%s+%s*_i)' % (rtext(a), rtext(b), rtext(c), rtext(d)), (a + b * sp.I) * (c + d * sp.I)
    if k == 'power':
        a, b = rng.randint(-4, 4), rng.randint(-4, 4)
        n = rng.randint(2, 14)
        return k, '(%d+%d*_i)^%d' % (a, b, n), sp.expand((a + b * sp.I) ** n)
    if k == 'root':
        a, b = rng.randint(-9, 9), rng.randint(-9, 9)
        n = rng.choice([2, 3, 4])
        return k, '(%d+%d*_i)^(1/%d)' % (a, b, n), (a + b * sp.I) ** sp.Rational(1, n)
    if k == 'polar':
        c = rat(rng, 6)
        if rng.random() < 0.5:
            t = sp.Rational(rng.randint(-40, 40), rng.choice([1, 2, 3, 4, 6, 12]))
            return k, '%s*_e^(%s*π*_i)' % (rtext(c), rtext(t)), c * sp.exp(t * sp.pi * sp.I)
        t = sp.Rational(rng.randint(-30, 30), rng.choice([1, 2, 3, 7]))
        return k, '%s*_e^(%s*_i)' % (rtext(c), rtext(t)), c * sp.exp(t * sp.I)
    if k == 'close':
        # a real constant minus a close rational: the sign needs digits
        base = rng.choice(['√(%d)', '(%d)^(1/3)', 'π', '_e', 'ln(%d)'])
        n = rng.choice([2, 3, 5, 7, 10, 11, 13, 17])
        txt = base % n if '%d' in base else base
        val = {'√(%d)': sp.sqrt(n), '(%d)^(1/3)': sp.root(n, 3), 'π': sp.pi, '_e': sp.E, 'ln(%d)': sp.log(n)}[base]
        cf = sp.continued_fraction_convergents(sp.continued_fraction_iterator(val))
        conv = None
        for i, cv in zip(range(rng.randint(2, 14)), cf):
            conv = cv
        sgn = rng.choice([1, -1])
        if rng.random() < 0.5:
            return k, '%d*(%s-%s)' % (sgn, txt, rtext(conv)), sgn * (val - conv)
        re_part = rat(rng, 3)
        return k, '(%s-%s)*_i+%s' % (txt, rtext(conv), rtext(re_part)), (val - conv) * sp.I + re_part
    a, b = rat(rng, 9), rat(rng, 9)
    n = rng.choice([2, 3, 5, 6, 7, 8, 10, 12])
    return k, '%s+%s*√(%d)' % (rtext(a), rtext(b), n), a + b * sp.sqrt(n)

def parse_deg(s):
    loc = dict(_LOC)
    loc['atan'] = lambda u: sp.atan(u) * 180 / sp.pi
    loc['asin'] = lambda u: sp.asin(u) * 180 / sp.pi
    loc['acos'] = lambda u: sp.acos(u) * 180 / sp.pi
    loc['sin'] = lambda u: sp.sin(u * sp.pi / 180)
    loc['cos'] = lambda u: sp.cos(u * sp.pi / 180)
    loc['tan'] = lambda u: sp.tan(u * sp.pi / 180)
    return parse_expr(to_py(s), local_dict=loc, transformations=_TR)

def truth(fn, z, deg):
    zz = mpmath.mpc(complex(sp.N(sp.re(z), 60)), 0) if False else mpmath.mpc(sp.N(sp.re(z), 60), sp.N(sp.im(z), 60))
    if fn == 'abs':
        return abs(zz)
    if fn == 'signum':
        return zz / abs(zz) if zz != 0 else None
    if zz == 0:
        return None
    a = mpmath.atan2(zz.imag, zz.real)
    if zz.imag == 0 and zz.real < 0:
        a = mpmath.pi
    return a * 180 / mpmath.pi if deg else a

def cases(rng, count):
    out = []
    for _ in range(count):
        k, txt, z = value(rng)
        if k == 'close' and txt.endswith(')') is False:
            pass
        fn = rng.choice(['abs', 'signum', 'arg', 'arg'])
        out.append((k, fn, '%s(%s)' % (fn, txt), z))
    return out

def judge(fn, z, out, mode):
    deg = mode.startswith('deg')
    t = truth(fn, z, deg)
    if is_internal(out):
        return 'wrong', 'internal error'
    if t is None:
        return ('right', '') if ('Undefined' in out) else ('wrong', 'expected Undefined')
    if is_error(out) or 'Undefined' in out:
        return ('honest', out) if any(h in out for h in HONEST) and 'Undefined' not in out else ('wrong', out)
    if fn + '(' in out:
        return 'honest', 'kept as typed'
    try:
        g = parse_deg(out) if deg else parse(out)
        gv = mpmath.mpc(sp.N(sp.re(g), 40), sp.N(sp.im(g), 40))
    except Exception as ex:
        return 'wrong', 'unreadable: %s' % out
    tc = mpmath.mpc(t)
    if mode.endswith('std'):
        if abs(gv - tc) <= mpmath.mpf(10) ** -30 * max(1, abs(tc)):
            return 'right', ''
        return 'wrong', 'value %s, truth %s' % (mpmath.nstr(gv, 15), mpmath.nstr(tc, 15))
    # decimal: each part to 13 significant digits
    worst = 0
    for sv, tv in ((gv.real, tc.real), (gv.imag, tc.imag)):
        if tv == 0 or abs(tv) <= mpmath.mpf(10) ** -30 * abs(tc):
            if sv != 0:
                return 'wrong', 'a part %s where the truth is 0' % mpmath.nstr(sv, 15)
            continue
        worst = max(worst, units_off(sv, tv, 13))
    if worst <= 0.5 + 1e-9:
        return 'right', ''
    return 'wrong', 'truth %s (%.2f units of the 13th digit)' % (mpmath.nstr(tc, 16), worst)

def main():
    ap = argparse.ArgumentParser(description='abs, signum and arg of exact complex and real constants in four modes.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='abs_signum_arg_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400, help='lines per mode')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    total = 0
    with open(a.out, 'w') as fo:
        for mode, opts in MODES.items():
            lines = [c[2] for c in cs]
            res = run_lines(a.bin, lines, opts=opts, batch=50)
            for (kind, fn, line, z), (out, st) in zip(cs, res):
                total += 1
                if st == 'hang':
                    v, why = 'hang', out
                elif st == 'crash':
                    v, why = 'wrong', 'crash ' + out
                else:
                    v, why = judge(fn, z, out, mode)
                counts[v] += 1
                key = '%s/%s/%s' % (mode, fn, kind)
                bykind.setdefault(key, {}).setdefault(v, 0)
                bykind[key][v] += 1
                if v != 'right':
                    fo.write(json.dumps({'mode': mode, 'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (total, counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        if set(v) != {'right'}:
            print('  %-28s %s' % (k, v))

if __name__ == '__main__':
    main()
