#!/usr/bin/env python3
"""Factorials, nCr and nPr in volume: every integer factorial from 0 to 297
(exact) and every decimal one from 0. to 170. (Decimal mode, shown digits
against mpmath), a dense sweep of nCr and nPr over n up to 297 in Standard
mode and over decimal arguments in Decimal mode, lists of arguments, and
randList counts and bounds. The domain rules are checked too: a negative
integer or r > n gives Domain, fractions stay unevaluated.

With --against OLD_DIR: factorials of every whole decimal from 0. to 170.,
and nCr and nPr of whole numbers, one or both typed as decimals (up to
n = 2000 where the count stays inside the reals' range), through both builds
in Decimal Real and Complex (radians and degrees) and as approx(...) in
Standard, each answer held to the exact count rounded once to 13 digits
(thirteen_digit_volume.py: counts, regressions, summary in --summary DIR);
--vectors FILE writes the lines the new build mends and a sample of the
others."""
from _shared import *  # the runner and reader these scripts share
import math

def exact_int(ans):
    return int(ans) if re.fullmatch(r'-?\d+', ans) else None

FLAGS = [('--decimal',), ('--decimal', '--complex'), ('--decimal', '--angle', 'deg'),
         ('--decimal', '--complex', '--angle', 'deg')]

def thirteen_digit_cases(rng, count):
    import thirteen_digit_volume as volume
    cases = []
    for n in range(0, 171):
        cases.append((rng.choice(FLAGS), (), '%d.!' % n, volume.accepted(mp.factorial(n))))
    for line, exact in (('nPr(28.,11)', math.perm(28, 11)), ('nCr(28.,11)', math.comb(28, 11))):
        cases.append((('--decimal',), (), line, volume.accepted(mp.mpf(exact))))
    while len(cases) < count:
        cmd = rng.choice(['nCr', 'nPr'])
        n = rng.choice([rng.randint(0, 170), rng.randint(0, 170), rng.randint(171, 2000)])
        k = rng.choice([rng.randint(0, n), rng.randint(0, min(n, 60))])
        exact = math.comb(n, k) if cmd == 'nCr' else math.perm(n, k)
        if exact >= 10 ** 308:
            continue
        form = rng.choice(['%d.,%d.', '%d.,%d', '%d,%d.'])
        line = '%s(%s)' % (cmd, form % (n, k))
        if rng.random() < 0.2:
            cases.append((rng.choice([volume.STD_REAL, volume.STD_COMPLEX]), (), 'approx(%s)' % line,
                          volume.accepted(mp.mpf(exact))))
        else:
            cases.append((rng.choice(FLAGS), (), line, volume.accepted(mp.mpf(exact))))
    return cases

def against(args):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    import thirteen_digit_volume as volume
    volume.against(args, thirteen_digit_cases,
                   'tools/oracles/engine/lists_relations/factorial_combinations_volume.py', dps=700)

