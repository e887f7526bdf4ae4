#!/usr/bin/env python3
"""variance and stdDev of typed decimal lists in Decimal mode (and approx(...) of them in
Standard mode): ordinary data of 1 to 6 decimals, and data whose mean is large against
its spread (offsets 10 to 10^12 with steps of 10^-6 to 10), every list of at most 13
significant digits per element, with and without the divisor-n argument. The truth is
computed exactly from the typed values and compared to the 13th digit.
Run: python3 list_spread_decimal_volume.py --bin DIR [--out FILE] [--seed N] [--count N]"""
from _shared import *  # the runner and reader these scripts share

from _judge import *  # the runner and reader these scripts share

from fractions import Fraction as Fr

def dtext(f, d):
    s = ('%.' + str(d) + 'f') % (f.numerator / f.denominator) if d > 0 else str(int(f))
    # exact text from the fraction
    sign = '-' if f < 0 else ''
    f = abs(f)
    ip = f.numerator // f.denominator
    frac = f - ip
    digits = str(int(frac * 10**d)).rjust(d, '0') if d > 0 else ''
    return sign + str(ip) + ('.' + digits if d > 0 else '.')

def build(rng, count):
    cases = []
    for k in range(count):
        n = rng.randint(2, 8)
        if k % 3 == 0:
            d = rng.randint(1, 6)
            xs = [Fr(rng.randint(-10**(d + 3), 10**(d + 3)), 10**d) for _ in range(n)]
            tag = 'ordinary'
        else:
            e = rng.randint(1, 12)
            d = rng.randint(max(0, 1), max(1, min(6, 12 - e)))
            base = Fr(rng.randint(10**e, 10**(e + 1) - 1))
            xs = [base + Fr(rng.randint(0, 99), 10**d) for _ in range(n)]
            tag = 'offset 1E%d, step 1E-%d' % (e, d)
        texts = [dtext(x, d) for x in xs]
        if any(len(t.replace('-', '').replace('.', '').lstrip('0')) > 13 for t in texts):
            continue
        vals = [Fr(t.replace('.', '') or '0') / 10**d if d > 0 else Fr(int(t.rstrip('.'))) for t in texts]
        m = sum(vals) / n
        s = sum((x - m)**2 for x in vals)
        kk = rng.choice([None, 1])
        var = s / (n if kk == 1 else n - 1)
        cmd = rng.choice(['variance', 'stdDev'])
        want = mp.mpf(var.numerator) / var.denominator
        if cmd == 'stdDev': want = mp.sqrt(want)
        arg = '{' + ','.join(texts) + '}' + ('' if kk is None else ',1')
        if rng.random() < 0.25:
            cases.append(((), 'approx(%s(%s))' % (cmd, arg), want, tag + ' approx'))
        else:
            cases.append((('--decimal',), '%s(%s)' % (cmd, arg), want, tag))
    return cases

def main():
    a = std_args(600, 'list_spread_decimal_volume.fail.txt')
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), cases, a.workers)
    t = Tally()
    for (opts, line, want, tag), got in zip(cases, outs):
        judge_value(t, line, got, want, tag='[%s %s]' % (' '.join(opts), tag))
    t.report(a.out)

if __name__ == '__main__':
    main()
