#!/usr/bin/env python3
"""Degrees, minutes and seconds in volume: toDMS of random values
(integers, fractions, decimals of up to 13 digits, large and tiny values,
negative values, square roots) read back as D + M/60 + S/3600 with
0 <= M < 60 and 0 <= S < 60; dms of random triples (fractions, decimals,
signs, lists) against exact sums; both in Standard and Decimal; and rand
with random integer bounds (every draw inside the bounds, bounds errors).
Decimal answers are judged at the digits shown."""
from _shared import *  # the runner and reader these scripts share
def value(r):
    k = r.random()
    if k < 0.25:
        p, q = r.randint(-10 ** 6, 10 ** 6), r.randint(1, 3600)
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    if k < 0.6:
        mant = r.randint(1, 10 ** r.randint(1, 13) - 1)
        e = r.randint(-12, 2) if r.random() < 0.8 else r.randint(-40, 20)
        s = r.choice(['', '-'])
        return '(%s%d_E%d)' % (s, mant, e), sp.Integer(int(s + str(mant))) * sp.Integer(10) ** e
    if k < 0.75:
        n = r.randint(2, 99)
        return 'sqrt(%d)' % n, sp.sqrt(n)
    if k < 0.85:
        d, m = r.randint(0, 400), r.randint(0, 59)
        # a value just below or above a whole minute
        eps = sp.Rational(r.choice([1, -1]), 10 ** r.randint(9, 13))
        v = d + sp.Rational(m, 60) + eps
        return '(%s)' % str(v), v
    v = r.randint(-10 ** 15, 10 ** 15)
    return '(%d/7)' % v, sp.Rational(v, 7)

def parse_dms(ans):
    neg = False
    s = ans.strip()
    if s.startswith('-'):
        neg, s = True, s[1:]
    if not (s.startswith('dms(') and s.endswith(')')):
        raise ValueError(ans)
    parts = split_top(s[4:-1])
    if len(parts) != 3:
        raise ValueError(ans)
    return neg, parts

def num(text):
    return sp.nsimplify(sym(text)) if 'ᴇ' not in text and '.' not in text else sym(text)

def main():
    args = parse_args(2000, 'dms_rand_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    for mname, opts in (('standard', ['--standard']), ('decimal', ['--decimal'])):
        cases = [value(r) for _ in range(args.count * 3 // 8)]
        lines = ['toDMS(%s)' % t for t, _ in cases]
        for line, (t, v), ans in zip(lines, cases, casline(args.bin, lines, opts)):
            judge_todms(tally, mname, line, ans, v)
        cases = []
        for _ in range(args.count // 8):
            n = r.randint(1, 3)
            parts = [value(r) for _ in range(n)]
            cases.append(('dms(%s)' % ','.join(t for t, _ in parts),
                          parts[0][1] + (parts[1][1] / 60 if n > 1 else 0) + (parts[2][1] / 3600 if n > 2 else 0)))
        for (line, v), ans in zip(cases, casline(args.bin, [c[0] for c in cases], opts)):
            if is_fault_marker(ans):
                tally.add('wrong', line, mname, ans, str(v))
            elif is_error(ans):
                tally.add('honest', line, mname, ans, str(v))
            elif mname == 'decimal':
                tally.add(judge_decimal(ans, mp.mpf(str(sp.N(v, 50)))), line, mname, ans, str(sp.N(v, 16)))
            else:
                try:
                    ok = sp.N(sym(ans) - v, 50) == 0 or abs(sp.N(sym(ans) - v, 50)) < 1e-40
                except Exception:
                    ok = False
                tally.add('right' if ok else 'wrong', line, mname, ans, str(v))
    # rand
    cases = []
    for _ in range(args.count // 8):
        a = r.randint(-10 ** r.randint(0, 10), 10 ** r.randint(0, 10))
        b = a + r.choice([r.randint(-3, 0), r.randint(1, 10 ** r.randint(0, 10))])
        cases.append(('rand(%d,%d)' % (a, b), a, b))
    for (line, a, b), ans in zip(cases, casline(args.bin, [c[0] for c in cases], ['--standard'])):
        bad = b - a <= 0 or b - a >= 10 ** 10 or abs(a) >= 10 ** 10 or abs(b) >= 10 ** 10
        if bad:
            tally.add('right' if ans == 'ERROR :Domain' else 'wrong', line, 'standard', ans, 'Domain')
            continue
        ok = re.fullmatch(r'-?\d+', ans) is not None and a <= int(ans) <= b
        tally.add('right' if ok else ('honest' if is_error(ans) else 'wrong'), line, 'standard', ans, '[%d,%d]' % (a, b))
    tally.report(args.out)

def judge_todms(tally, mname, line, ans, v):
    if is_fault_marker(ans):
        tally.add('wrong', line, mname, ans, str(v))
        return
    if is_error(ans):
        tally.add('honest', line, mname, ans, str(v))
        return
    try:
        neg, (d, m, s) = parse_dms(ans)
        exact = lambda t: sp.Rational(t.strip()) if re.fullmatch(r'-?\d+(\.\d*)?', t.strip()) else sym(t)
        D, M, S = exact(d), exact(m), exact(s)
    except Exception:
        tally.add('wrong', line, mname, ans, str(sp.N(v, 16)))
        return
    sign = -1 if neg else 1
    total = sign * (D + M / 60 + S / 3600)
    vv = sp.N(v, 50)
    ok_shape = D.is_number and M.is_number and S.is_number
    if not ok_shape:
        tally.add('wrong', line, mname, ans, str(sp.N(v, 16)))
        return
    Mv, Sv = sp.N(M, 50), sp.N(S, 50)
    ranges = 0 <= Mv < 60 and -1e-9 <= Sv < 60 and (D.is_Integer or abs(vv) > 1e9)
    if mname == 'decimal':
        # seconds shown with 10 digits: the total must agree to 1e-9 of a second
        err = abs(sp.N(total, 50) - vv) * 3600
        unit = max(abs(Sv), 1) * 1e-9 + 6e-9 if abs(vv) < 1e9 else abs(vv) * 3600 * 6e-10
        kind = 'right' if ranges and err <= unit * 1.01 else 'wrong'
    else:
        kind = 'right' if ranges and abs(sp.N(total - v, 60)) < 1e-45 else 'wrong'
    tally.add(kind, line, mname, ans, str(sp.N(v, 16)))

main()
