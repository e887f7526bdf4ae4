#!/usr/bin/env python3
"""Exact fraction arithmetic in volume: sums, differences, products and
quotients of random fractions (numerators and denominators from 1 to 300
digits, negative signs, common factors, equal denominators, integers
beside fractions), comparisons through judge, and the decimal values of
fractions whose parts pass 13 digits or the decimal range (Decimal mode
and approx). Exact answers must equal Python's Fraction; decimals are
judged at the digits shown against mpmath."""
from _shared import *  # the runner and reader these scripts share
def big(r, digits):
    return r.randint(10 ** (digits - 1), 10 ** digits - 1)

def frac(r):
    nd = r.choice([1, 2, 5, 13, 14, 16, 20, 40, 100, 250])
    dd = r.choice([1, 1, 2, 5, 13, 15, 20, 60, 150])
    n = big(r, nd) * r.choice([1, -1])
    d = big(r, dd)
    if r.random() < 0.3:
        g = big(r, r.choice([1, 3, 10]))
        n, d = n * g, d * g
    return n, d

def ftext(n, d):
    return '(%d/%d)' % (n, d)

def main():
    args = parse_args(2000, 'fraction_arithmetic_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    cases = []
    for _ in range(args.count * 6 // 10):
        (a, b), (c, d) = frac(r), frac(r)
        if r.random() < 0.2:
            d = b
        if r.random() < 0.1:
            b = 1
        op = r.choice(['+', '-', '*', '/', '<', '='])
        x, y = Fraction(a, b), Fraction(c, d)
        if op == '/' and y == 0:
            op = '+'
        if op in '+-*/':
            line = '%s%s%s' % (ftext(a, b), op, ftext(c, d))
            truth = {'+': x + y, '-': x - y, '*': x * y, '/': x / y}[op]
        else:
            if op == '=' and r.random() < 0.5:
                c, d = a * 3, b * 3
                y = Fraction(c, d)
            line = 'judge(%s%s%s)' % (ftext(a, b), op, ftext(c, d))
            truth = 'TRUE' if (x < y if op == '<' else x == y) else 'FALSE'
        cases.append((line, truth))
    for (line, truth), ans in zip(cases, casline(args.bin, [c[0] for c in cases], ['--standard'], batch=30)):
        if is_fault_marker(ans):
            tally.add('hang' if 'HANG' in ans else 'wrong', line[:200], 'standard', ans[:100], str(truth)[:100])
            continue
        if isinstance(truth, str):
            kind = 'right' if ans == truth else ('honest' if is_error(ans) else 'wrong')
        elif is_error(ans):
            kind = 'honest'
        else:
            m = re.fullmatch(r'(-?\d+)(?:/(\d+))?', ans)
            kind = 'right' if m and Fraction(int(m.group(1)), int(m.group(2) or 1)) == truth else 'wrong'
        tally.add(kind, line[:200], 'standard', ans[:100], str(truth)[:100])
    cases = []
    for _ in range(args.count - len(cases) - args.count * 6 // 10):
        n, d = frac(r)
        if r.random() < 0.3:
            n, d = big(r, r.choice([300, 305, 310])) * r.choice([1, -1]), big(r, r.choice([300, 305, 312]))
        if r.random() < 0.1:
            n, d = r.randint(1, 9), big(r, 320)
        form = r.random()
        line = ('approx(%s)' if form < 0.5 else '%s') % ftext(n, d)
        cases.append((line, mp.mpf(n) / d))
    mp.mp.dps = 60
    for (line, truth), ans in zip(cases, casline(args.bin, [c[0] for c in cases], ['--decimal'], batch=30)):
        if is_fault_marker(ans):
            tally.add('wrong', line[:200], 'decimal', ans, mp.nstr(truth, 15))
            continue
        if is_error(ans):
            tally.add('honest', line[:200], 'decimal', ans, mp.nstr(truth, 15))
            continue
        if abs(truth) < mp.mpf('1e-300') and abs(truth) > 0:
            # below the decimal range: a huge denominator divides to 0
            kind = 'right' if ans == '0' or judge_decimal(ans, truth) == 'right' else 'wrong'
        else:
            kind = judge_decimal(ans, truth)
        tally.add(kind, line[:200], 'decimal', ans, mp.nstr(truth, 15))
    tally.report(args.out)

main()
