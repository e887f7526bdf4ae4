#!/usr/bin/env python3
"""Decimal values (Decimal mode and approx) of exact constants that nearly cancel: ln n, log n,
square and cube roots, pi and e minus a continued-fraction convergent (scaled), logarithms of
ratios close to 1 and differences of logarithms; each must be the mpmath value rounded to 13
significant digits."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
# ---- decimal values of exact constants that cancel: inputs and judge ----
import mpmath
mpmath.mp.dps = 80

def convergent(val, depth):
    it = sp.continued_fraction_iterator(val)
    conv = None
    for i, cv in zip(range(depth), sp.continued_fraction_convergents(it)):
        conv = cv
    return sp.Rational(conv)

def case(rng):
    k = rng.choice(['ln', 'ln', 'log', 'lnratio', 'lndiff', 'sqrt', 'cbrt', 'pi', 'e'])
    n = rng.choice([2, 3, 5, 6, 7, 10, 11, 13, 17, 19, 23, 29, 31])
    d = rng.randint(3, 16)
    if k == 'ln':
        v = sp.log(n)
        txt, tv = 'ln(%d)' % n, mpmath.log(n)
    elif k == 'log':
        if n == 10:
            n = 7
        v = sp.log(n, 10)
        txt, tv = 'log(%d)' % n, mpmath.log10(n)
    elif k == 'lnratio':
        a = rng.randint(10, 10**6)
        b = a + rng.randint(1, 50)
        return k, 'ln(%d/%d)' % (b, a), mpmath.log(mpmath.mpf(b) / a)
    elif k == 'lndiff':
        a = rng.randint(2, 10**4)
        b = a + rng.randint(1, 9)
        c = sp.Rational(rng.randint(1, 9), rng.randint(2, 5))
        return k, 'ln(%d)-ln(%d)-(%s)*0' % (b, a, c), mpmath.log(b) - mpmath.log(a)
    elif k == 'sqrt':
        v = sp.sqrt(n)
        txt, tv = '√(%d)' % n, mpmath.sqrt(n)
    elif k == 'cbrt':
        v = sp.root(n, 3)
        txt, tv = '%d^(1/3)' % n, mpmath.cbrt(n)
    elif k == 'pi':
        v = sp.pi
        txt, tv = 'π', mpmath.pi
    else:
        v = sp.E
        txt, tv = '_e', mpmath.e
    c = convergent(v, d)
    m = rng.choice([1, 1, 3, 10**rng.randint(1, 6)])
    return k, '%d*(%s-%d/%d)' % (m, txt, c.p, c.q), m * (tv - mpmath.mpf(c.p) / c.q)

def judge(val, out):
    if is_internal(out):
        return 'wrong', 'internal error'
    if is_error(out):
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    try:
        shown = mpmath.mpf(to_py(out))
    except Exception:
        return 'wrong', 'not a number: %s' % out
    u = units_off(shown, val, 13)
    if u <= 0.5 + 1e-9:
        return 'right', ''
    return 'wrong', 'truth %s (%.3g units of the 13th digit)' % (mpmath.nstr(val, 16), u)

def main():
    ap = argparse.ArgumentParser(description='Decimal values of logarithms, roots, pi and e beside close rationals.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='cancelling_constant_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=500)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = [case(rng) for _ in range(a.count)]
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    with open(a.out, 'w') as fo:
        for mode, opts, wrap in (('decimal', ['--decimal'], '%s'), ('approx', [], 'approx(%s)')):
            lines = [wrap % t for _, t, _ in cs]
            res = run_lines(a.bin, lines, opts=opts, batch=100)
            for (kind, _, val), line, (out, st) in zip(cs, lines, res):
                if st == 'hang':
                    v, why = 'hang', out
                elif st == 'crash':
                    v, why = 'wrong', 'crash ' + out
                else:
                    v, why = judge(val, out)
                counts[v] += 1
                key = '%s/%s' % (mode, kind)
                bykind.setdefault(key, {}).setdefault(v, 0)
                bykind[key][v] += 1
                if v != 'right':
                    fo.write(json.dumps({'mode': mode, 'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (sum(counts.values()), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-14s %s' % (k, v))

if __name__ == '__main__':
    main()