def main():
    args = parse_args(3000, 'factorial_combinations_volume.fail.txt',
                      [('--against', None), ('--vectors', None), ('--summary', 'factorial_combinations_summary')])
    if args.against:
        return against(args)
    r = random.Random(args.seed)
    tally = Tally()
    # 1. integer factorials, exact
    lines = ['%d!' % n for n in range(0, 298)]
    for line, ans in zip(lines, casline(args.bin, lines, ['--standard'], batch=40)):
        n = int(line[:-1])
        v = exact_int(ans)
        kind = 'right' if v == math.factorial(n) else ('honest' if is_error(ans) else 'wrong')
        tally.add(kind, line, 'standard', ans[:60], str(math.factorial(n))[:60])
    # 2. decimal factorials and their last digits
    lines = ['%d.!' % n for n in range(0, 171)] + ['(%d.)!' % n for n in range(171, 176)]
    for line, ans in zip(lines, casline(args.bin, lines, ['--decimal'])):
        n = int(re.search(r'\d+', line).group())
        truth = mp.factorial(n)
        if n > 170:
            tally.add('honest' if is_error(ans) else 'wrong', line, 'decimal', ans, 'beyond range')
            continue
        kind = 'honest' if is_error(ans) else judge_decimal(ans, truth)
        tally.add(kind, line, 'decimal', ans, mp.nstr(truth, 16))
    budget = max(args.count - 298 - 176, 200)
    # 3. nCr and nPr, exact
    cases = []
    for _ in range(budget // 2):
        n = r.choice([r.randint(0, 40), r.randint(0, 297), r.randint(-5, 5)])
        k = r.choice([r.randint(0, max(n, 0) + 2), r.randint(0, 5), r.randint(-2, 3)])
        cmd = r.choice(['nCr', 'nPr'])
        cases.append(('%s(%d,%d)' % (cmd, n, k), cmd, n, k))
    answers = casline(args.bin, [c[0] for c in cases], ['--standard'], batch=40)
    for (line, cmd, n, k), ans in zip(cases, answers):
        if cmd == 'nPr' and n >= 0 and k < 0:
            # n!/(n-r)! with r < 0: the quotient of two factorials
            truth = Fraction(math.factorial(n), math.factorial(n - k))
            m = re.fullmatch(r'(-?\d+)(?:/(\d+))?', ans)
            ok = m is not None and Fraction(int(m.group(1)), int(m.group(2) or 1)) == truth
            tally.add('right' if ok else ('honest' if is_error(ans) or '!' in ans else 'wrong'), line, 'standard', ans[:80], str(truth)[:60])
            continue
        if n < 0 or k < 0 or k > n:
            # (n-r)! or r! or n! of a negative integer: Domain
            kind = 'right' if ans == 'ERROR :Domain' else 'wrong'
            tally.add(kind, line, 'standard', ans, 'Domain')
            continue
        truth = math.comb(n, k) if cmd == 'nCr' else math.perm(n, k)
        v = exact_int(ans)
        if v is not None:
            kind = 'right' if v == truth else 'wrong'
        elif is_error(ans):
            kind = 'honest'
        else:
            # unevaluated factorials past 297: exact value must still agree
            try:
                g = sp.sympify(to_py(ans).replace('!', ''), locals=LOC) if '!' not in ans else None
            except Exception:
                g = None
            kind = 'honest' if '!' in ans else ('right' if g == truth else 'wrong')
        tally.add(kind, line, 'standard', ans[:80], str(truth)[:60])
    # 4. nCr and nPr of decimals in Decimal mode
    cases = []
    for _ in range(budget // 2):
        n = r.randint(0, 170)
        k = r.randint(0, n)
        cmd = r.choice(['nCr', 'nPr'])
        form = r.random()
        if form < 0.4:
            line = '%s(%d.,%d.)' % (cmd, n, k)
        elif form < 0.7:
            line = '%s(%d.,%d)' % (cmd, n, k)
        else:
            line = '%s(%d,%d)' % (cmd, n, k)
        cases.append((line, cmd, n, k))
    answers = casline(args.bin, [c[0] for c in cases], ['--decimal'])
    for (line, cmd, n, k), ans in zip(cases, answers):
        truth = mp.binomial(n, k) if cmd == 'nCr' else mp.factorial(n) / mp.factorial(n - k)
        if is_error(ans):
            tally.add('honest', line, 'decimal', ans, mp.nstr(truth, 16))
            continue
        tally.add(judge_decimal(ans, truth), line, 'decimal', ans, mp.nstr(truth, 16))
    # 5. randList counts and bounds (values inside the bounds, count right)
    cases = []
    for _ in range(60):
        n = r.choice([1, 2, 5, 17, 100])
        if r.random() < 0.5:
            a = r.randint(-10 ** r.randint(0, 9), 10 ** r.randint(0, 9))
            b = a + r.randint(1, 10 ** r.randint(0, 9))
            cases.append(('randList(%d,%d,%d)' % (n, a, b), n, a, b))
        else:
            cases.append(('randList(%d)' % n, n, None, None))
    answers = casline(args.bin, [c[0] for c in cases], ['--standard'])
    for (line, n, a, b), ans in zip(cases, answers):
        try:
            vals = [Fraction(str(sp.Rational(sym(e)))) for e in parse_list(ans)]
        except Exception:
            tally.add('honest' if is_error(ans) else 'wrong', line, 'standard', ans[:80], 'list')
            continue
        ok = len(vals) == n and all((0 <= v < 1) if a is None else (a <= v <= b and v.denominator == 1) for v in vals)
        tally.add('right' if ok else 'wrong', line, 'standard', ans[:80], 'n=%d in [%s,%s]' % (n, a, b))
    tally.report(args.out)

if __name__ == '__main__':
    main()
