#!/usr/bin/env python3
"""Trigonometric rewriting in volume: tExpand, tCollect, expToTrig and
trigToExp of random expressions (sines, cosines and tangents of sums and
integer multiples of x and y, with constant shifts; products and powers of
sines and cosines; hyperbolic functions; powers of e with real and
imaginary exponents in Complex mode; inverse functions), in Radian, Degree,
Complex and Assistant. Each answer must equal the input at six random
points (sympy, 30 digits, trig read in the mode's angle unit); tExpand must
leave no sine or cosine of a sum or multiple, tCollect no product or power
of sines and cosines."""
from _shared import *  # the runner and reader these scripts share
SHIFTS_RAD = ['', '+π/3', '-π/4', '+1', '+π/6', '+2']
SHIFTS_DEG = ['', '+30', '-45', '+60', '+15', '+90']

def arg(r, deg):
    k = r.randint(1, 5) * r.choice([1, -1])
    text = ('%d*x' % k) if k != 1 else 'x'
    if r.random() < 0.5:
        m = r.randint(1, 3) * r.choice([1, -1])
        text += '+%d*y' % m if m > 0 else '%d*y' % m
    text += r.choice(SHIFTS_DEG if deg else SHIFTS_RAD) if r.random() < 0.4 else ''
    return text

def expand_case(r, deg):
    f = r.choice(['sin', 'cos', 'cos', 'sin', 'tan'])
    if f == 'tan':
        k = r.randint(2, 4) * r.choice([1, -1])
        a = r.choice(['%d*x' % k, 'x+y', 'x-y', 'x+y+z', '2*x+y'])
        return 'tan(%s)' % a
    e = '%s(%s)' % (f, arg(r, deg))
    if r.random() < 0.4:
        e = '%s*%s(%s)' % (e, r.choice(['sin', 'cos']), arg(r, deg))
    if r.random() < 0.3:
        e = '%d+%s' % (r.randint(-3, 3), e)
    return e

def collect_case(r, deg):
    parts = []
    for _ in range(r.randint(1, 3)):
        m, n = r.randint(0, 4), r.randint(0, 4)
        if m + n == 0:
            m = 2
        u = r.choice(['x', '2*x', 'x+y', 'y'])
        term = '*'.join(filter(None, ['sin(%s)^%d' % (u, m) if m else '', 'cos(%s)^%d' % (u, n) if n else '']))
        c = r.randint(-3, 3) or 1
        parts.append('%d*%s' % (c, term))
    e = '+'.join(parts)
    if r.random() < 0.15:
        e = '1/(%s)' % e
    return e

def exp_case(r, cplx):
    k = r.randint(1, 3) * r.choice([1, -1])
    if cplx:
        return r.choice(['_e^(%d*_i*x)' % k, '_e^(x+%d*_i*y)' % k, '_e^(_i*x)+_e^(-_i*x)', '%d*_e^(%d*x)' % (k, k),
                         '_e^(-%d*_i*x)*_e^(y)' % abs(k), '_e'])
    return r.choice(['_e^(%d*x)' % k, '_e^(x)-_e^(-x)', '%d*_e' % k, '_e^(x+y)', '(_e^(x)+_e^(-x))/2'])

def toexp_case(r, cplx):
    return r.choice(['sin(%s)' % r.choice(['x', '2*x', 'x+y']), 'cos(x)', 'tan(x)', 'sinh(x)', 'cosh(2*x)',
                     'tanh(x)', 'sin(x)*cos(x)', 'sinh⁻¹(x)', 'tanh⁻¹(x/3)', 'cosh⁻¹(x+2)']
                    + (['sin⁻¹(x/2)', 'cos⁻¹(x/3)', 'tan⁻¹(x)'] if cplx else []))

POINTS = [(sp.Rational(3, 10), sp.Rational(7, 10), sp.Rational(-1, 5)), (sp.Rational(11, 10), sp.Rational(-2, 5), sp.Rational(1, 3)),
          (sp.Rational(-9, 10), sp.Rational(13, 10), sp.Rational(2, 7)), (sp.Rational(1, 7), sp.Rational(1, 9), sp.Rational(5, 4)),
          (sp.Rational(5, 3), sp.Rational(-7, 6), sp.Rational(3, 11)), (sp.Rational(-2, 3), sp.Rational(4, 9), sp.Rational(-5, 8))]

