#!/usr/bin/env python3
"""Vector commands in volume: dotP, crossP, unitV and angle of random row
and column vectors of 2 and 3 elements (integers, fractions, square roots,
decimals, complex entries in Complex mode, polar-marked vectors), in Radian
and Degree, Standard and Decimal, and conjg of random complex values. Each
answer is read back and compared with mpmath (exact answers to 30 digits,
inverse cosines read in the answer's angle unit; decimals at the digits
shown)."""
from _shared import *  # the runner and reader these scripts share
def elem(r, cplx):
    k = r.random()
    if k < 0.35:
        v = r.randint(-9, 9)
        t, z = '(%d)' % v, mp.mpc(v)
    elif k < 0.55:
        p, q = r.randint(-20, 20), r.randint(1, 9)
        t, z = '(%d/%d)' % (p, q), mp.mpc(mp.mpf(p) / q)
    elif k < 0.7:
        n = r.randint(2, 15)
        t, z = 'sqrt(%d)' % n, mp.mpc(mp.sqrt(n))
    elif k < 0.85:
        mant, e = r.randint(1, 10 ** r.randint(1, 10)), r.randint(-8, 8)
        t, z = '(%d_E%d)' % (mant, e), mp.mpc(mant * mp.mpf(10) ** e)
    else:
        v = r.randint(-10 ** 14, 10 ** 14)
        t, z = '(%d)' % v, mp.mpc(v)
    if cplx and r.random() < 0.5:
        b = r.randint(-5, 5)
        t, z = '(%s+%d*_i)' % (t, b), z + mp.mpc(0, b)
    return t, z

def unit_locals(deg):
    loc = dict(LOC)
    if deg:
        f = sp.pi / 180
        loc.update({'sin': lambda u: sp.sin(u * f), 'cos': lambda u: sp.cos(u * f), 'tan': lambda u: sp.tan(u * f),
                    'asin': lambda u: sp.asin(u) / f, 'acos': lambda u: sp.acos(u) / f,
                    'atan': lambda u: sp.atan(u) / f})
    return loc

def value(text, deg):
    try:
        e = sp.sympify(to_py(text), locals=unit_locals(deg))
    except ValueError:
        # sympy's own factor cache can fail on large radicands: read unevaluated
        e = sp.sympify(to_py(text), locals=unit_locals(deg), evaluate=False)
    v = sp.N(e, 120)
    return mp.mpc(str(sp.re(v)), str(sp.im(v)))

def cmp_one(text, truth, deg, decimal):
    truth = mp.mpc(truth)
    if decimal and abs(truth.imag) < mp.mpf(10) ** -30:
        return judge_decimal(text, truth.real) if re.fullmatch(r'-?[\d.]+(ᴇ[+-]?\d+)?', text) else 'wrong'
    try:
        v = value(text, deg)
    except Exception:
        return 'wrong'
    tol = mp.mpf(10) ** (-9 if decimal else -25) * max(1, abs(truth))
    return 'right' if abs(v - truth) <= tol else 'wrong'

def vec(r, n, cplx, column):
    items = [elem(r, cplx) for _ in range(n)]
    text = '[%s]' % ','.join('[%s]' % t for t, _ in items) if column else '[[%s]]' % ','.join(t for t, _ in items)
    return text, [z for _, z in items]

