#!/usr/bin/env python3
"""ln, log (with and without a base) and exp of exact constants: integers with small and large
prime factors, fractions, negative values and negative multiples of pi and e, powers, e^(a+b*i)
with b past pi, 10^(b*i). Real mode must refuse non-real values; exact answers must equal the
principal value (mpmath) to 28 digits; decimal answers must be it rounded to 13 digits per part."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
# ---- ln, log and exp of exact constants: inputs and judge ----
import mpmath
mpmath.mp.dps = 50
MODES = {'real-std': ['--real'], 'cplx-std': ['--complex'], 'real-dec': ['--real', '--decimal'],
         'cplx-dec': ['--complex', '--decimal']}

def smooth(rng):
    n = 1
    for p in rng.sample([2, 3, 5, 7, 11, 13, 101, 251, 257, 65537], rng.randint(1, 4)):
        n *= p ** rng.randint(1, 9)
    return n

def case(rng):
    k = rng.choice(['int', 'int', 'frac', 'neg', 'negconst', 'log', 'log', 'logbase', 'pow', 'exppow', 'big', 'exp', 'tenpow'])
    if k == 'int':
        n = smooth(rng) * rng.choice([1, 1, rng.randint(2, 10**6)])
        return k, 'ln(%d)' % n, mpmath.log(n)
    if k == 'frac':
        p, q = smooth(rng), smooth(rng)
        return k, 'ln(%d/%d)' % (p, q), mpmath.log(mpmath.mpf(p) / q)
    if k == 'neg':
        n = rng.choice([smooth(rng), sp.Rational(smooth(rng), smooth(rng))])
        f = rng.choice(['ln', 'log'])
        v = mpmath.log(-mpmath.mpf(sp.Rational(n).p) / sp.Rational(n).q)
        if f == 'log':
            v = v / mpmath.log(10)
        return k, '%s(-%s)' % (f, sp.Rational(n)), v
    if k == 'negconst':
        c = rng.randint(1, 40)
        kk = rng.choice(['π', '_e'])
        f = rng.choice(['ln', 'log'])
        v = mpmath.log(-c * (mpmath.pi if kk == 'π' else mpmath.e))
        if f == 'log':
            v = v / mpmath.log(10)
        return k, '%s(-%d*%s)' % (f, c, kk), v
    if k == 'log':
        n = smooth(rng) * rng.choice([1, 10**rng.randint(1, 30)])
        if rng.random() < 0.3:
            q = smooth(rng)
            return k, 'log(%d/%d)' % (n, q), mpmath.log10(mpmath.mpf(n) / q)
        return k, 'log(%d)' % n, mpmath.log10(n)
    if k == 'logbase':
        b = rng.choice([2, 3, 4, 8, 16, 10, 100, sp.Rational(1, 2), sp.Rational(2, 3), -2, -8])
        x = rng.choice([smooth(rng), 2**rng.randint(1, 30), -4, sp.Rational(1, 8)])
        v = mpmath.log(mpmath.mpf(sp.Rational(x).p) / sp.Rational(x).q) / mpmath.log(mpmath.mpf(sp.Rational(b).p) / sp.Rational(b).q)
        return k, 'log(%s,%s)' % (b, x), v
    if k == 'pow':
        p, q = rng.randint(2, 30), rng.randint(1, 30)
        r, s = rng.randint(-9, 9), rng.randint(1, 6)
        return k, 'ln((%d/%d)^(%d/%d))' % (p, q, r, s), mpmath.log((mpmath.mpf(p) / q) ** (mpmath.mpf(r) / s))
    if k == 'exppow':
        a = sp.Rational(rng.randint(-12, 12), rng.choice([1, 2, 3]))
        b = sp.Rational(rng.randint(-40, 40), rng.choice([1, 2, 4, 7, 10]))
        z = mpmath.mpc(mpmath.mpf(a.p) / a.q, mpmath.mpf(b.p) / b.q)
        return k, 'ln(_e^(%s+%s*_i))' % (a, b), mpmath.log(mpmath.exp(z))
    if k == 'big':
        n = rng.randint(10**20, 10**40)
        return k, 'ln(%d)' % n, mpmath.log(n)
    if k == 'exp':
        a = sp.Rational(rng.randint(-300, 300), rng.choice([1, 3, 7]))
        return k, 'exp(%s)' % a, mpmath.exp(mpmath.mpf(a.p) / a.q)
    b = sp.Rational(rng.randint(-30, 30), rng.choice([1, 2, 3, 5]))
    z = mpmath.mpc(0, mpmath.mpf(b.p) / b.q) if rng.random() < 0.5 else mpmath.mpf(b.p) / b.q
    txt = 'log(10^(%s*_i))' % b if isinstance(z, mpmath.mpc) else 'log(10^(%s))' % b
    return k, txt, mpmath.log(mpmath.power(10, z)) / mpmath.log(10)

def cases(rng, count):
    return [case(rng) for _ in range(count)]

def judge(val, out, mode, line):
    val = mpmath.mpc(val)
    nonreal = abs(val.imag) > mpmath.mpf(10) ** -30 * abs(val)
    if is_internal(out):
        return 'wrong', 'internal error'
    if mode.startswith('real') and (nonreal or '_i' in line):
        if 'Non-Real' in out:
            return 'right', ''
        return 'wrong', 'Real mode: expected Non-Real Result'
    if is_error(out) or 'Undefined' in out:
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    if re.search(r'\b(ln|log)\(ⅇ|\bln\(\S*ⅇ\^', out) and line.startswith('ln(_e^'):
        return 'honest', 'kept as typed'
    try:
        g = parse(out)
        gv = mpmath.mpc(sp.N(sp.re(g), 40), sp.N(sp.im(g), 40))
    except Exception:
        return 'wrong', 'unreadable: %s' % out
    if mode.endswith('std'):
        if any(ch in out for ch in '.') and 'ᴇ' not in out and not re.search(r'\d\.\d', line):
            dec = True
        else:
            dec = False
        if abs(gv - val) <= mpmath.mpf(10) ** -28 * max(1, abs(val)):
            return ('wrong', 'a decimal in Standard mode') if dec else ('right', '')
        if dec and abs(gv - val) <= mpmath.mpf(10) ** -10 * max(1, abs(val)):
            return 'wrong', 'a decimal in Standard mode: %s for %s' % (out, mpmath.nstr(val, 16))
        return 'wrong', 'value %s, truth %s' % (mpmath.nstr(gv, 16), mpmath.nstr(val, 16))
    worst = 0
    for sv, tv in ((gv.real, val.real), (gv.imag, val.imag)):
        if tv == 0 or abs(tv) <= mpmath.mpf(10) ** -30 * abs(val):
            if sv != 0:
                return 'wrong', 'a part %s where the truth is 0' % mpmath.nstr(sv, 15)
            continue
        worst = max(worst, units_off(sv, tv, 13))
    if worst <= 0.5 + 1e-9:
        return 'right', ''
    return 'wrong', 'truth %s (%.2f units of the 13th digit)' % (mpmath.nstr(val, 16), worst)

def main():
    ap = argparse.ArgumentParser(description='ln, log and exp of exact constants in Real and Complex, Standard and Decimal.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='log_exp_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400, help='lines per mode')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    total = 0
    with open(a.out, 'w') as fo:
        for mode, opts in MODES.items():
            res = run_lines(a.bin, [c[1] for c in cs], opts=opts, batch=50)
            for (kind, line, val), (out, st) in zip(cs, res):
                total += 1
                if st == 'hang':
                    v, why = 'hang', out
                elif st == 'crash':
                    v, why = 'wrong', 'crash ' + out
                else:
                    v, why = judge(val, out, mode, line)
                counts[v] += 1
                key = '%s/%s' % (mode, kind)
                bykind.setdefault(key, {}).setdefault(v, 0)
                bykind[key][v] += 1
                if v != 'right':
                    fo.write(json.dumps({'mode': mode, 'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (total, counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        if set(v) != {'right'}:
            print('  %-20s %s' % (k, v))

if __name__ == '__main__':
    main()
