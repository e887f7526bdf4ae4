#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- factor, rFactor and factorOut ----
import sympy as sp

X, Y = sp.symbols('x y')


def to_text(e):
    s = sp.sstr(sp.expand(e)).replace('**', '^').replace('I', 'ⅈ')
    return s


def from_answer(s):
    t = s.replace('×', '*').replace('^', '**').replace('ⅈ', 'I').replace('π', 'pi').replace('√', 'sqrt')
    return sp.sympify(t, locals={'x': X, 'y': Y})


def rand_root_poly(rng):
    fs = []
    lead = rng.choice([1, 1, 2, -1, 3, -2])
    kinds = rng.randint(1, 4)
    for _ in range(kinds):
        k = rng.random()
        if k < 0.3:
            fs.append(X - rng.randint(-6, 6))
        elif k < 0.45:
            fs.append(rng.randint(1, 5) * X - rng.choice([1, -1]) * rng.randint(1, 7))
        elif k < 0.7:
            a, m = rng.randint(-4, 4), rng.choice([2, 3, 5, 6, 7, 11])
            fs.append((X - a) ** 2 - m)
        elif k < 0.85:
            b, c = rng.randint(-4, 4), rng.randint(1, 9)
            fs.append(X ** 2 + b * X + c + (b * b) // 4)
        else:
            fs.append(X ** 2 + rng.randint(-6, 6) * X + rng.randint(-9, 9))
        if rng.random() < 0.15:
            fs[-1] = fs[-1] ** 2
    p = lead
    for f in fs:
        p = p * f
    return sp.expand(p)


def rand_multi(rng):
    p = 1
    for _ in range(rng.randint(2, 3)):
        terms = [rng.randint(-3, 3) * X ** rng.randint(0, 2) * Y ** rng.randint(0, 2) for _ in range(rng.randint(2, 3))]
        f = sum(terms)
        if f == 0 or f.is_number:
            f = X + Y
        p = p * f
    return sp.expand(p * rng.choice([1, 2, 6, -4]))


def count_factors(e):
    """Number of non-constant factors with multiplicity of a product read from the answer."""
    n = 0
    for f in sp.Mul.make_args(e):
        b, k = f.as_base_exp()
        if b.free_symbols:
            n += int(k) if k.is_Integer and k > 0 else 1
    return n


def main():
    ap = common_args('factor, rFactor and factorOut of random polynomials, multiplied back and counted.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    incomplete = []
    modes = [['--real'], ['--complex'], ['--real', '--display', 'assistant']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        for i in range(per):
            k = i % 4
            if k in (0, 1):
                p = rand_root_poly(rng)
                cmd = 'rFactor' if k == 0 else 'factor'
                line = '%s(%s)' % (cmd, to_text(p))
            elif k == 2:
                p = rand_multi(rng)
                cmd = 'factor'
                line = 'factor(%s)' % to_text(p)
            else:
                p = sp.expand(rand_root_poly(rng) + rng.randint(-3, 3) * Y)
                f = rng.choice([2, 3, -1, X, 2 * X, X + 1, X - Y, sp.Rational(1, 2), X ** 2, sp.sqrt(2), Y])
                cmd = 'factorOut'
                line = 'factorOut(%s,%s)' % (to_text(p), sp.sstr(f).replace('**', '^').replace('sqrt', '√'))
            got, _ = r.run(line)
            if got == 'HANG':
                tally.add('hang', flags, line, got)
                continue
            if got.startswith('CRASH') or 'Internal' in got:
                tally.add('wrong', flags, line, got, 'crash')
                continue
            if is_error(got):
                tally.add('honest', flags, line, got)
                continue
            try:
                ans = from_answer(got)
            except Exception:
                tally.add('honest', flags, line, got, 'unread')
                continue
            diff = sp.simplify(sp.expand(ans - p))
            if diff != 0:
                tally.add('wrong', flags, line, got, 'multiplied back differs by %s' % sp.sstr(diff)[:80])
                continue
            if cmd in ('rFactor', 'factor') and 'assistant' not in flags:
                if cmd == 'rFactor' and '--complex' in flags:
                    want = sp.degree(p, X)
                elif cmd == 'rFactor':
                    P_ = sp.Poly(p, X)
                    nreal = sum(m for f, m in sp.factor_list(p)[1] for _ in [0] if False)
                    nreal = len(sp.real_roots(P_))
                    want = nreal + (P_.degree() - nreal) // 2
                elif '--complex' in flags and not p.has(Y):
                    want = sum(m for f, m in sp.factor_list(p, gaussian=True)[1])
                else:
                    want = sum(m for f, m in sp.factor_list(p)[1])
                have = count_factors(ans)
                if have < want:
                    incomplete.append('%s | %s | %s | %d of %d factors' % (' '.join(flags), line, got, have, want))
            tally.add('right', flags, line, got)
        r.stop()
    tally.finish()
    print('incomplete (value right, fewer factors than the numbers allow): %d' % len(incomplete))
    for x in incomplete[:30]:
        print('  ' + x)
    if a.out:
        with open(a.out, 'a') as f:
            for x in incomplete:
                f.write('INCOMPLETE | ' + x + '\n')


if __name__ == '__main__':
    main()
