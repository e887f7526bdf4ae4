#!/usr/bin/env python3
"""toFrac of typed decimals (1 to 15 digits, exponents across the whole range) must give the
exact rational; approx of exact constants (fractions, 13-digit ties, big integers, roots, pi, e,
logarithms, powers, values near 1, near underflow and overflow) must give the value rounded
half up to 13 significant digits (mpmath at 60 digits)."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
# ---- toFrac of typed decimals and approx of exact values: inputs and judge ----
import mpmath
from decimal import Decimal
mpmath.mp.dps = 60

def dec_text(rng):
    nd = rng.randint(1, 15)
    digits = str(rng.randint(1, 9)) + ''.join(str(rng.randint(0, 9)) for _ in range(nd - 1))
    e = rng.choice([rng.randint(-12, 12), rng.randint(-300, 300), rng.choice([-499, -400, 0, 1, 13, 14, 15, 16, 499])])
    s = digits[0] + ('.' + digits[1:] if nd > 1 else '')
    sign = rng.choice(['', '-'])
    txt = sign + s + ('_E%d' % e if e else '')
    val = Fraction(Decimal(sign + s + 'e%d' % e))
    return txt, val

def exact_case(rng):
    """An exact constant as calculator text and as an mpmath value."""
    k = rng.choice(['frac', 'frac', 'tie', 'tie', 'bigint', 'root', 'pi', 'e', 'ln', 'pow', 'near1', 'tiny', 'huge'])
    if k == 'frac':
        p = rng.randint(-10**rng.randint(1, 30), 10**rng.randint(1, 30))
        q = rng.randint(1, 10**rng.randint(1, 30))
        return k, '%d/%d' % (p, q), mpmath.mpf(p) / q
    if k == 'tie':
        # a value whose 14th significant digit is an exact 5: the 13-digit rounding is a tie
        m = rng.randint(10**12, 10**13 - 1) * 10 + 5
        sh = rng.randint(-40, 40)
        sgn = rng.choice([1, -1])
        if sh >= 0:
            return k, '%d*10^%d/10^13' % (sgn * m, sh), sgn * mpmath.mpf(m) * mpmath.mpf(10)**sh / mpmath.mpf(10)**13
        return k, '%d/10^%d' % (sgn * m, 13 - sh), sgn * mpmath.mpf(m) / mpmath.mpf(10)**(13 - sh)
    if k == 'bigint':
        n = rng.randint(10**13, 10**rng.randint(14, 60))
        return k, str(n), mpmath.mpf(n)
    if k == 'root':
        n = rng.randint(2, 10**6)
        r = rng.choice([2, 3, 5, 7])
        return k, '%d^(1/%d)' % (n, r), mpmath.root(n, r)
    if k == 'pi':
        p, q = rng.randint(-999, 999), rng.randint(1, 999)
        return k, '%d*π/%d' % (p, q), p * mpmath.pi / q
    if k == 'e':
        p, q = rng.randint(-99, 99), rng.randint(1, 99)
        return k, '_e^(%d/%d)' % (p, q), mpmath.e ** (mpmath.mpf(p) / q)
    if k == 'ln':
        p, q = rng.randint(1, 10**8), rng.randint(1, 10**8)
        return k, 'ln(%d/%d)' % (p, q), mpmath.log(mpmath.mpf(p) / q)
    if k == 'pow':
        p, q = rng.randint(2, 50), rng.randint(1, 49)
        n = rng.randint(2, 120)
        return k, '(%d/%d)^%d' % (p, q, n), (mpmath.mpf(p) / q) ** n
    if k == 'near1':
        d = rng.randint(1, 99)
        s = rng.randint(12, 16)
        return k, '1-%d/10^%d' % (d, s), 1 - mpmath.mpf(d) / mpmath.mpf(10)**s
    if k == 'tiny':
        p = rng.randint(1, 999)
        s = rng.randint(90, 520)
        return k, '%d/10^%d' % (p, s), mpmath.mpf(p) / mpmath.mpf(10)**s
    p = rng.randint(1, 999)
    s = rng.randint(490, 520)
    return k, '%d*10^%d' % (p, s), mpmath.mpf(p) * mpmath.mpf(10)**s

def cases(rng, count):
    out = []
    for _ in range(count // 3):
        txt, val = dec_text(rng)
        out.append(('toFrac', 'toFrac(%s)' % txt, val))
    for _ in range(count - count // 3):
        k, txt, val = exact_case(rng)
        out.append(('approx-' + k, 'approx(%s)' % txt, val))
    return out

def judge(kind, val, out):
    if is_internal(out):
        return 'wrong', 'internal error'
    if kind == 'toFrac':
        if is_error(out):
            return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
        try:
            g = sp.Rational(parse(out))
        except Exception as ex:
            return 'wrong', 'not a rational: %s' % out
        return ('right', '') if Fraction(int(g.p), int(g.q)) == val else ('wrong', 'truth %s' % val)
    # approx: 13 significant digits, half up; the decimal kernel works in the double range:
    # beyond it Overflow, below the smallest normal double 0
    BIG = mpmath.mpf('1.7976931348623157e308')
    SMALL = mpmath.mpf('2.2250738585072014e-308')
    if is_error(out):
        if 'Overflow' in out and abs(val) >= BIG * mpmath.mpf('0.9999999'):
            return 'right', ''
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    if abs(val) > BIG:
        return 'wrong', 'a number shown past the real range'
    try:
        shown = mpmath.mpf(to_py(out).replace('(', '').replace(')', ''))
    except Exception:
        return 'wrong', 'not a number: %s' % out
    if abs(val) < SMALL:
        if shown == 0:
            return 'right', ''
    u = units_off(shown, val, 13)
    if u <= 0.5 + 1e-9:
        # a tie must go up (away from zero)
        if abs(u - 0.5) < 1e-9 and abs(shown) < abs(val):
            return 'wrong', 'TIE rounded down: truth %s' % mpmath.nstr(val, 20)
        return 'right', ''
    return 'wrong', 'truth %s (%.2f units of the 13th digit)' % (mpmath.nstr(val, 20), u)

def main():
    ap = argparse.ArgumentParser(description='toFrac of typed decimals and approx of exact constants, each answer checked.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='decimal_conversion_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1500)
    ap.add_argument('--mode', default='')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    lines = [t for _, t, _ in cs]
    res = run_lines(a.bin, lines, opts=a.mode.split(), batch=100)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    with open(a.out, 'w') as fo:
        for (kind, line, val), (out, st) in zip(cs, res):
            if st == 'hang':
                v, why = 'hang', out
            elif st == 'crash':
                v, why = 'wrong', 'crash ' + out
            else:
                v, why = judge(kind, val, out)
            counts[v] += 1
            bykind.setdefault(kind, {}).setdefault(v, 0)
            bykind[kind][v] += 1
            if v != 'right':
                fo.write(json.dumps({'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (len(lines), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-14s %s' % (k, v))

if __name__ == '__main__':
    main()
