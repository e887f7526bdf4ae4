#!/usr/bin/env python3
"""rSolve on random first-order (sums, products, affine, exponential and linear forcing,
fractional-linear, power law, explicit), second-order (linear with constant coefficients, shifted first-order,
multiplicative) recurrences and linear systems of two, for the sequences a, b and c from index 0 or 1, values
given or left symbolic, in Standard/Decimal and Real/Complex: the answer is evaluated at up to ten indices
against the exact iteration (Decimal answers within 1e-7, 1e-5 where exponents grow like r^n)."""
from _shared import *  # the runner and reader these scripts share


# ---- rSolve: the answer evaluated at many indices against the exact iteration of the recurrence ----
from fractions import Fraction as Fr

SUBT = {'n': 'ₙ', 'n1': 'ₙ₊₁', 'n2': 'ₙ₊₂', '0': '₀', '1': '₁', '2': '₂'}


def nm(letter, idx):
    return letter + SUBT[idx]


def fr(v):
    return Fr(int(v.p), int(v.q)) if isinstance(v, sp.Rational) else Fr(v)


def R(rng, lo=-4, hi=4, frac=0.25):
    if rng.random() < frac:
        return sp.Rational(rng.randint(lo, hi), rng.choice([2, 3, 4]))
    return sp.Integer(rng.randint(lo, hi))


def nz(rng, lo=-4, hi=4, frac=0.25):
    while True:
        v = R(rng, lo, hi, frac)
        if v != 0:
            return v


def T(e, letter='a'):
    """recurrence expression in AN (a_n), A1S (a_{n+1}) ... -> calculator text"""
    s = sp.sstr(e).replace('**', '^')
    s = re.sub(r'\bqq2\b', nm(letter, 'n2'), s)
    s = re.sub(r'\bqq1\b', nm(letter, 'n1'), s)
    s = re.sub(r'\bqq0\b', nm(letter, 'n'), s)
    s = re.sub(r'\brr1\b', nm('b', 'n1'), s)
    s = re.sub(r'\brr0\b', nm('b', 'n'), s)
    return s


Q0, Q1, Q2 = sp.symbols('qq0 qq1 qq2')   # a_n, a_{n+1}, a_{n+2} while building
R0, R1 = sp.symbols('rr0 rr1')            # b_n, b_{n+1}


def first_order_rhs(rng):
    k = rng.random()
    if k < 0.05:
        return rng.choice([N ** 2 + 1, 3 * N - 2, 2 ** N, N * (N - 1) / 2]), 'explicit'
    k = rng.random()
    c, d = nz(rng), R(rng)
    if k < 0.15:
        f = rng.choice([nz(rng), nz(rng) * N, N ** 2, nz(rng) * sp.Integer(rng.choice([2, 3, -2])) ** N,
                        1 / ((N + 1) * (N + 2)), N * 2 ** N, N ** 3 - N, sp.Rational(1, 2) ** N])
        return Q0 + f, 'sum'
    if k < 0.27:
        g = rng.choice([N + 1, nz(rng, 1, 3, 0) * (N + 1), (N + 2) / (N + 1), nz(rng), N + 3, 2 * N + 2])
        return g * Q0, 'product'
    if k < 0.45:
        return c * Q0 + d, 'affine'
    if k < 0.6:
        b = rng.choice([2, 3, -2, sp.Rational(1, 2), c])
        return c * Q0 + nz(rng, -3, 3, 0) * sp.Integer(1) * sp.sympify(b) ** N, 'affine-exp'
    if k < 0.72:
        return c * Q0 + nz(rng, -3, 3, 0) * N + d, 'affine-linear'
    if k < 0.9:
        al, be, ga, de = [R(rng, -3, 3, 0) for _ in range(4)]
        if ga == 0:
            ga = 1
        return (al * Q0 + be) / (ga * Q0 + de), 'fractional-linear'
    m = rng.choice([2, 3, sp.Rational(1, 2), -1, 2])
    kk = rng.choice([1, 2, 3, sp.Rational(1, 2)])
    return kk * Q0 ** m, 'power-law'