def main():
    mp.mp.dps = 120
    args = parse_args(2000, 'vector_commands_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('rad-std', False, False, False, ['--angle', 'rad']),
             ('deg-std', True, False, False, ['--angle', 'deg']),
             ('rad-dec', False, True, False, ['--angle', 'rad', '--decimal']),
             ('deg-dec', True, True, False, ['--angle', 'deg', '--decimal']),
             ('cplx-std', False, False, True, ['--complex']),
             ('cplx-dec', False, True, True, ['--complex', '--decimal'])]
    for mname, deg, decimal, cplx, opts in modes:
        cases = []
        for _ in range(args.count // len(modes)):
            cmd = r.choice(['dotP', 'crossP', 'unitV', 'angle', 'angle', 'conjg' if cplx else 'dotP'])
            n = r.choice([2, 3])
            if cmd == 'angle' and not cplx and r.random() < 0.35:
                # nearly parallel or nearly opposite vectors
                base = [r.randint(-9, 9) or 1 for _ in range(n)]
                eps = r.choice(['1_E-%d' % r.randint(4, 12), '10^(-%d)' % r.randint(4, 12)])
                epsv = mp.mpf(10) ** -int(eps.split('-')[1].rstrip(')'))
                j = r.randrange(n)
                sgn = r.choice([1, -1])
                v = [mp.mpc(sgn * b) for b in base]
                v[j] += epsv
                vt = ['(%d)' % (sgn * b) for b in base]
                vt[j] = '(%d+%s)' % (sgn * base[j], eps)
                cases.append(('angle([[%s]],[[%s]])' % (','.join('(%d)' % b for b in base), ','.join(vt)), cmd,
                              [mp.mpc(b) for b in base], v, False))
                continue
            if cmd == 'conjg':
                t, z = elem(r, True)
                cases.append(('conjg(%s)' % t, cmd, [z], None, False))
                continue
            ta, u = vec(r, n, cplx, r.random() < 0.3)
            colb = r.random() < 0.3
            tb, v = vec(r, n, cplx, colb)
            if cmd == 'unitV':
                cases.append(('unitV(%s)' % ta, cmd, u, None, ta.startswith('[[') is False or ta.count('[') > 2))
            else:
                cases.append(('%s(%s,%s)' % (cmd, ta, tb), cmd, u, v, ta.count('[') > 2))
        answers = casline(args.bin, [c[0] for c in cases], opts)
        for (line, cmd, u, v, col), ans in zip(cases, answers):
            judge_vec(tally, mname, line, ans, cmd, u, v, col, deg, decimal)
    tally.report(args.out)

def judge_vec(tally, mname, line, ans, cmd, u, v, col, deg, decimal):
    if is_fault_marker(ans):
        tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
        return
    if cmd == 'conjg':
        truth = mp.conj(u[0])
        tally.add(cmp_one(ans, truth, deg, decimal) if not is_error(ans) else 'honest', line, mname, ans, str(truth))
        return
    if cmd == 'dotP':
        truth = [sum(a * mp.conj(b) for a, b in zip(u, v))]
    elif cmd == 'crossP':
        a = u + [0] * (3 - len(u))
        b = v + [0] * (3 - len(v))
        truth = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    elif cmd == 'unitV':
        nrm = mp.sqrt(sum(abs(a) ** 2 for a in u))
        truth = [a / nrm for a in u] if nrm != 0 else None
    else:
        nu = mp.sqrt(sum(abs(a) ** 2 for a in u))
        nv = mp.sqrt(sum(abs(a) ** 2 for a in v))
        if nu == 0 or nv == 0:
            truth = None
        else:
            c = sum(a * mp.conj(b) for a, b in zip(u, v)) / (nu * nv)
            if abs(c.imag) < mp.mpf(10) ** -30:
                c = mp.mpf(max(-1, min(1, c.real)))
            ang = mp.acos(c)
            truth = [ang * 180 / mp.pi if deg else ang]
    shown = '' if truth is None else '{%s}' % ','.join(mp.nstr(t, 15) for t in truth)
    if is_error(ans) or ans == 'Undefined' or 'Undefined' in ans:
        tally.add('honest' if truth is not None else 'right', line, mname, ans, shown)
        return
    if truth is None:
        tally.add('wrong', line, mname, ans, 'Undefined')
        return
    if cmd in ('dotP', 'angle'):
        tally.add(cmp_one(ans, truth[0], deg, decimal), line, mname, ans, shown)
        return
    try:
        rows = parse_matrix(ans)
    except ValueError:
        tally.add('wrong', line, mname, ans, shown)
        return
    elems = [row[0] for row in rows] if len(rows) > 1 else rows[0]
    if len(elems) != len(truth):
        tally.add('wrong', line, mname, ans, shown)
        return
    worst = 'right'
    for e, t in zip(elems, truth):
        k = cmp_one(e.strip(), t, deg, decimal)
        if k == 'wrong':
            worst = 'wrong'
            break
        if k == 'last':
            worst = 'last'
    tally.add(worst, line, mname, ans, shown)

main()
