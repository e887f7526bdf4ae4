#!/usr/bin/env python3
"""Coordinate conversions in volume: toPol, toRect, toCyl and toSph of
random vectors (rows and columns; integers, fractions, square roots,
decimals, large and tiny values; rectangular, polar, cylindrical and
spherical input written with the angle mark), with and without the
coordinate number, in Radian and Degree, Standard and Decimal. Each answer
is read back and compared with mpmath: exact answers to 30 digits (trig
functions read in the answer's angle unit), decimals at the digits shown."""
from _shared import *  # the runner and reader these scripts share
def val_text(r, decimal):
    k = r.random()
    if k < 0.3:
        v = r.randint(-9, 9)
        return '(%d)' % v, mp.mpf(v)
    if k < 0.5:
        p, q = r.randint(-30, 30), r.randint(1, 12)
        return '(%d/%d)' % (p, q), mp.mpf(p) / q
    if k < 0.65:
        n = r.randint(2, 20)
        s = r.choice([1, -1])
        return '(%d*sqrt(%d))' % (s, n), s * mp.sqrt(n)
    if k < 0.72:
        mant = r.randint(1, 10 ** r.randint(2, 12))
        e = r.randint(-15, 15)
        s = r.choice(['', '-'])
        return '(%s%d_E%d)' % (s, mant, e), mp.mpf(s + str(mant)) * mp.mpf(10) ** e
    if k < 0.8:
        e = r.randint(4, 12)
        s = r.choice([1, -1])
        return '(%d/10^%d)' % (s, e), mp.mpf(s) / mp.mpf(10) ** e
    v = r.randint(-10 ** 15, 10 ** 15)
    return '(%d)' % v, mp.mpf(v)

def angle_text(r, deg):
    k = r.random()
    if deg:
        if k < 0.5:
            v = r.choice([0, 30, 45, 60, 90, 120, 135, 150, 180, -30, -45, -90, -135, 270, 360, 405])
            return '%d' % v, mp.mpf(v)
        if k < 0.8:
            v = r.randint(-720, 720)
            return '%d' % v, mp.mpf(v)
        p, q = r.randint(-400, 400), r.randint(1, 7)
        return '%d/%d' % (p, q), mp.mpf(p) / q
    if k < 0.6:
        p, q = r.randint(-8, 8), r.choice([1, 2, 3, 4, 6, 12])
        return '%d*π/%d' % (p, q), mp.pi * p / q
    if k < 0.8:
        v = r.randint(-7, 7)
        return '%d' % v, mp.mpf(v)
    p, q = r.randint(-30, 30), r.randint(1, 9)
    return '%d/%d' % (p, q), mp.mpf(p) / q

def to_rad(a, deg):
    return a * mp.pi / 180 if deg else a

def from_rad(a, deg):
    return a * 180 / mp.pi if deg else a

def unit_locals(deg):
    loc = dict(LOC)
    if deg:
        f = sp.pi / 180
        loc.update({'sin': lambda u: sp.sin(u * f), 'cos': lambda u: sp.cos(u * f), 'tan': lambda u: sp.tan(u * f),
                    'asin': lambda u: sp.asin(u) / f, 'acos': lambda u: sp.acos(u) / f,
                    'atan': lambda u: sp.atan(u) / f})
    return loc

def num_of(text, deg):
    e = sp.sympify(to_py(text), locals=unit_locals(deg))
    v = sp.N(e, 40)
    if v.has(sp.I) and abs(sp.im(v)) > 1e-30:
        raise ValueError('complex')
    return mp.mpf(str(sp.re(v)))

def close(text, truth, deg, decimal, angle=False):
    """right / last / wrong; angles compared modulo a full turn."""
    if decimal:
        k = judge_decimal(text, truth)
        if k != 'wrong' or not angle:
            return k
        turn = 360 if deg else 2 * mp.pi
        for s in (-1, 1):
            if judge_decimal(text, truth + s * turn) != 'wrong':
                return 'wrong'  # right point, wrong range of the angle
        return 'wrong'
    try:
        v = num_of(text, deg)
    except Exception:
        return 'wrong'
    tol = mp.mpf(10) ** -25 * max(1, abs(truth))
    return 'right' if abs(v - truth) <= tol else 'wrong'

def rect_of(kind, vals, deg):
    if kind == 'rect':
        return list(vals)
    if kind == 'pol':
        r_, t = vals
        t = to_rad(t, deg)
        return [r_ * mp.cos(t), r_ * mp.sin(t)]
    if kind == 'cyl':
        r_, t, z = vals
        t = to_rad(t, deg)
        return [r_ * mp.cos(t), r_ * mp.sin(t), z]
    rho, t, p = vals
    t, p = to_rad(t, deg), to_rad(p, deg)
    return [rho * mp.sin(p) * mp.cos(t), rho * mp.sin(p) * mp.sin(t), rho * mp.cos(p)]