def second_order_rhs(rng):
    if rng.random() < 0.8:
        p, q = rng.choice([(1, 1), (0, 1), (0, 4), (2, -1), (4, -4), (3, -2), (1, -1), (0, -1), (-1, -1), (2, -2),
                           (5, -6), (1, 2), (2, 0), (-3, 0), (sp.Rational(1, 2), 0), (R(rng), R(rng)), (R(rng), R(rng)), (1, sp.Rational(3, 4)), (-2, -1)])
        s = rng.choice([0, 0, 1, -3, sp.Rational(1, 2)])
        return p * Q1 + q * Q0 + s, 'second-linear'
    B, C, K = rng.choice([1, 2, 0]), rng.choice([1, 2, -1]), rng.choice([1, 2, 3])
    return K * Q1 ** B * Q0 ** C, 'multiplicative'


def iterate(rhs, order, start, init, count, vals_sub=None):
    """exact terms from index start on; init: list of the first `order` values (sympy numbers)."""
    terms = list(init)
    n = start
    while len(terms) < count:
        if order == 1:
            e = rhs.subs({N: n, Q0: terms[-1]})
        else:
            e = rhs.subs({N: n, Q0: terms[-2], Q1: terms[-1]})
        e = sp.nsimplify(e) if e.is_number and not e.is_Rational else e
        if e.has(sp.zoo, sp.nan, sp.oo) or not e.is_number:
            break
        terms.append(sp.simplify(e) if not e.is_Rational else e)
        n += 1
    return terms


def system_case(rng):
    al, be, ga, de = [R(rng, -3, 3, 0.1) for _ in range(4)]
    if rng.random() < 0.3:
        al, be, ga, de = rng.choice([(0, 1, 1, 0), (1, 1, 1, 1), (2, 1, -1, 4), (1, 1, 1, -1), (1, 2, 2, 1), (3, -1, 1, 1), (1, -1, 1, 1)])
    s1, s2 = rng.choice([(0, 0), (0, 0), (1, 0), (1, -2), (R(rng), R(rng))])
    return al, be, ga, de, s1, s2


def ev(e, nval, extra):
    v = e.subs(extra).subs(N, nval)
    v = v.doit() if v.has(sp.Sum, sp.Product) else v
    return complex(sp.N(v, 40))


def judge_seq(out, letters, truths, start, extra, fam, decimal=False):
    """truths: {letter: [exact terms from start]}"""
    if out.startswith('<<HANG'):
        return 'hang', ''
    if out.startswith('<<CRASH'):
        return 'crash', ''
    o = out.strip()
    if is_honest(o):
        return 'honest', o
    items = list_items(o)
    if items is None:
        return 'honest', 'not a list'
    sol = {}
    for it in items:
        if 'ₙ₊' in it:
            return 'honest', 'unsolved (kept as typed)'
        op, L, Rr = parse_relation(it)
        sol[str(L)] = Rr
    for lt in letters:
        key = lt + 'n'
        if key not in sol:
            return 'wrong', 'no answer for %s' % key
        terms = truths[lt]
        checked = 0
        for i, tv in enumerate(terms):
            try:
                gv = ev(sol[key], start + i, extra)
                t = complex(sp.N(tv, 40))
            except Exception as exc:
                return 'honest', 'answer not evaluable at n=%d: %s' % (start + i, str(exc)[:60])
            if gv != gv:
                return 'wrong', '%s at n=%d undefined, truth %s' % (key, start + i, t)
            # a Decimal answer prints its constants to 10 digits; powers up to n=10 spread that
            tol = 1e-7 if decimal or 'Rational(' in to_py(o) else 1e-9
            if tol > 1e-9 and fam == 'multiplicative':
                # exponents that grow like r^n carry the 10-digit rounding into the value
                tol = 1e-5
            if not close(gv, t, tol, tol):
                return 'wrong', '%s at n=%d is %s, truth %s' % (key, start + i, gv, t)
            checked += 1
    return 'right', ''


