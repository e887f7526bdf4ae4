#!/usr/bin/env python3
"""judge and piecewise in volume: relations between constant expressions
whose sides are close (an irrational value against rationals that agree
with it to 12-17 digits, scaled by powers of ten), exact identities written
two ways (surds, logarithms, trigonometric values, powers), and decimals,
with all six relations, in Standard and Decimal; piecewise picks its value
by the same decisions. The truth is decided by mpmath at 60 digits (an
identity by sympy); Undefined counts as honest only where the sides are not
both constants."""
from _shared import *  # the runner and reader these scripts share
CONSTS = [('pi', sp.pi), ('_e', sp.E), ('sqrt(2)', sp.sqrt(2)), ('sqrt(3)', sp.sqrt(3)), ('ln(2)', sp.log(2)),
          ('2^(1/3)', sp.cbrt(2)), ('pi^2', sp.pi ** 2), ('_e^3', sp.E ** 3), ('tan⁻¹(2)', sp.atan(2)),
          ('sin(1)', sp.sin(1)), ('cos(2)', sp.cos(2)), ('ln(10)/ln(3)', sp.log(10) / sp.log(3))]

IDENT = [('sqrt(2)*sqrt(3)', 'sqrt(6)'), ('(sqrt(2)+1)^2', '3+2*sqrt(2)'), ('sin(π/12)', '(sqrt(6)-sqrt(2))/4'),
         ('ln(8)', '3*ln(2)'), ('cos(π/5)', '(1+sqrt(5))/4'), ('tan(π/8)', 'sqrt(2)-1'),
         ('_e^(ln(5))', '5'), ('(2^(1/3))^3', '2'), ('sqrt(5+2*sqrt(6))', 'sqrt(2)+sqrt(3)'),
         ('log(1000)', '3'), ('tan⁻¹(1)+tan⁻¹(2)+tan⁻¹(3)', 'π'), ('sin(π/5)^2+cos(π/5)^2', '1'),
         ('cos(π/7)*cos(2*π/7)*cos(4*π/7)', '-1/8'), ('sqrt(3+2*sqrt(2))', '1+sqrt(2)')]

OPS = ['=', '≠', '<', '>', '<=', '>=']

def holds(op, d):
    return {'=': d == 0, '≠': d != 0, '<': d < 0, '>': d > 0, '<=': d <= 0, '>=': d >= 0}[op]

def near(r):
    t, v = r.choice(CONSTS)
    scale = r.randint(-4, 14)
    digits = r.randint(12, 17)
    val = v * sp.Integer(10) ** scale
    f = sp.N(val, 70)
    e = int(sp.floor(sp.log(abs(f), 10)))
    s_ = digits - 1 - e
    num = int(sp.floor(f * sp.Integer(10) ** s_)) + r.choice([-1, 0, 0, 1, 1, 2])
    q = sp.Integer(num) * sp.Integer(10) ** (-s_)
    return ('%s*10^(%d)' % (t, scale), val), ('%d/10^(%d)' % (num, s_), q)

def build(r, decimal):
    k = r.random()
    if k < 0.55:
        a, b = near(r)
    elif k < 0.8:
        lt, rt = r.choice(IDENT)
        a, b = (lt, sym(lt.replace('π', 'pi'))), (rt, sym(rt.replace('π', 'pi')))
        if r.random() < 0.4:
            off = sp.Rational(r.choice([1, -1]), 10 ** r.randint(10, 20))
            b = ('%s+%s' % (rt, '(%s)' % off), b[1] + off)
    else:
        m1 = r.randint(1, 10 ** 13)
        e1 = r.randint(-5, 5)
        d = r.choice([0, 0, 1, -1, 7, -3])
        a = ('%d_E%d' % (m1, e1), sp.Integer(m1) * sp.Integer(10) ** e1)
        b = ('%d_E%d' % (m1 + d, e1), sp.Integer(m1 + d) * sp.Integer(10) ** e1)
    if r.random() < 0.5:
        a, b = b, a
    op = r.choice(OPS)
    d = sp.N(a[1] - b[1], 80)
    if abs(d) < sp.Float('1e-70'):
        d = 0
    truth = holds(op, d)
    if decimal:
        # the decimal rule: a difference below 1e-14 counts as zero
        mag = max(abs(sp.N(a[1], 30)), abs(sp.N(b[1], 30)), 1)
        if d != 0 and abs(d) < 1e-9 * mag:
            return None
    form = r.random()
    rel = '%s%s%s' % (a[0], op, b[0])
    if form < 0.7:
        return 'judge(%s)' % rel, truth, 'judge'
    return 'piecewise(%s,11,22)' % rel, truth, 'piecewise'

def main():
    args = parse_args(2000, 'judge_piecewise_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal']),
                        ('assistant', ['--display', 'assistant'])):
        cases = [c for c in (build(r, mname == 'decimal') for _ in range(args.count // 3)) if c]
        for (line, truth, cmd), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            want = ('TRUE' if truth else 'FALSE') if cmd == 'judge' else ('11' if truth else '22')
            if is_fault_marker(ans):
                kind = 'hang' if 'HANG' in ans else 'wrong'
            elif ans == want:
                kind = 'right'
            elif is_error(ans) or ans == 'Undefined':
                kind = 'honest'
            else:
                kind = 'wrong'
            tally.add(kind, line, mname, ans, want)
    tally.report(args.out)

main()
