#!/usr/bin/env python3
"""variance and stdDev of typed decimal lists in Decimal mode (and approx(...) of them in
Standard mode): ordinary data of 1 to 6 decimals, and data whose mean is large against
its spread (offsets 10 to 10^12 with steps of 10^-6 to 10), every list of at most 13
significant digits per element, with and without the divisor-n argument. The truth is
computed exactly from the typed values and compared to the 13th digit.
Run: python3 list_spread_decimal_volume.py --bin DIR [--out FILE] [--seed N] [--count N]

With --against OLD_DIR the same kind of data, and the determinants of 2x2 to 4x4
matrices of such data, run through both builds in Decimal Real and Complex (radians and
degrees) and as approx(...) in Standard, each answer held to the exact value rounded once
to 13 digits (thirteen_digit_volume.py: counts, regressions, summary in --summary DIR);
--vectors FILE writes the lines the new build mends and a sample of the others."""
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

FLAGS = [('--decimal',), ('--decimal', '--complex'), ('--decimal', '--angle', 'deg'),
         ('--decimal', '--complex', '--angle', 'deg')]

def spread_data(rng, n):
    """n typed decimals (texts) and their exact values: ordinary data, or a large
    offset with small steps."""
    if rng.random() < 0.3:
        d = rng.randint(1, 6)
        xs = [Fr(rng.randint(-10**(d + 3), 10**(d + 3)), 10**d) for _ in range(n)]
    else:
        e = rng.randint(1, 12)
        d = rng.randint(1, max(1, min(6, 12 - e)))
        base = Fr(rng.randint(10**e, 10**(e + 1) - 1)) * rng.choice([1, 1, 1, -1])
        xs = [base + Fr(rng.randint(0, 99), 10**d) for _ in range(n)]
    texts = [dtext(x, d) for x in xs]
    if any(len(t.replace('-', '').replace('.', '').lstrip('0')) > 13 for t in texts):
        return None
    return texts, [Fr(t) for t in texts]

def det(m):
    if len(m) == 1:
        return m[0][0]
    return sum((-1) ** j * m[0][j] * det([r[:j] + r[j + 1:] for r in m[1:]]) for j in range(len(m)))

# Lines once shown wrong: a mean large against the spread, a determinant whose
# products cancel.
KNOWN_LINES = [
    ('variance({1001.1,1001.2,1001.3})', Fr(1, 100)),
    ('stdDev({1001.1,1001.2,1001.3})', Fr(1, 100)),
    ('variance({1234567.891234,1234567.891235,1234567.891236})', Fr(1, 10**12)),
    ('stdDev({123456789.1,123456789.2,123456789.4})', Fr(21, 900)),
    ('variance({2.000001,2.000002,2.000003})', Fr(1, 10**12)),
    ('variance({100000000000001.,100000000000002.,100000000000003.})', Fr(1)),
    ('det([[10000.1,10000.2],[10000.2,10000.3]])', Fr(-1, 100)),
]

def thirteen_digit_cases(rng, count):
    import thirteen_digit_volume as volume
    cases = []
    for line, exact in KNOWN_LINES:
        want = volume.mpq(exact)
        cases.append((('--decimal',), (), line, volume.accepted(mp.sqrt(want) if line.startswith('stdDev') else want)))
    while len(cases) < count:
        if rng.random() < 0.6:
            data = spread_data(rng, rng.randint(2, 8))
            if data is None:
                continue
            texts, vals = data
            m = sum(vals) / len(vals)
            kk = rng.choice([None, 1])
            var = sum((x - m) ** 2 for x in vals) / (len(vals) if kk == 1 else len(vals) - 1)
            cmd = rng.choice(['variance', 'stdDev'])
            want = volume.mpq(var)
            if cmd == 'stdDev':
                want = mp.sqrt(want)
            line = '%s({%s}%s)' % (cmd, ','.join(texts), '' if kk is None else ',1')
        else:
            n = rng.choice([2, 2, 3, 3, 4])
            data = spread_data(rng, n * n)
            if data is None:
                continue
            texts, vals = data
            rows = [vals[i * n:(i + 1) * n] for i in range(n)]
            want = volume.mpq(det(rows))
            line = 'det([%s])' % ','.join('[%s]' % ','.join(texts[i * n:(i + 1) * n]) for i in range(n))
        if rng.random() < 0.2:
            cases.append((rng.choice([volume.STD_REAL, volume.STD_COMPLEX]), (), 'approx(%s)' % line,
                          volume.accepted(want)))
        else:
            cases.append((rng.choice(FLAGS), (), line, volume.accepted(want)))
    return cases

def against(a):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    import thirteen_digit_volume as volume
    volume.against(a, thirteen_digit_cases,
                   'tools/oracles/engine/matrices_complex/list_spread_decimal_volume.py')

def main():
    a = std_args(600, 'list_spread_decimal_volume.fail.txt',
                 [('--against', None), ('--vectors', None), ('--summary', 'list_spread_decimal_summary')])
    if a.against:
        return against(a)
    rng = random.Random(a.seed)
    cases = build(rng, a.count)
    outs = run_value_cases(os.path.join(a.bin, 'casline'), cases, a.workers)
    t = Tally()
    for (opts, line, want, tag), got in zip(cases, outs):
        judge_value(t, line, got, want, tag='[%s %s]' % (' '.join(opts), tag))
    t.report(a.out)

if __name__ == '__main__':
    main()