def build(rng, count):
    cases = []
    while len(cases) < count:
        r = rng.random()
        letter = rng.choice(['a', 'a', 'a', 'b', 'c'])
        extra = {}
        if r < 0.55:
            rhs, fam = first_order_rhs(rng)
            start = rng.choice([0, 0, 1])
            v = R(rng, -3, 5, 0.2)
            if fam in ('power-law',) and v <= 0:
                v = sp.Integer(rng.choice([1, 2, 3]))
            given = rng.random() > 0.12
            init_sym = sp.Symbol('%s%d' % (letter, start))
            if not given:
                extra = {init_sym: sp.Rational(3, 7)}
                v_text = '%s=%s' % (nm(letter, str(start)), nm(letter, str(start)))
                v = sp.Rational(3, 7)
            else:
                v_text = '%s=%s' % (nm(letter, str(start)), sp.sstr(v))
            if fam == 'explicit':
                # a_{n+1} = F(n): the value at the start must agree with F
                v = rhs.subs(N, start - 1)
                v_text = '%s=%s' % (nm(letter, str(start)), sp.sstr(v))
                terms = [rhs.subs(N, start - 1 + i) for i in range(9)]
                extra = {}
            else:
                terms = iterate(rhs, 1, start, [v], 9)
            if len(terms) < 4:
                continue
            line = 'rSolve(%s=%s,%s)' % (nm(letter, 'n1'), T(rhs, letter), v_text)
            if rng.random() < 0.15 and given and fam != 'explicit':
                # same recurrence with two consistent values
                line = 'rSolve(%s=%s,%s,%s=%s)' % (nm(letter, 'n1'), T(rhs, letter), v_text,
                                                  nm(letter, str(start + 1)), sp.sstr(terms[1]))
            cases.append(((), line, [letter], {letter: terms}, start, extra, fam))
        elif r < 0.85:
            rhs, fam = second_order_rhs(rng)
            start = rng.choice([0, 0, 1])
            v, w = R(rng, -3, 5, 0.2), R(rng, -3, 5, 0.2)
            if fam == 'multiplicative':
                v, w = sp.Integer(rng.choice([1, 2, 3])), sp.Integer(rng.choice([2, 3, 5]))
            terms = iterate(rhs, 2, start, [v, w], 8 if fam == 'multiplicative' else 10)
            if len(terms) < 4:
                continue
            c1 = '%s=%s' % (nm(letter, str(start)), sp.sstr(v))
            c2 = '%s=%s' % (nm(letter, str(start + 1)), sp.sstr(w))
            if rng.random() < 0.3:
                c1, c2 = c2, c1
            line = 'rSolve(%s=%s,%s,%s)' % (nm(letter, 'n2'), T(rhs, letter), c1, c2)
            cases.append(((), line, [letter], {letter: terms}, start, extra, fam))
        else:
            al, be, ga, de, s1, s2 = system_case(rng)
            start = rng.choice([0, 1])
            v, w = R(rng, -3, 4, 0.2), R(rng, -3, 4, 0.2)
            a_t, b_t = [v], [w]
            for _ in range(9):
                a_t.append(al * a_t[-1] + be * b_t[-1] + s1)
                b_t.append(ga * a_t[-2] + de * b_t[-1] + s2)
            ea = al * Q0 + be * R0 + s1
            eb = ga * Q0 + de * R0 + s2
            line = 'rSolve({%s=%s,%s=%s},{%s=%s,%s=%s})' % (nm('a', 'n1'), T(ea), nm('b', 'n1'), T(eb),
                                                            nm('a', str(start)), sp.sstr(v), nm('b', str(start)), sp.sstr(w))
            cases.append(((), line, ['a', 'b'], {'a': a_t, 'b': b_t}, start, extra, 'system'))
    # Decimal and Complex modes for a share of the lines
    out = []
    for c in cases:
        mode = rng.choice([(), (), (), ('--decimal',), ('--complex',)])
        out.append((mode,) + c[1:])
    return out


def main():
    args = common_args('rSolve on random first-order (sums, products, affine, exponential and linear '
                       'forcing, fractional-linear, power law), second-order (linear with constant '
                       'coefficients, multiplicative) recurrences and linear systems of two: the answer is '
                       'evaluated at ten indices against the exact iteration', 400)
    rng = random.Random(args.seed)
    cases = build(rng, args.count)
    binary = os.path.join(args.bin, 'casline')
    groups = {}
    for idx, c in enumerate(cases):
        groups.setdefault(c[0], []).append(idx)
    jobs = [(o, [cases[i][1] for i in ids]) for o, ids in groups.items()]
    outs = run_jobs(binary, jobs)
    rows = []
    for (o, ids), res in zip(groups.items(), outs):
        for i, out in zip(ids, res):
            mode, line, letters, truths, start, extra, fam = cases[i]
            try:
                v, note = judge_seq(out, letters, truths, start, extra, fam, '--decimal' in mode)
            except Exception as exc:
                v, note = 'honest', 'judge failed %s' % str(exc)[:100]
            rows.append((v, ' '.join(mode) or 'real', line, out, fam + ': ' + note))
    report('rSolve', rows, args.out)


if __name__ == '__main__':
    main()