def expected(cmd, xyz, deg):
    big = max([abs(v) for v in xyz] + [mp.mpf(1)])
    xyz = [mp.mpf(0) if abs(v) < big * mp.mpf(10) ** -30 else v for v in xyz]
    x, y = xyz[0], xyz[1]
    if cmd == 'toRect':
        return xyz, [False] * len(xyz)
    th = from_rad(mp.atan2(y, x), deg)
    if cmd == 'toPol':
        return [mp.sqrt(x * x + y * y), th], [False, True]
    z = xyz[2]
    if cmd == 'toCyl':
        return [mp.sqrt(x * x + y * y), th, z], [False, True, False]
    rho = mp.sqrt(x * x + y * y + z * z)
    return [rho, th, from_rad(mp.atan2(mp.sqrt(x * x + y * y), z), deg)], [False, True, True]

def build(r, deg, decimal):
    kind = r.choice(['rect', 'rect', 'pol', 'cyl', 'sph'])
    if kind == 'pol':
        n = 2
    elif kind in ('cyl', 'sph'):
        n = 3
    else:
        n = r.choice([2, 3])
    texts, vals = [], []
    for i in range(n):
        marked = (kind in ('pol', 'cyl') and i == 1) or (kind == 'sph' and i in (1, 2))
        if marked:
            t, v = angle_text(r, deg)
            texts.append('∠(%s)' % t)
        else:
            t, v = val_text(r, decimal)
            if kind != 'rect' and i == 0:
                t, v = t.replace('(-', '('), abs(v)
            texts.append(t)
        vals.append(v)
    xyz = rect_of(kind, vals, deg)
    cmds = ['toRect', 'toPol'] if n == 2 else ['toRect', 'toCyl', 'toSph']
    cmd = r.choice(cmds)
    if abs(xyz[0]) + abs(xyz[1]) < mp.mpf(10) ** -20 and cmd != 'toRect':
        return None
    column = r.random() < 0.25
    mat = '[%s]' % ','.join('[%s]' % t for t in texts) if column else '[[%s]]' % ','.join(texts)
    k = None
    if r.random() < 0.35:
        k = r.randint(1, n)
    line = '%s(%s%s)' % (cmd, mat, '' if k is None else ',%d' % k)
    return line, cmd, xyz, k, column

def main():
    mp.mp.dps = 80
    args = parse_args(2000, 'coordinate_conversion_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('rad-std', False, False, ['--angle', 'rad']), ('deg-std', True, False, ['--angle', 'deg']),
             ('rad-dec', False, True, ['--angle', 'rad', '--decimal']),
             ('deg-dec', True, True, ['--angle', 'deg', '--decimal'])]
    for mname, deg, decimal, opts in modes:
        cases = [c for c in (build(r, deg, decimal) for _ in range(args.count // 4)) if c]
        answers = casline(args.bin, [c[0] for c in cases], opts)
        for (line, cmd, xyz, k, column), ans in zip(cases, answers):
            want, is_angle = expected(cmd, xyz, deg)
            truth = '{%s}' % ','.join(mp.nstr(w, 15) for w in want)
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, truth)
                continue
            if is_error(ans):
                tally.add('honest', line, mname, ans, truth)
                continue
            if k is not None:
                kind = close(ans, want[k - 1], deg, decimal, is_angle[k - 1])
                tally.add(kind, line, mname, ans, mp.nstr(want[k - 1], 15))
                continue
            try:
                rows = parse_matrix(ans)
            except ValueError:
                tally.add('wrong', line, mname, ans, truth)
                continue
            elems = [row[0] for row in rows] if column else rows[0]
            if (column and len(rows) != len(want)) or (not column and len(rows) != 1) or len(elems) != len(want):
                tally.add('wrong', line, mname, ans, truth)
                continue
            worst = 'right'
            for j, (e, w) in enumerate(zip(elems, want)):
                e = e.strip()
                if is_angle[j]:
                    if not e.startswith('∠'):
                        worst = 'wrong'
                        break
                    e = e[1:]
                    if e.startswith('(') and e.endswith(')'):
                        e = e[1:-1]
                kd = close(e, w, deg, decimal, is_angle[j])
                if kd == 'wrong':
                    worst = 'wrong'
                    break
                if kd == 'last':
                    worst = 'last'
            tally.add(worst, line, mname, ans, truth)
    tally.report(args.out)

main()