def locs(deg):
    loc = dict(LOC)
    loc['z'] = Z
    if deg:
        f = sp.pi / 180
        loc.update({'sin': lambda u: sp.sin(u * f), 'cos': lambda u: sp.cos(u * f), 'tan': lambda u: sp.tan(u * f),
                    'asin': lambda u: sp.asin(u) / f, 'acos': lambda u: sp.acos(u) / f, 'atan': lambda u: sp.atan(u) / f})
    return loc

def same_value(a, b, deg):
    scale = 30 if deg else 1
    bad = 0
    for (px, py, pz) in POINTS:
        s = {X: px * scale, Y: py * scale, Z: pz * scale}
        try:
            va, vb = sp.N(a.subs(s), 30), sp.N(b.subs(s), 30)
        except Exception:
            return False
        if va.has(sp.zoo, sp.nan) or vb.has(sp.zoo, sp.nan):
            continue
        if abs(va - vb) > 1e-20 * max(1, abs(vb)):
            bad += 1
    return bad == 0

def trig_atoms(e):
    return [a for a in e.atoms(sp.sin, sp.cos, sp.tan)]

def expanded_shape(e):
    for a in trig_atoms(e):
        u = a.args[0]
        if isinstance(a, sp.tan):
            continue
        if u.is_Add:
            if not all(t.is_number for t in u.args[1:]) and len([t for t in u.args if not t.is_number]) > 1:
                return False
        if u.is_Mul and u.args[0].is_Integer and abs(u.args[0]) > 1:
            return False
    return True

def collected_shape(e):
    e = sp.expand(sp.together(e))
    num, den = sp.fraction(sp.together(e))
    for part in (sp.expand(num), sp.expand(den)):
        for term in sp.Add.make_args(part):
            cnt = 0
            for f in sp.Mul.make_args(term):
                b, ex = f.as_base_exp()
                if isinstance(b, (sp.sin, sp.cos)):
                    cnt += int(ex) if ex.is_Integer else 1
            if cnt > 1:
                return False
    return True

def main():
    args = parse_args(2000, 'trig_rewrite_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('rad', ['--angle', 'rad'], False, False), ('deg', ['--angle', 'deg'], True, False),
             ('complex', ['--complex'], False, True), ('assistant', ['--display', 'assistant'], False, False)]
    for mname, opts, deg, cplx in modes:
        cases = []
        for _ in range(args.count // len(modes)):
            cmd = r.choice(['tExpand', 'tExpand', 'tCollect', 'tCollect', 'expToTrig', 'trigToExp'])
            if cmd == 'tExpand':
                e = expand_case(r, deg)
            elif cmd == 'tCollect':
                e = collect_case(r, deg)
            elif cmd == 'expToTrig':
                e = exp_case(r, cplx)
            else:
                e = toexp_case(r, cplx)
            cases.append(('%s(%s)' % (cmd, e), cmd, e))
        for (line, cmd, e), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
                continue
            if is_error(ans):
                tally.add('honest', line, mname, ans, '')
                continue
            try:
                loc = locs(deg)
                got = sp.sympify(to_py(ans), locals=loc)
                want = sp.sympify(to_py(e), locals=loc)
            except Exception as ex:
                tally.add('wrong', line, mname, ans, 'unreadable')
                continue
            ok = same_value(got, want, deg)
            shape = True
            plain = sp.sympify(to_py(ans), locals=LOC) if deg else got
            if ok and cmd == 'tExpand':
                shape = expanded_shape(plain)
            if ok and cmd == 'tCollect':
                shape = collected_shape(plain)
            kind = 'right' if ok and shape else 'wrong'
            tally.add(kind, line, mname, ans, 'value' if not ok else ('shape' if not shape else ''))
    tally.report(args.out)

main()
