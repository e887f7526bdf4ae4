#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- relations between constants: equal values written two ways, and near ties ----


def pair_algebraic(rng):
    p, q = rng.randint(-7, 7), rng.choice([1, -1, 2, -2, 3])
    m = rng.choice([2, 3, 5, 6, 7, 10])
    n = rng.choice([2, 3])
    A = mp.mpf(p) + q * mp.sqrt(m)
    # (p + q*sqrt(m))^n expanded
    from math import comb
    ra, rb = 0, 0
    for k in range(n + 1):
        c = comb(n, k) * p ** (n - k) * q ** k
        if k % 2 == 0:
            ra += c * m ** (k // 2)
        else:
            rb += c * m ** (k // 2)
    return '(%d+(%d)*√(%d))^%d' % (p, q, m, n), '%d+(%d)*√(%d)' % (ra, rb, m), A ** n


IDS = [
    ('sin(π/12)', '(√(6)-√(2))/4', mp.sin(mp.pi / 12)),
    ('cos(π/5)', '(1+√(5))/4', mp.cos(mp.pi / 5)),
    ('tan(π/8)', '√(2)-1', mp.tan(mp.pi / 8)),
    ('ln(6)', 'ln(2)+ln(3)', mp.log(6)),
    ('ln(8)', '3*ln(2)', mp.log(8)),
    ('log(1000)', '3', mp.mpf(3)),
    ('ⅇ^(ln(3))', '3', mp.mpf(3)),
    ('2^(1/3)*4^(1/3)', '2', mp.mpf(2)),
    ('√(3+2*√(2))', '1+√(2)', 1 + mp.sqrt(2)),
    ('1/(√(2)+1)', '√(2)-1', mp.sqrt(2) - 1),
    ('tan⁻¹(1)+tan⁻¹(2)+tan⁻¹(3)', 'π', mp.pi),
    ('sin⁻¹(1/2)', 'π/6', mp.pi / 6),
    ('√(8)', '2*√(2)', 2 * mp.sqrt(2)),
    ('(√(3)+√(2))*(√(3)-√(2))', '1', mp.mpf(1)),
    ('10^20+√(2)', '(10^10+√(2)/10^10)*10^10', mp.mpf(10) ** 20 + mp.sqrt(2)),
    ('ln(10)*log(ⅇ)', '1', mp.mpf(1)),
    ('4*tan⁻¹(1/5)-tan⁻¹(1/239)', 'π/4', mp.pi / 4),
    ('cos(π/7)+cos(3*π/7)+cos(5*π/7)', '1/2', mp.mpf(1) / 2),
    ('(2+√(3))^(1/2)', '(√(6)+√(2))/2', mp.sqrt(2 + mp.sqrt(3))),
    ('(10+6*√(3))^(1/3)', '1+√(3)', 1 + mp.sqrt(3)),
    ('sinh(ln(2))', '3/4', mp.mpf(3) / 4),
    ('(√(2)^√(2))^√(2)', '2', mp.mpf(2)),
    ('π^2/6', '1.6449340668482264365', mp.pi ** 2 / 6),
    ('ⅇ', '2.7182818284590452354', mp.e),
]


CIDS = [
    ('(1+ⅈ)^2', '2*ⅈ', mp.mpc(0, 2)),
    ('ⅇ^(ⅈ*π/3)', '1/2+√(3)/2*ⅈ', mp.exp(mp.mpc(0, 1) * mp.pi / 3)),
    ('√(-4)', '2*ⅈ', mp.mpc(0, 2)),
    ('(1+ⅈ)/(1-ⅈ)', 'ⅈ', mp.mpc(0, 1)),
    ('(2+√(3)*ⅈ)*(2-√(3)*ⅈ)', '7', mp.mpf(7)),
    ('ln(-1)', 'π*ⅈ', mp.mpc(0, 1) * mp.pi),
    ('(1+√(3)*ⅈ)^3', '-8', mp.mpf(-8)),
    ('ⅈ^ⅈ', 'ⅇ^(-π/2)', mp.exp(-mp.pi / 2)),
    ('(√(2)+√(2)*ⅈ)^2', '4*ⅈ', mp.mpc(0, 4)),
    ('1/(1+ⅈ)', '(1-ⅈ)/2', mp.mpc(0.5, -0.5)),
]


def case(rng, cplx=False):
    k = rng.random()
    if cplx and k < 0.5:
        lhs, rhs, v = rng.choice(CIDS)
        if rng.random() < 0.5:
            return lhs, rhs, v, v
        s = rng.choice([1, -1])
        kk = rng.choice([3, 9, 13, 15, 20])
        return lhs, '(%s)%s10^(%d)*ⅈ' % (rhs, '+' if s > 0 else '-', -kk), v, v + s * mp.mpc(0, 1) * mp.mpf(10) ** -kk
    if k < 0.35:
        lhs, rhs, v = pair_algebraic(rng)
    else:
        lhs, rhs, v = rng.choice(IDS)
        if rhs.startswith('1.6449') or rhs.startswith('2.71828'):
            # decimals typed: exact as written in Standard mode
            v2 = mp.mpf(rhs)
            return lhs, rhs, v, v2
    d = rng.random()
    if d < 0.4:
        return lhs, rhs, v, v
    k10 = rng.choice([3, 6, 9, 12, 13, 14, 15, 16, 18, 22, 30])
    s = rng.choice([1, -1])
    mag = max(1, int(mp.floor(mp.log10(abs(v) + 1))))
    pert = '%s10^(%d)' % ('+' if s > 0 else '-', mag - k10)
    return lhs, '(%s)%s' % (rhs, pert), v, v + s * mp.mpf(10) ** (mag - k10)


def expected(op, a, b):
    if abs(a - b) <= mp.mpf('1e-40') * (1 + abs(a)):
        return op in ('=', '<=', '>=')
    if isinstance(a, mp.mpc) or isinstance(b, mp.mpc):
        if op in ('=', '<>'):
            return op == '<>'
        return None
    return {'=': False, '<>': True, '<': a < b, '>': a > b, '<=': a < b, '>=': a > b}[op]


def main():
    ap = common_args('Relations between constants: equal values written two ways and near ties, as relations and under and/or.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    undecided = 0
    decidable = []
    modes = [['--real'], ['--complex'], ['--real', '--decimal']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        dec = '--decimal' in flags
        for i in range(per):
            lhs, rhs, va, vb = case(rng, '--complex' in flags)
            if rng.random() < 0.5:
                lhs, rhs, va, vb = rhs, lhs, vb, va
            op = rng.choice(['=', '<>', '<', '>', '<=', '>='])
            if (isinstance(va, mp.mpc) or isinstance(vb, mp.mpc)) and op not in ('=', '<>'):
                op = rng.choice(['=', '<>'])
            t = expected(op, va, vb)
            gap = abs(va - vb) / (1 + abs(va))
            wrap = rng.random()
            if wrap < 0.7:
                line = '%s%s%s' % (lhs, op, rhs)
                form = 'rel'
            else:
                line = '(%s%s%s) and (x>0)' % (lhs, op, rhs)
                form = 'and'
            if dec and gap != 0 and gap < mp.mpf('1e-9'):
                continue
            got, _ = r.run(line)
            if got == 'HANG':
                tally.add('hang', flags, line, got)
                continue
            if got.startswith('CRASH') or 'Internal' in got:
                tally.add('wrong', flags, line, got, 'crash')
                continue
            said_false = got in ('No Solution', 'FALSE')
            if form == 'and':
                said_true = got in ('x>0', '0<x')
            else:
                said_true = (not said_false) and not is_error(got) and got != 'TRUE'
                if got == 'TRUE':
                    said_true = True
            if is_error(got) and not said_false:
                tally.add('honest', flags, line, got)
                continue
            if t and said_false:
                tally.add('wrong', flags, line, got, 'holds (gap %s) but shown false' % mp.nstr(gap, 3))
            elif (not t) and said_false:
                tally.add('right', flags, line, got)
            elif t and said_true:
                tally.add('right', flags, line, got)
            elif (not t) and form == 'and' and got.endswith('and x>0') or (not t and form == 'and' and 'and' in got):
                undecided += 1
                tally.add('honest', flags, line, got, 'kept undecided')
            elif not t:
                if gap > mp.mpf('1e-6'):
                    tally.add('wrong', flags, line, got, 'false by %s but shown as holding' % mp.nstr(gap, 3))
                else:
                    undecided += 1
                    if gap > mp.mpf('1e-14'):
                        decidable.append('%s | %s | %s | gap %s' % (' '.join(flags), line, got, mp.nstr(gap, 3)))
                    tally.add('honest', flags, line, got, 'kept undecided')
            else:
                tally.add('honest', flags, line, got)
        r.stop()
    tally.finish()
    print('kept undecided: %d, of which %d differ by more than 1e-14 relatively' % (undecided, len(decidable)))
    if a.out:
        with open(a.out, 'a') as f:
            for x in decidable:
                f.write('UNDECIDED | ' + x + '\n')


if __name__ == '__main__':
    main()
